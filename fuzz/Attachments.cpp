// The attached files of a mail packet and the attached-file explorer on a
// hostile archive: the input is a zip archive as it stands ("PK" first) or
// the files of a packet ("@@FILE <name>" sections, zipped under the names
// given, however unsafe). The packet is opened as the first start sets the
// reader up: packets, replies and attached files in one folder, which holds
// a reply packet and a mail packet of another board and a file of the
// user's, and the attached files extracted automatically (deleted from the
// packet afterwards for inputs of odd length). The explorer's list is made
// as the reader makes it (each attached file with the From and Subject of
// its message) and each of its files is extracted through the engine. Then
// the explorer window (offscreen) is given those files, the downloads and
// every entry of the archive by its own name, and on every node of its tree
// all files are extracted, opened (the open question answered No) and
// finally deleted from the packet; the window is closed and the packet too.
// Checked: the automatic extraction writes only plain files into the one
// folder, never a file named like a mail or reply packet, replaces none of
// the user's files and brings no replies; files land only, as plain files,
// in the folders they were extracted to; the work folder is empty after the
// close; nothing is written outside the reader's folders.
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "explorer/AFEMain.h"
#include "explorer/ExplorerApi.h"
#include "fuzz/support/FuzzWorld.h"
#include "packet/AttachedFiles.h"
#include "packet/FileNames.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/Settings.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("Attachments", promise); }

// What the fuzz world lends the explorer: its boxes are answered by the
// scripted services; no folder is picked, no document opened, no help shown.
int32_t FuzzMessageBox(const char* text, int32_t kind, int32_t buttons, const char* caption) {
  return static_cast<int32_t>(ov::fuzz::messages().show(ov::MessageRequest{
      text ? text : "", static_cast<ov::MsgKind>(kind), static_cast<ov::MsgButtons>(buttons),
      caption ? caption : "", std::nullopt}));
}
int32_t NoFolder(const char*, const char*, char*, uint32_t) { return 0; }
int32_t NoDocument(const char*) { return 0; }
void NoHelp(int32_t, const char*, int32_t) {}
const OvExplrHost kFuzzHost{sizeof(OvExplrHost), FuzzMessageBox, NoFolder, NoDocument, NoHelp};

// The user's files in the one folder before the open: a reply packet and a
// mail packet of another board, and a file named like an attached file.
struct UsersFile {
  const char* name;
  const char* bytes;
};
constexpr UsersFile kUsersFiles[] = {{"SENTINEL.REP", "the user's replies"},
                                     {"sentinel.qwk", "the user's mail"},
                                     {"ATTACH.TXT", "the user's file"}};

bool namesPacket(const fs::path& file) {
  const std::string extension = ov::LowerCase(file.extension().string());
  return extension == ".rep" || extension == ".qwk";
}

// The files named like mail or reply packets that may be in the one folder:
// the packet itself and the user's (a board whose ID is SENTINEL takes up
// the user's reply packet and writes it back at the close).
bool knownPacketName(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name == "FUZZ.QWK") return true;
  for (const UsersFile& users : kUsersFiles)
    if (name == users.name) return true;
  return false;
}

// Plain files directly in the folder, nothing else.
void checkPlainFilesIn(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) return;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_symlink() || !entry.is_regular_file())
      broken("an extraction wrote something other than a plain file");
}

// The bytes of a plain file; empty for anything else.
std::string plainFileBytes(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return {};
  std::string bytes(fs::file_size(path, error), '\0');
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

void writeUsersFiles() {
  for (const UsersFile& users : kUsersFiles)
    ov::fuzz::writeFile(ov::fuzz::folders().packets / users.name, users.bytes);
}

// Right after the open, before anything else may write there.
void checkAutomaticExtraction() {
  using namespace ov;
  const auto& f = fuzz::folders();
  for (const UsersFile& users : kUsersFiles)
    if (plainFileBytes(f.packets / users.name) != users.bytes)
      broken("the automatic extraction replaced a file of the user's");
  for (const auto& entry : fs::directory_iterator(f.packets))
    if (namesPacket(entry.path()) && !knownPacketName(entry.path()))
      broken("the automatic extraction wrote a file named like a mail or reply packet");
  checkPlainFilesIn(f.packets);
  if (!fuzz::isEmptyFolder(f.scratch) || !fuzz::isEmptyFolder(f.attached) ||
      !fuzz::isEmptyFolder(f.replies) || !fuzz::onlyReaderFoldersAtRoot())
    broken("the automatic extraction wrote outside the attached-files folder");
  const PacketState& state = packetState();
  if (state.Packet.PacketOpen && state.Packet.ReplyCount != 0 &&
      UpperCase(state.Packet.BbsId) != "SENTINEL")
    broken("the open brought replies the user never wrote");
}

void checkNothingWrittenElsewhere(const fs::path& extracted, const fs::path& explored) {
  const auto& f = ov::fuzz::folders();
  if (!ov::fuzz::onlyReaderFoldersAtRoot()) broken("a file was written outside the reader's folders");
  for (const auto& entry : fs::directory_iterator(f.scratch))
    if (entry.path() != extracted && entry.path() != explored)
      broken("a file was written beside the folders extracted to");
  for (const auto& entry : fs::directory_iterator(f.packets))
    if (namesPacket(entry.path()) && !knownPacketName(entry.path()))
      broken("a file named like a mail or reply packet was left beside the packet");
  checkPlainFilesIn(f.packets);
  checkPlainFilesIn(extracted);
  checkPlainFilesIn(explored);
}

ov::TAFMainForm* explorerWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "AFMainForm" && widget->isVisible())
      return qobject_cast<ov::TAFMainForm*>(widget);
  return nullptr;
}

