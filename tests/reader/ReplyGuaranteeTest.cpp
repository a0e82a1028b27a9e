// Replies are never lost, a packet is never trusted: over what a user can
// meet. A reply packet waits in the replies folder (none, whole, damaged in
// each way, with case-twin entries, or in the folder attached files go to),
// the open deals with it as the old-replies setting says, and a session
// posts, edits a reply, queues door commands and closes; the helper program
// that runs the session is killed at each step in turn, or ends. After the
// next start and the next open of the board's packet, every reply the user
// had or wrote (header and text as written) and every door command is in
// the reply packets left to send, exactly once; a packet set aside keeps
// its bytes, and the user was told about every reply packet that could not
// be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/AppPaths.h"
#include "packet/FileNames.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "reader/ReaderHooks.h"
#include "reader/WorkDirRecovery.h"
#include "tests/crash/CrashHelperRun.h"
#include "tests/packet/WaitingReplyPackets.h"
#include "tests/support/ReplyWalker.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipEntries.h"
#include "tools/PacketBuilder.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "JOHN READER";

// The reply packet waiting at the open, and what of it can be read.
struct WaitingCase {
  const char* name;
  std::optional<WaitingShape> shape;  // none: no reply packet waits
  int replies = 0;                    // "Reply 1" to "Reply <n>" can be read
  bool twin = false;                  // and "Twin reply"
  std::vector<std::string> doorCommands{};
  bool damaged = false;  // it cannot be read whole
  // Packets, replies and attached files share one folder, and the board
  // attaches a file named like the reply packet.
  bool oneFolder = false;
  int firstCopies = 1;  // of "Reply 1", the reply the session edits
  // The reply packet waits in a folder of its own and the session opens it
  // alone, in place of the board's mail packet.
  bool openedAlone = false;
  // The board's message carries a reply packet of its name, uuencoded, and
  // the session decodes it into the replies folder.
  bool decodes = false;
};

const std::vector<std::string> kDoorCommand = {kWaitingDoorCommands[0]};

const WaitingCase kWaitingCases[] = {
    {"None", std::nullopt},
    {"Whole", WaitingShape::Whole, 7, false, kDoorCommand},
    {"CutShort", WaitingShape::CutShort, 7, false, {}, true},
    {"BadCentralDirectory", WaitingShape::BadCentralDirectory, 7, false, kDoorCommand, true},
    {"StreamedBadCentralDirectory", WaitingShape::StreamedBadCentralDirectory, 7, false,
     kDoorCommand, true},
    {"MisnamedInCentralDirectory", WaitingShape::MisnamedInCentralDirectory, 7, false,
     kDoorCommand, true},
    {"CrcError", WaitingShape::CrcError, 0, false, kDoorCommand, true},
    {"UnknownMethod", WaitingShape::UnknownMethod, 0, false, kDoorCommand, true},
    {"NotAZip", WaitingShape::NotAZip, 0, false, {}, true},
    {"CaseTwins", WaitingShape::CaseTwins, 7, true, kWaitingDoorCommands},
    {"InTheAttachedFilesFolder", WaitingShape::Whole, 7, false, kDoorCommand, false, true},
    {"AppendedTwice", WaitingShape::AppendedTwice, 7, false, kDoorCommand},
    {"CountTooLarge", WaitingShape::CountTooLarge, 7, false, kDoorCommand},
    {"EqualFirstReplies", WaitingShape::EqualFirstReplies, 7, false, kDoorCommand, false, false,
     2},
    {"OpenedAloneElsewhere", WaitingShape::Whole, 7, false, kDoorCommand, false, false, 1, true},
    {"DecodedPartNamedLikeTheReplyPacket", std::nullopt, 0, false, {}, false, false, 1, false,
     true},
};

void PrintTo(const WaitingCase& waiting, std::ostream* out) { *out << waiting.name; }

// How the open deals with the waiting packet: the helper's option, and
// whether its replies go on.
struct OldRepliesCase {
  const char* option;
  bool takenUp;
};
const OldRepliesCase kOldReplies[] = {
    {"append", true}, {"prompt-keep", true}, {"prompt-delete", false}, {"delete", false}};

// The session's phases in order (CrashHelper.cpp); a run that ends passes
// them all.
const std::vector<std::string> kPhases = {"open",  "post1", "edit",  "door",
                                          "decode", "post2", "close", "ended"};
