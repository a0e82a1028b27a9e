// Part of TMainForm (MainWindow.h): getting files out of the message in
// hand and the attached-file explorer. Extract takes a QWKE attached file
// out of the packet (and, when asked, deletes it there once it is safely
// out); UUdecode and Mime decode files written into the message's text; the
// explorer window of the explorer library is created, filled, shown and
// closed for the open packet. Every name from a packet or a message passes
// the name sanitiser, and none named like a mail or reply packet is written
// where the reader looks for packets; the decoders' work files live in the
// work folder under private names.
#include "reader/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryFile>

#include <filesystem>
#include <optional>
#include <vector>

#include "components/Gauge95.h"
#include "components/NameSanitizer.h"
#include "components/Uucoder.h"
#include "message/MessageLoader.h"
#include "message/ReplyLifeCycle.h"
#include "packet/AttachedFiles.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/MimeParts.h"
#include "packet/PacketArchive.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"
#include "platform/safefiles/SafeReplace.h"
#include "reader/CommandSupport.h"
#include "reader/ExtractDialog.h"
#include "reader/PacketProgressWindow.h"

namespace fs = std::filesystem;

namespace ov {

using enum MenuItem;

namespace {

constexpr const char* kDecodeFolderPrompt = "Sellect uudecode destination dir:";  // spelt so
constexpr const char* kAlreadyRemovedText = "The file has already been removed from mail packet.";

// The text after a "Size " or "Date " prefix.
std::string WithoutPrefix(const std::string& text, std::size_t prefixLength) {
  return text.size() > prefixLength ? text.substr(prefixLength) : std::string();
}

std::string ReplaceQuestion(const std::string& target, const std::string& entrySize,
                            const std::string& entryDate) {
  std::string size, date;
  FileInfo(target, size, date);
  return "File " + UpperCase(target) + " already exists.\r\n\r\n" +
         "Would you like to replace existing file\r\n   " + date + "     " + size +
         "\r\n\r\nwith this one?\r\n   " + entryDate + "     " + entrySize + "\r\n";
}

std::optional<std::string> AskDecodeFolder() {
  FolderRequest request;
  request.prompt = kDecodeFolderPrompt;
  request.initialDir = packetState().Settings.AttachedDir;
  return dialogService().pickFolder(request);
}

// The current message as messages.dat holds it, the whole body (the viewer
// shows only the first part of a long one), and what the decoders' messages
// call it: "message 12 in conference 3" ("reply 2 in conference 3" in the
// Replies conference, where the number is the reply's), never a work file.
struct MessageInHand {
  std::string name;
  std::vector<std::string> lines;
};

std::string MessageName(const PacketState& s, const QwkHeader& header) {
  const bool reply = InRepliesConference(s);
  const std::string number =
      reply ? std::to_string(s.Position.CurrentMessage) : Cp437ToUtf8(HeaderNumberText(header));
  return (reply ? "reply " : "message ") + number + " in conference " +
         std::to_string(HeaderConference(header));
}

std::optional<MessageInHand> CurrentMessage() {
  const PacketState& s = packetState();
  const int conference = s.Position.CurrentConference;
  if (conference < 1 || conference > static_cast<int>(s.Packet.MailConferences.size()))
    return std::nullopt;
  MessageLoader loader;
  const MessagePosition where = loader.locate(
      s.Settings.WorkDir, s.Packet.MailConferences[static_cast<std::size_t>(conference - 1)],
      s.Position.CurrentMessage);
  if (where.block == 0) return std::nullopt;
  QwkHeader header;
  int32_t blocks = 0;
  std::string body;
  if (ReadHeaderAt(s.Packet.MessagesFile, where.block, header, blocks) != HeaderRead::Ok ||
      !ReadMessageBody(s.Packet.MessagesFile, where.block, blocks, body)) {
    showError(kMessagesReadError);
    return std::nullopt;
  }
  return MessageInHand{MessageName(s, header), BodyLines(body, false).lines};
}

// A work file of a decoder: in the work folder under a private name (never
// in the user's folder, where it could meet a file of the same name), and
// removed when the command ends. Its messages name what is decoded.
class DecoderWorkFile {
 public:
  DecoderWorkFile(const char* prefix, std::string source)
      : file_(QDir(QString::fromStdString(packetState().Settings.WorkDir))
                  .filePath(QString::fromLatin1(prefix) + "-XXXXXX.tmp")),
        source_(std::move(source)) {}

