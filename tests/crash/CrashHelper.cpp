// crash_helper [options] <packets folder> <replies folder> <list | phase/point#n>
//
// Saves the replies of a work folder that an earlier run left (phase
// "rescue", as the reader's start does), then opens <packets>/OVRIK.QWK as
// the reader does (taking up the replies of an older <replies>/OVRIK.rep),
// posts the replies "New reply 1" and "New reply 2" and closes the packet.
// With "list" it prints every fault point it passes, one "phase/point#n" a
// line (n counts the passes of that point in that phase); given one of
// them, it kills itself (SIGKILL) there. Every message box is printed as
// one line "box: <text>" (line ends as blanks) and answered as the user
// of the session would.
//
// Options:
//   --old-replies=prompt-keep|prompt-delete|append|delete
//       how the open deals with the older reply packet (the question
//       answered No or Yes; the setting Append or Delete); default append
//   --attached=<folder>   attached files extracted into the folder at the open
//   --edit    after the first post (phase "edit"), the first reply of the
//             Replies conference is edited: " (edited)" added to its subject
//   --door    then (phase "door") conference 2 is added at the door and the
//             first file of newfiles.dat requested
//   --no-post the phases "post1" and "post2" post nothing
//   --open=<packet>  that packet is opened in place of <packets>/OVRIK.QWK
//                    (a reply packet, opened alone)
//   --decode  then (phase "decode") the board's first message is uudecoded
//             into the attached files' folder, as the UUdecode command does
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "components/AppPaths.h"
#include "components/Uucoder.h"
#include "packet/AttachedFiles.h"
#include "packet/BlockFile.h"
#include "packet/ControlMessages.h"
#include "packet/FileNames.h"
#include "packet/FileRequests.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/NewFiles.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "packet/ReplyRescue.h"
#include "platform/MessageService.h"
#include "platform/safefiles/FaultPoints.h"
#include "tests/crash/CrashSession.h"

namespace {

namespace session = ov::test::session;

constexpr const char* kOldReplyQuestion = "Old reply packet found.";

std::string phase = "rescue";
std::string stopAt;
std::map<std::string, int> passes;

void OnFaultPoint(const char* point) {
  const std::string key = phase + "/" + point;
  const std::string pass = key + "#" + std::to_string(++passes[key]);
  if (stopAt == "list") {
    std::printf("%s\n", pass.c_str());
    std::fflush(stdout);
  } else if (pass == stopAt) {
    std::raise(SIGKILL);
  }
}

struct Options {
  int handleReplies = 1;
  bool deleteWhenAsked = false;
  std::string attachedDir;
  bool edit = false;
  bool door = false;
  bool post = true;
  std::string packet;
  bool decode = false;
};

// Prints every box and answers it as the user of the session: the old
// reply packet's question as the options say, the door's questions with
// Yes or Ok, anything else with the button that changes nothing.
class SessionMessages : public ov::MessageService {
 public:
  explicit SessionMessages(bool deleteWhenAsked) : deleteWhenAsked_(deleteWhenAsked) {}

  ov::MsgResult show(const ov::MessageRequest& request) override {
    std::string line = request.text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::printf("box: %s\n", line.c_str());
    std::fflush(stdout);
    const std::string_view text = request.text;
    switch (request.buttons) {
      case ov::MsgButtons::Ok:
        return ov::MsgResult::Ok;
      case ov::MsgButtons::OkCancel:
        return text.find("Request file") != std::string_view::npos ? ov::MsgResult::Ok
                                                                   : ov::MsgResult::Cancel;
      default:
        if (text.starts_with(kOldReplyQuestion))
          return deleteWhenAsked_ ? ov::MsgResult::Yes : ov::MsgResult::No;
        return text.starts_with("Add conference") ? ov::MsgResult::Yes : ov::MsgResult::No;
    }
  }