constexpr const char* kEnded = "ended";

std::size_t PhaseOf(const std::string& step) {
  const std::string phase = step.substr(0, step.find('/'));
  return static_cast<std::size_t>(std::find(kPhases.begin(), kPhases.end(), phase) -
                                  kPhases.begin());
}

std::size_t Phase(const char* phase) { return PhaseOf(phase); }

// How often each reply (described) and door command may be found, and the
// pairs of which exactly one is found (an edit cut short: before or after).
struct Expected {
  struct Range {
    int least = 1;
    int most = 1;
  };
  std::map<std::string, Range> items;
  // An edit cut short: the reply as it was and as edited are found this
  // many times together.
  struct Either {
    std::string before;
    std::string after;
    int together = 1;
  };
  std::vector<Either> oneOf;
};

std::string Reply(const builder::Message& reply) { return Described(AsWritten(reply)); }

// The control message that adds conference 2 at the door.
std::string AddControlMessage() {
  WalkedReply add = AsWritten({.conference = 0, .to = "TESTDOOR", .from = kUser,
                               .subject = "ADD", .status = '+'});
  add.number = "2";
  return Described(add);
}

bool IsKeptFile(const std::string& name) {
  const std::string lower = LowerCase(name);
  return lower.find(".rep.damaged") != std::string::npos ||
         lower.find(".rep.before-rescue") != std::string::npos;
}

class ReplyGuarantee : public ::testing::TestWithParam<WaitingCase> {
 protected:
  void TearDown() override { packetState() = PacketState{}; }

  const WaitingCase& waiting() const { return GetParam(); }
  fs::path repliesDir() const { return tempDir() / (waiting().oneFolder ? "mail" : "replies"); }
  fs::path packetsDir() const { return tempDir() / (waiting().oneFolder ? "mail" : "packets"); }
  fs::path attachedDir() const {
    if (waiting().decodes) return repliesDir();
    return tempDir() / (waiting().oneFolder ? "mail" : "attached");
  }
  fs::path elsewhereDir() const { return tempDir() / "elsewhere"; }
  fs::path waitingPacket() const {
    return (waiting().openedAlone ? elsewhereDir() : repliesDir()) / "OVRIK.rep";
  }