  // Writes the lines, each ended by CR LF; false after a message when the
  // file could not be written.
  bool write(const std::vector<std::string>& lines) {
    bool written = file_.open();
    for (const std::string& line : lines) {
      const std::string text = line + "\r\n";
      written = written && file_.write(text.data(), static_cast<qint64>(text.size())) ==
                               static_cast<qint64>(text.size());
    }
    written = written && file_.flush();
    file_.close();
    if (!written)
      showError("Could not decode " + source_ + ": a work file could not be written in " +
                packetState().Settings.WorkDir);
    return written;
  }
  std::string path() const { return file_.fileName().toStdString(); }

 private:
  QTemporaryFile file_;
  std::string source_;
};

// A part that is not base64 is written as its decoded bytes.
void WriteDecodedPart(const MimePart& part, const std::string& target) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error)) && !AskOverwrite(target)) return;
  BusyCursor busy;
  const ReplaceOutcome written = SafeReplaceFile(target, DecodedPartBytes(part));
  if (!written.ok) showError("Could not write file " + target + "\r" + written.errorText());
}

// One named part of a message into its own file in the folder.
void DecodeMimePart(const MimePart& part, const std::string& folder,
                    const std::string& messageName) {
  const std::optional<std::string> name = SafeFileName(part.name);
  if (!name) {
    showError(RefusedUtf8NameText(part.name));
    return;
  }
  if (!MayWriteAttachedFile(folder, *name, *name)) return;
  const std::string target = (fs::path(folder) / *name).string();
  if (!IsBase64Part(part)) {
    WriteDecodedPart(part, target);
    return;
  }
  const std::string source = "\"" + *name + "\" of " + messageName;
  DecoderWorkFile work("base64", source);
  if (!work.write(part.lines)) return;
  BusyCursor busy;
  TUucode coder;
  coder.setEncoding(0);
  coder.setCodeType(true);
  coder.setInputFileName(work.path());
  coder.setSourceName(source);
  coder.setOutputFileName(target);
  coder.setReplaceQuestion(AskOverwrite);
  coder.DecodeBase64File();
}

}  // namespace

void TMainForm::InstallAttachmentCommands() {
  EngineHooks& hooks = engineHooks();
  hooks.destroyExplorer = [this] { DestroyExplorer(); };
  hooks.selectDownloads = [this] { SelectDownloads(); };
  const auto hint = [this](MenuItem item, const char* text) {
    qobject_cast<QAction*>(Control(item))->setStatusTip(QString::fromLatin1(text));
  };
  hint(Extract1, "Extract attached file from mail packet to a directory");
  hint(UUdecode2, "Extract uudecoded inserted file(s)");
  hint(Mime1, "Extract mime base64 inserted objects to file(s)");
}

// ---------------------------------------------------------------- extract

void TMainForm::Extract1Click() {
  PacketState& s = packetState();
  if (OperationRunning() || FindFileNoCase(s.Settings.WorkDir, "toreader.ext").empty()) return;
  {
    OperationScope operation(operation_);
    UpdateMenuItems();
    const QwkHeader& header = s.Position.HeaderBuffer;
    ExtractAttachedFile(
        AttachedFileOf(s.Packet, HeaderConference(header), HeaderNumberText(header)));
  }
  StatusLine_->clear();
}

void TMainForm::ExtractAttachedFile(const std::string& name) {
  const std::string& packet = packetState().Packet.ZipFileName;
  if (!name.empty()) messageDlg(Cp437ToUtf8(name), MsgKind::Information, MsgButtons::Ok);
  if (!name.empty() && !SafeFileName(name)) {
    showError(RefusedNameText(name));
    return;
  }
  std::string sizeText, dateText;
  bool inPacket = false;
  {
    BusyCursor busy;
    inPacket = !name.empty() && GetArchiveEntryInfo(packet, name, sizeText, 255, dateText, 255);
  }
  if (!inPacket) {
    messageDlg(kAlreadyRemovedText, MsgKind::Information, MsgButtons::Ok);
    return;
  }
  TExtractForm form(this);
  form.Name->setText(FromCp437(name));
  form.Size->setText(QString::fromStdString(WithoutPrefix(sizeText, 5)));
  form.Date->setText(QString::fromStdString(WithoutPrefix(dateText, 5)));
  if (form.exec() != QDialog::Accepted) return;

  const std::string folder = form.Destination();
  if (!MayWriteAttachedFile(folder, name, Cp437ToUtf8(name))) return;
  const std::string target = (fs::path(folder) / name).string();
  std::error_code error;
  // A file already there is replaced only by the complete extracted file
  // (the zip library writes beside it and renames), never deleted first.
  if (fs::exists(target, error) &&
      messageDlg(ReplaceQuestion(target, sizeText, dateText), MsgKind::Confirmation,
                 MsgButtons::YesNo) != MsgResult::Yes)
    return;
  if (!ExtractEntry(name, folder) || !form.DeleteAttached->isChecked()) return;
  // The entry leaves the packet only now that its file is safely out.
  BusyCursor busy;
  DeleteAttachedEntry(packet, name);
}