 private:
  bool deleteWhenAsked_;
};

bool ParseOption(std::string_view arg, Options& options) {
  constexpr std::string_view oldReplies = "--old-replies=";
  constexpr std::string_view attached = "--attached=";
  if (arg.starts_with(oldReplies)) {
    const std::string_view how = arg.substr(oldReplies.size());
    const std::map<std::string_view, std::pair<int, bool>> settings = {
        {"prompt-keep", {0, false}}, {"prompt-delete", {0, true}},
        {"append", {1, false}},      {"delete", {2, false}}};
    const auto found = settings.find(how);
    if (found == settings.end()) return false;
    options.handleReplies = found->second.first;
    options.deleteWhenAsked = found->second.second;
    return true;
  }
  if (arg.starts_with(attached)) {
    options.attachedDir = std::string(arg.substr(attached.size()));
    return !options.attachedDir.empty();
  }
  constexpr std::string_view open = "--open=";
  if (arg.starts_with(open)) {
    options.packet = std::string(arg.substr(open.size()));
    return !options.packet.empty();
  }
  if (arg == "--decode") return options.decode = true;
  if (arg == "--edit") return options.edit = true;
  if (arg == "--door") return options.door = true;
  if (arg == "--no-post") {
    options.post = false;
    return true;
  }
  return false;
}

bool Post(const std::string& subject) {
  ov::PacketState& state = ov::packetState();
  state.Compose.ReplyTo = session::kReplyTo;
  state.Compose.ReplySubject = subject;
  state.Compose.ReplyConf = std::to_string(session::kReplyConference);
  state.Compose.OrigRecipient = ov::kNewMessageRecipient;
  ov::QwkHeader header{};
  ov::BuildReplyHeader(header);
  ov::SetReplyReference(header);
  return ov::PostReply({session::kPostedText}, {}, false, header);
}

// The first reply of the Replies conference edited as the editor does it:
// the compose state of an edit, its subject changed, a new text posted.
bool EditFirstReply() {
  ov::PacketState& state = ov::packetState();
  const std::string index = ov::FindFileNoCase(state.Settings.WorkDir, ov::kRepliesIndexName);
  ov::QwkHeader shown{};
  int32_t blocks = 0;
  if (index.empty() || ov::ReadHeaderAt(state.Packet.MessagesFile, ov::ReadIndexEntry(index, 1),
                                        shown, blocks) != ov::HeaderRead::Ok)
    return false;
  state.Position.HeaderBuffer = shown;
  state.Position.CurrentMessage = 1;
  ov::ComposeRecord& compose = state.Compose;
  compose.OrigHeader = shown;
  compose.EditExisting = true;
  compose.EditedReply = 1;
  compose.ReplyTo = ov::TrimRightCh(ov::GetField(shown, ov::QwkField::To), ' ');
  compose.ReplySubject =
      ov::TrimRightCh(ov::GetField(shown, ov::QwkField::Subject), ' ') + session::kEditedMark;
  compose.ReplyConf = std::to_string(ov::HeaderConference(shown));
  ov::QwkHeader header{};
  ov::BuildReplyHeader(header);
  ov::SetReplyReference(header);
  const bool posted = ov::PostReply({session::kEditedText}, {}, false, header);
  compose = ov::ComposeRecord{};
  return posted;
}

// Conference 2 added at the door and the first new file requested.
bool DoorCommands() {
  ov::PacketState& state = ov::packetState();
  ov::ConferenceChoice choice;
  for (const std::string& line : state.Packet.AllConferences)
    if (ov::ConferenceNumberOf(line) == 2) choice.conferenceLine = line;
  if (!ov::AddConference(choice, state.Packet)) return false;
  const ov::NewFilesList files = ov::ReadNewFilesList(state.Settings.WorkDir);
  const ov::NewFileRecord* first = ov::NewFileAt(files, 1);
  if (first == nullptr) return false;
  ov::RequestNewFile(*first);
  return true;
}

// The board's first message uudecoded into the attached files' folder as
// the UUdecode command does: no file that would pass for a packet there.
bool DecodeFirstMessage() {
  ov::PacketState& state = ov::packetState();
  ov::QwkHeader header{};
  int32_t blocks = 0;
  std::string body;
  if (ov::ReadHeaderAt(state.Packet.MessagesFile, 2, header, blocks) != ov::HeaderRead::Ok ||
      !ov::ReadMessageBody(state.Packet.MessagesFile, 2, blocks, body))
    return false;
  const std::filesystem::path text = std::filesystem::path(state.Settings.WorkDir) / "decode.txt";
  std::string lines;
  for (const std::string& line : ov::SplitMessageLines(body)) lines += line + "\r\n";
  ov::BlockFile file;
  if (!file.create(text.string()) || !file.append(lines.data(), lines.size())) return false;
  file.close();
  ov::TUucode coder;
  coder.setEncoding(0);
  coder.setCodeType(true);
  coder.setInputFileName(text.string());
  coder.setSourceName("message 11 in conference 1");
  coder.setOutputFileName("");
  coder.setOutputDir(state.Settings.AttachedDir);
  coder.setReplaceQuestion([](const std::string&) { return false; });
  coder.setTargetCheck([](const std::string& path) {
    const std::filesystem::path target(path);
    return ov::MayWriteAttachedFile(target.parent_path().string(), target.filename().string(),
                                    target.filename().string());
  });
  coder.Execute();
  std::filesystem::remove(text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  int arg = 1;
  for (; arg < argc && std::string_view(argv[arg]).starts_with("--"); ++arg)
    if (!ParseOption(argv[arg], options)) arg = argc;
  if (argc - arg != 3) {
    std::fprintf(stderr,
                 "usage: crash_helper [--old-replies=prompt-keep|prompt-delete|append|delete] "
                 "[--attached=<folder>] [--edit] [--door] [--no-post] [--open=<packet>] "
                 "[--decode] <packets> <replies> "
                 "<list | phase/point#n>\n");
    return 2;
  }
  const std::string packetsDir = argv[arg];
  const std::string repliesDir = argv[arg + 1];
  stopAt = argv[arg + 2];
  SessionMessages boxes(options.deleteWhenAsked);
  ov::setMessageService(&boxes);
  ov::SetFaultHook(OnFaultPoint);
  ov::SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
  ov::SettingsRecord& settings = ov::packetState().Settings;
  settings.WorkDir = ov::AppPaths::workDir();
  settings.PacketsDir = packetsDir;
  settings.RepliesDir = repliesDir;
  settings.InternalZip = true;
  settings.HandleReplies = options.handleReplies;
  settings.ManagerAction = 0;
  settings.AttachedDir = options.attachedDir;
  settings.AutoExtractAttached = !options.attachedDir.empty();
  std::filesystem::create_directories(settings.WorkDir);
  bool notSaved = false;
  ov::PackLeftoverReplies(settings.WorkDir, settings.RepliesDir, &notSaved);
  if (notSaved) return 6;
  ov::ClearWorkDir(settings.WorkDir);
  phase = "open";
  const std::string packet = options.packet.empty()
                                 ? (std::filesystem::path(packetsDir) / "OVRIK.QWK").string()
                                 : options.packet;
  if (!ov::OpenPacket(packet)) return 3;
  // The reader copies the board's files once its windows have painted: here
  // at once, so that every run passes the same steps.
  ov::SavePendingBoardFiles();
  phase = "post1";
  if (options.post && !Post("New reply 1")) return 4;
  phase = "edit";
  if (options.edit && !EditFirstReply()) return 7;
  phase = "door";
  if (options.door && !DoorCommands()) return 8;
  phase = "decode";
  if (options.decode && !DecodeFirstMessage()) return 9;
  phase = "post2";
  if (options.post && !Post("New reply 2")) return 4;
  phase = "close";
  const bool closed = ov::ClosePacket();
  ov::setMessageService(nullptr);
  return closed ? 0 : 5;
}