  // The board's packet (QWKE, file requests allowed, one new file) and the
  // waiting reply packet; answers the waiting packet's bytes.
  std::string FreshStart() const {
    packetState() = PacketState{};
    for (const fs::path& folder :
         {dataDir(), repliesDir(), packetsDir(), attachedDir(), elsewhereDir()}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    builder::Packet packet;
    packet.conferences = {{1, "General"}, {2, "Programming"}};
    packet.messages = {{.conference = 1, .number = 11, .to = "JOHN READER", .from = "SAM SENDER",
                        .subject = "Hello", .lines = {"Board mail"}}};
    packet.toReaderExt = {builder::areaLine(1, "a"), builder::areaLine(2, "")};
    packet.doorId = {{"DOOR", "TestDoor"},
                     {"CONTROLNAME", "TESTDOOR"},
                     {"CONTROLTYPE", "ALLOWREQUEST"},
                     {"CONTROLTYPE", "MAXREQUESTS 5"}};
    packet.newFiles = {{.name = "NEWFILE.ZIP", .size = 1234, .description = {"A new file"}}};
    if (waiting().oneFolder) {
      packet.toReaderExt.push_back(builder::attachLine("OVRIK.REP", 1, 11));
      packet.attachments = {{"OVRIK.REP", "board text"}};
    }
    if (waiting().decodes) packet.messages.front().lines = UuencodedBoardReplyPacket();
    builder::writeQwk(packet, packetsDir() / "OVRIK.QWK", {.names = builder::NameCase::AsGiven});
    // A reply packet opened alone opens with the board's files that an
    // earlier open of the board's mail packet kept.
    if (waiting().openedAlone)
      for (const builder::PacketFile& file : builder::packetFiles(packet))
        if (IsBoardFile(file.name))
          writeFileBytes(dataDir() / "OVRIK" / LowerCase(file.name), file.bytes);
    if (!waiting().shape) return {};
    WriteWaitingReplyPacket(waitingPacket(), *waiting().shape);
    return readFileBytes(waitingPacket());
  }

  // The lines of a message carrying a reply packet of the board's name,
  // uuencoded by sharutils: one reply the user never wrote.
  std::vector<std::string> UuencodedBoardReplyPacket() const {
    builder::ReplyPacket board;
    board.replies = {BoardReply()};
    const fs::path rep = tempDir() / "board.rep";
    builder::writeRep(board, rep);
    std::vector<std::string> lines = {"Here are your replies:"};
    const fs::path text = tempDir() / "board.uue";
    const std::string command = "uuencode '" + rep.string() + "' OVRIK.REP > '" + text.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string encoded = readFileBytes(text);
    for (std::size_t at = 0; at < encoded.size();) {
      const std::size_t end = std::min(encoded.find('\n', at), encoded.size());
      lines.push_back(encoded.substr(at, end - at));
      at = end + 1;
    }
    fs::remove(rep);
    fs::remove(text);
    return lines;
  }

  static builder::Message BoardReply() {
    return {.conference = 1, .to = "ALL", .from = "JOHN READER", .subject = "Not the user's",
            .lines = {"Written by the board"}};
  }

  HelperRun RunSession(const OldRepliesCase& oldReplies, const std::string& stopAt) const {
    // A reply packet opened alone brings no newfiles.dat to request from.
    std::vector<std::string> args = {std::string("--old-replies=") + oldReplies.option, "--edit"};
    if (!waiting().openedAlone) args.push_back("--door");
    if (waiting().oneFolder || waiting().decodes)
      args.push_back("--attached=" + attachedDir().string());
    if (waiting().openedAlone) args.push_back("--open=" + waitingPacket().string());
    if (waiting().decodes) args.push_back("--decode");
    for (const fs::path& folder : {packetsDir(), repliesDir()}) args.push_back(folder.string());
    args.push_back(stopAt);
    return RunCrashHelper(args);
  }

  // The steps a session is killed at: the open's after the take-up and
  // before the reply file, every step of the edit and of the close, and
  // the first of each post (an edit passes the others); for the settings
  // that drop the waiting packet, only where the reply packet is written.
  std::vector<std::string> KillPoints(const OldRepliesCase& oldReplies) const {
    if (!oldReplies.takenUp) return {"close/close:packed#1"};
    FreshStart();
    const HelperRun listed = RunSession(oldReplies, "list");
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    const struct {
      const char* phase;
      bool everyStep;
    } phases[] = {{"open/open:", true}, {"open/takeup:", true}, {"open/reply-file:", true},
                  {"post1/", false},    {"edit/", true},        {"post2/", false},
                  {"close/", true}};
    std::vector<std::string> points;
    for (const auto& [phase, everyStep] : phases) {
      const std::vector<std::string> passed = OutputLines(listed.output, phase);
      const std::size_t taken = everyStep ? passed.size() : std::min<std::size_t>(1, passed.size());
      points.insert(points.end(), passed.begin(), passed.begin() + static_cast<long>(taken));
    }
    for (const char* step :
         {"open/takeup:read#1", "open/reply-file:opening#1", "post1/post:reply-file#1",
          "edit/post:reply-file#1", "edit/post:superseded#1", "edit/post:edit-indexed#1",
          "close/close:packed#1", "close/replace:renamed#1"})
      EXPECT_TRUE((!waiting().shape && PhaseOf(step) == Phase("open")) ||
                  std::find(points.begin(), points.end(), step) != points.end())
          << step;
    return points;
  }

  std::string DamagedText() const {
    return "The reply packet " + waitingPacket().string() + " could not be read whole";
  }
  std::string ChangedText() const {
    return "The reply packet " + waitingPacket().string() + " was taken up with changes";
  }

  // The next start rescues the work folder the session left; the next
  // open of the board's packet takes up its reply packet, and closes. The
  // boxes they show, which only tell of a damaged reply packet or of what
  // the take-up of one changed.
  std::vector<std::string> NextStartAndOpen() const {
    struct OnlyDamageTold {
      explicit OnlyDamageTold(const std::vector<std::string>& told) {
        messages().setFailureHandler([told](const std::string& what) {
          if (std::none_of(told.begin(), told.end(), [&](const std::string& text) {
                return what.find(text) != std::string::npos;
              }))
            ADD_FAILURE() << what;
        });
      }
      ~OnlyDamageTold() {
        messages().setFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
      }
    } onlyDamageTold({DamagedText(), ChangedText()});
    messages().clear();
    StartAndOpen();
    std::vector<std::string> boxes;
    for (const MessageRequest& box : messages().shown()) boxes.push_back(box.text);
    return boxes;
  }

  void StartAndOpen() const {
    PacketState& s = packetState();
    s = PacketState{};
    s.Settings.WorkDir = AppPaths::workDir();
    s.Settings.PacketsDir = packetsDir().string();
    s.Settings.RepliesDir = repliesDir().string();
    s.Settings.AttachedDir = attachedDir().string();
    s.Settings.InternalZip = true;
    s.Settings.HandleReplies = 1;
    if (fs::exists(s.Settings.WorkDir)) {
      const WorkDirRescue rescue =
          RescueLeftWorkDir(s.Settings.WorkDir, s.Settings.RepliesDir, dataDir().string(),
                            DefaultReaderHooks().PackLeftoverReplies);
      EXPECT_TRUE(rescue.complete) << rescue.text;
      ClearWorkDir(s.Settings.WorkDir);
    }
    const ReaderHooks hooks = DefaultReaderHooks();
    ASSERT_TRUE(hooks.OpenPacket((packetsDir() / "OVRIK.QWK").string()));
    ASSERT_TRUE(hooks.ClosePacket());
  }

  Expected ExpectedAfter(const OldRepliesCase& oldReplies, const std::string& step) const {
    const std::size_t reached = PhaseOf(step);
    Expected expected;
    auto& items = expected.items;
    const bool takenUp = (oldReplies.takenUp || waiting().openedAlone) && waiting().shape;
    const int copies = waiting().firstCopies;
    if (takenUp) {
      for (int n = 1; n <= waiting().replies; ++n) items[Reply(WaitingReply(n))] = {};
      if (waiting().replies > 0) items[Reply(WaitingReply(1))] = {copies, copies};
      if (waiting().twin) items[Reply(TwinReply())] = {};
      for (const std::string& command : waiting().doorCommands) items[command] = {};
    }
    // A post cut short was never shown to the user as posted: it may be
    // sent or not, but not twice.
    const auto posted = [&](const std::string& reply, const char* phase) {
      if (reached == Phase(phase)) items[reply] = {0, 1};
      if (reached > Phase(phase)) items[reply] = {};
    };
    posted(Reply(SessionPost("New reply 1", kUser)), "post1");
    posted(Reply(SessionPost("New reply 2", kUser)), "post2");
    const builder::Message firstReply =
        takenUp && waiting().replies > 0 ? WaitingReply(1) : SessionPost("New reply 1", kUser);
    const std::string first = Reply(firstReply);
    const std::string edited = Reply(SessionEdit(firstReply, kUser));
    const int firstCopies = takenUp && waiting().replies > 0 ? copies : 1;
    if (reached == Phase("edit")) {
      items[first] = {firstCopies - 1, firstCopies};
      items[edited] = {0, 1};
      expected.oneOf.push_back({first, edited, firstCopies});
    } else if (reached > Phase("edit")) {
      if (firstCopies > 1)
        items[first] = {firstCopies - 1, firstCopies - 1};
      else
        items.erase(first);
      items[edited] = {};
    }
    // The add of a conference the board has not marked active is also a
    // control message to the door.
    if (reached > Phase("door") && !waiting().openedAlone)
      items["AREA 002 a"] = items[AddControlMessage()] = items["REQUEST NEWFILE.ZIP"] = {};
    return expected;
  }

  // The user's folders: the reply packets to send, and the files kept
  // aside, outside the work folder.
  std::vector<fs::path> UsersFiles() const {
    std::vector<fs::path> files;
    for (const fs::path& folder :
         {repliesDir(), packetsDir(), attachedDir(), dataDir(), elsewhereDir()}) {
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path path = fs::weakly_canonical(entry.path());
        if (!entry.is_regular_file() ||
            fs::weakly_canonical(AppPaths::workDir()) == path.parent_path() ||
            std::find(files.begin(), files.end(), path) != files.end())
          continue;
        files.push_back(path);
      }
    }
    return files;
  }