std::vector<QTreeWidgetItem*> treeNodes(QTreeWidget* tree) {
  std::vector<QTreeWidgetItem*> nodes;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) nodes.push_back(tree->topLevelItem(i));
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (int c = 0; c < nodes[i]->childCount(); ++c) nodes.push_back(nodes[i]->child(c));
  return nodes;
}

void flushEvents() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void explore(const std::vector<ov::ExplorerAttachment>& attachments, const fs::path& explored) {
  using namespace ov;
  const PacketState& state = packetState();
  CreateAFExplorer(nullptr, state.Packet.BbsName, state.Packet.PacketFileName);
  for (const ExplorerAttachment& entry : attachments)
    AFExplorerAddAttachedFile(entry.number, entry.conference, entry.fileName, entry.from,
                              entry.subject);
  for (const std::string& name : state.Packet.Downloads.Names)
    if (!name.empty()) AFExplorerAddDownload(name);
  std::vector<ArchiveEntry> entries;
  ListArchive(state.Packet.PacketFileName, entries);
  for (std::size_t i = 0; i < entries.size() && i < 40; ++i)
    AFExplorerAddAttachedFile(std::to_string(i + 1), "1 General", entries[i].name, "FROM", "SUBJECT");
  AFExplorerSelect("Downloads");
  TAFMainForm* form = explorerWindow();
  if (!form) broken("the explorer window did not open");
  fs::create_directories(explored);
  form->DestEdit->setText(QString::fromStdString(explored.string()));
  for (QTreeWidgetItem* node : treeNodes(form->TreeView1)) {
    form->TreeView1->setCurrentItem(node);
    form->SelectAll1Click();
    form->ExtractBtnClick();
    form->SelectAll1Click();
    form->Open1Click();
  }
  // Deleting prunes nodes: the tree is walked again after each delete.
  for (int round = 0; round < 64; ++round) {
    bool deleted = false;
    for (QTreeWidgetItem* node : treeNodes(form->TreeView1)) {
      form->TreeView1->setCurrentItem(node);
      const int before = static_cast<int>(treeNodes(form->TreeView1).size());
      form->DeleteAll1Click();
      if (static_cast<int>(treeNodes(form->TreeView1).size()) != before) {
        deleted = true;
        break;
      }
    }
    if (!deleted) break;
  }
  DestroyAFExplorer();
  flushEvents();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* application = new QApplication(*argc, *argv);
  application->setProperty(ov::kOvExplrHostProperty,
                           QVariant::fromValue(reinterpret_cast<quintptr>(&kFuzzHost)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  const fs::path packet = fuzz::folders().packets / "FUZZ.QWK";
  if (!fuzz::freshPacketInput(data, size, packet)) return 0;  // names libzip itself refuses
  PacketState& state = packetState();
  state.Settings.RepliesDir = state.Settings.AttachedDir = state.Settings.PacketsDir;
  state.Settings.AutoExtractAttached = true;
  WriteConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kAutoDeleteAttached, size % 2 == 1);
  writeUsersFiles();
  const fs::path work = state.Settings.WorkDir;
  const fs::path extracted = fuzz::folders().scratch / "extracted";
  const fs::path explored = fuzz::folders().scratch / "explored";
  const bool opened = OpenPacket(packet.string());
  checkAutomaticExtraction();
  if (!opened) {
    checkNothingWrittenElsewhere(extracted, explored);
    return 0;
  }

  const std::vector<ExplorerAttachment> attachments = ExplorerAttachments(state);
  fs::create_directories(extracted);
  for (const AttachedFileSlot& slot : state.Packet.AttachedFiles) {
    if (slot.FileName.empty()) break;
    if (AttachedFileOf(state.Packet, slot.Conference, std::to_string(slot.MessageNumber)).empty())
      broken("a filled slot is not found by its message");
    ExtractAttachedEntry(packet.string(), slot.FileName, extracted.string());
  }
  explore(attachments, explored);
  if (!ClosePacket()) broken("a packet without replies did not close");
  std::error_code error;
  if (!fs::is_empty(work, error) || error) broken("the close left files in the work folder");
  checkNothingWrittenElsewhere(extracted, explored);
  return 0;
}