bool TMainForm::ExtractEntry(const std::string& name, const std::string& folder) {
  BusyCursor busy;
  TMailOpenDlg progress(this);
  progress.setCaption("Attached File");
  progress.StatusTotal->hide();
  progress.showProgress();
  progress.repaint();
  return ExtractAttachedEntry(packetState().Packet.ZipFileName, name, folder);
}

// ---------------------------------------------------------------- decoding

void TMainForm::UUdecode1Click() {
  if (const auto folder = AskDecodeFolder()) UudecodeMessage(*folder);
}

void TMainForm::UudecodeMessage(const std::string& folder) {
  BusyCursor busy;
  const std::optional<MessageInHand> message = CurrentMessage();
  if (!message) return;
  DecoderWorkFile work("uucode", message->name);
  if (!work.write(message->lines)) return;
  TUucode coder;
  coder.setEncoding(0);
  coder.setCodeType(true);
  coder.setInputFileName(work.path());
  coder.setSourceName(message->name);
  coder.setOutputFileName("");
  coder.setOutputDir(folder);
  coder.setReplaceQuestion(AskOverwrite);
  coder.setTargetCheck([](const std::string& path) {
    const fs::path target(path);
    const std::string name = target.filename().string();
    return MayWriteAttachedFile(target.parent_path().string(), name, Cp437ToUtf8(name));
  });
  coder.Execute();
}

// Every part of the message that names a file is decoded into a file of
// its own under that name. A message without one says so before a folder
// is asked for.
void TMainForm::Mime1Click() {
  std::optional<MessageInHand> message;
  std::vector<MimePart> parts;
  {
    BusyCursor busy;
    message = CurrentMessage();
    if (message) parts = FindMimeParts(message->lines);
  }
  if (!message) return;
  if (parts.empty()) {
    messageDlg("No MIME attachment found in " + message->name + ".", MsgKind::Information,
               MsgButtons::Ok);
    return;
  }
  const auto folder = AskDecodeFolder();
  if (!folder) return;
  for (const MimePart& part : parts) DecodeMimePart(part, *folder, message->name);
}

// ---------------------------------------------------------------- explorer

void TMainForm::AttachedManager1Click() {
  if (ExplorerIsValid()) {
    explorer_.AFExplorerShow();
    return;
  }
  const PacketState& s = packetState();
  explorer_.CreateAFExplorer(this, s.Packet.BbsName, s.Packet.PacketFileName);
  for (const ExplorerAttachment& entry : ExplorerAttachments(s))
    explorer_.AFExplorerAddAttachedFile(entry.number, entry.conference, entry.fileName, entry.from,
                                        entry.subject);
  for (const std::string& name : s.Packet.Downloads.Names) {
    if (name.empty()) break;
    explorer_.AFExplorerAddDownload(name);
  }
}

void TMainForm::paperclipClick() {
  AttachedManager1Click();
  explorer_.AFExplorerSelect(HeaderNumberText(packetState().Position.HeaderBuffer));
}

void TMainForm::SelectDownloads() {
  if (packetState().Packet.Downloads.Count <= 0) return;
  AttachedManager1Click();
  explorer_.AFExplorerSelect("Downloads");
}

bool TMainForm::ExplorerIsValid() { return explorer_.IsAFExplorerValid(); }

void TMainForm::DestroyExplorer() {
  if (ExplorerIsValid()) explorer_.DestroyAFExplorer(this);
}

}  // namespace ov