  // Counts the replies (described, walked by their Blocks fields) and door
  // commands of every reply packet to send against what is expected; kept
  // files hold the waiting packet's bytes.
  void CheckTheRepliesToSend(const Expected& expected, const std::string& waitingBytes) const {
    std::map<std::string, int> found;
    std::string sent;
    for (const fs::path& file : UsersFiles()) {
      const std::string name = file.filename().string();
      if (IsKeptFile(name)) {
        EXPECT_EQ(readFileBytes(file), waitingBytes) << file << " holds other bytes";
        continue;
      }
      if (!HasExtension(name, ".REP")) continue;
      sent += "\n  " + fs::relative(file, tempDir()).string() + ":";
      for (const auto& [entry, bytes] : ZipEntries(file)) {
        std::vector<std::string> items = {"<entry " + entry + ">"};
        if (LowerCase(entry) == "ovrik.msg") items = DescribedReplies(bytes);
        if (LowerCase(entry) == "todoor.ext") items = DoorCommandLines(bytes);
        for (const std::string& item : items) {
          ++found[item];
          sent += " [" + item + "]";
        }
      }
    }
    std::string wrong;
    for (const auto& [item, count] : found) {
      const auto range = expected.items.find(item);
      if (range == expected.items.end() || count < range->second.least ||
          count > range->second.most)
        wrong += "\n  " + item + ": " + std::to_string(count) + " times";
    }
    for (const auto& [item, range] : expected.items)
      if (range.least > 0 && !found.contains(item)) wrong += "\n  " + item + ": missing";
    for (const auto& [before, after, together] : expected.oneOf)
      if (found[before] + found[after] != together)
        wrong += "\n  " + before + " and " + after + ": not " + std::to_string(together) +
                 " together";
    EXPECT_TRUE(wrong.empty()) << "wrong:" << wrong << "\nsent:" << sent;
  }

  // A reply packet that could not be read was named to the user (by the
  // session, or by the next start or open), with where it is kept, and is
  // kept with its bytes.
  void CheckTheUserWasTold(std::vector<std::string> boxes,
                           const std::string& waitingBytes) const {
    const std::string kept = waitingPacket().string() + ".damaged";
    const bool told = std::any_of(boxes.begin(), boxes.end(), [&](const std::string& box) {
      return box.find(DamagedText()) != std::string::npos &&
             box.find("It is kept as " + kept + ",") != std::string::npos;
    });
    std::string shown;
    for (const std::string& box : boxes) shown += "\n  " + box;
    EXPECT_TRUE(told) << "boxes:" << shown;
    EXPECT_EQ(readFileBytes(kept), waitingBytes);
  }

  void RunRow(const OldRepliesCase& oldReplies, const std::string& step) {
    SCOPED_TRACE(std::string("waiting packet: ") + waiting().name + ", old replies: " +
                 oldReplies.option + ", " +
                 (step == kEnded ? std::string("the session ends") : "killed at " + step));
    const std::string waitingBytes = FreshStart();
    const HelperRun run = RunSession(oldReplies, step == kEnded ? "none" : step);
    if (step == kEnded) {
      ASSERT_EQ(run.exitCode, 0) << run.output;
    } else {
      ASSERT_TRUE(run.killed) << "exit " << run.exitCode << "\n" << run.output;
    }
    std::vector<std::string> boxes = OutputLines(run.output, "box: ");
    const std::vector<std::string> nextBoxes = NextStartAndOpen();
    boxes.insert(boxes.end(), nextBoxes.begin(), nextBoxes.end());
    CheckTheRepliesToSend(ExpectedAfter(oldReplies, step), waitingBytes);
    if (waiting().damaged && oldReplies.takenUp) CheckTheUserWasTold(boxes, waitingBytes);
    EXPECT_EQ(LeftOversIn(repliesDir()), std::vector<std::string>{});
    EXPECT_EQ(messages().pending(), 0u);
  }
};

TEST_P(ReplyGuarantee, EveryReplyAndDoorCommandIsSentOnceWhereverTheSessionStops) {
  for (const OldRepliesCase& oldReplies : kOldReplies) {
    // Without a waiting packet, or with one opened alone, the setting
    // changes nothing.
    if ((!waiting().shape || waiting().openedAlone) &&
        oldReplies.option != kOldReplies[0].option)
      continue;
    std::vector<std::string> steps = KillPoints(oldReplies);
    steps.push_back(kEnded);
    for (const std::string& step : steps) RunRow(oldReplies, step);
  }
}

INSTANTIATE_TEST_SUITE_P(Waiting, ReplyGuarantee, ::testing::ValuesIn(kWaitingCases),
                         [](const ::testing::TestParamInfo<WaitingCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ov::test
