// newfiles.dat as boards write it, and the rules and conversation of a file
// request queued in todoor.ext.
#include <gtest/gtest.h>

#include "packet/DoorId.h"
#include "packet/FileRequests.h"
#include "packet/NewFiles.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov::test {
namespace {

using Descriptions = std::vector<std::string>;

// Columns: the name from 1, the size after the name, the date at 24 and the
// description at 32.
const char* const kListing =
    "    Lighthouse BBS -- files uploaded since your last call\r\n"
    "    ======================================================\r\n"
    "\r\n"
    "LPTERM.ZIP     184320  03-10-24 Lighthouse terminal program, version 3.2.\r\n"
    "                                Dialing directory and ZMODEM included.\r\n"
    "                                  Runs under DOS 3.3 or later.\r\n"
    "\r\n"
    "CHESSOPN.ZIP    52114  03-12-24 Chess openings collection\r\n"
    "MORE INFO LINE WITHOUT A DOT ENDS IT\r\n"
    "X.GIF\r\n"
    "BAYMAP.GIF      20480  03-13-24 Hand-drawn map of the bay.\r\n";

// Banner lines hold no dot and are skipped. Continuation lines indented past column 32 become
// further descriptions with their leading spaces trimmed. Each entry then ends with a
// "[Size:...]=[Uploaded:...]" line built from its size and date columns.
TEST(NewFilesDat, EntriesWithTheirContinuationsAndSummaries) {
  const NewFilesList files = ParseNewFiles(kListing);
  // The four entries are LPTERM.ZIP, CHESSOPN.ZIP, X.GIF and BAYMAP.GIF.
  ASSERT_EQ(CountNewFiles(files), 4) << "the banner without a dot is skipped";

  EXPECT_EQ(files[0].name, "LPTERM.ZIP");
  EXPECT_EQ(files[0].size, "184320");
  EXPECT_EQ(files[0].date, "03-10-24");
  EXPECT_EQ(files[0].descriptions,
            (Descriptions{"Lighthouse terminal program, version 3.2.",
                          "Dialing directory and ZMODEM included.", "Runs under DOS 3.3 or later.",
                          "[Size:184320]=[Uploaded:03-10-24]"}))
      << "blank lines add nothing";

  // A line without a dot and two non-blank leading characters ends the
  // description and is dropped.
  EXPECT_EQ(files[1].name, "CHESSOPN.ZIP");
  // The upper-case line has neither a dot nor a blank lead, so it adds nothing here.
  EXPECT_EQ(files[1].descriptions,
            (Descriptions{"Chess openings collection", "[Size:52114]=[Uploaded:03-12-24]"}));

  // A line holding only a name: every cut past its end is empty.
  EXPECT_EQ(files[2].name, "X.GIF");
  // X.GIF is an entry because its dot lies well within the first 20 columns. The size and date
  // columns lie past its five characters, so they read as empty.
  EXPECT_EQ(files[2].descriptions, (Descriptions{"", "[Size:]=[Uploaded:]"}));

  // An entry line that ends the previous entry and is the file's last line.
  EXPECT_EQ(files[3].name, "BAYMAP.GIF");
  EXPECT_EQ(files[3].date, "03-13-24");
  EXPECT_EQ(files[3].descriptions.front(), "Hand-drawn map of the bay.");
}

// Each case gives raw bytes and the names expected, which checks that parsing stays within the
// bytes given. "see two.txt" has its dot at column 28, inside 21 to 30, while "  X.Y" has it at
// column 4, so only X.Y starts an entry. Names keep their leading spaces. Nothing after the \x1A
// byte is parsed.
TEST(NewFilesDat, ShortAndOddLinesStayInsideTheirBytes) {
  struct Case {
    const char* bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"", {}},
      {"no entries here\r\nnor here\r\n", {}},
      {".", {"."}},
      {"A.B", {"A.B"}},
      {"FILE.ZIP 12", {"FILE.ZIP"}},
      // A dot in columns 21 to 30 ends the description without starting an
      // entry; a dot up to column 20 starts the next one.
      {"ONE.TXT 1\r\n                    see two.txt\r\n  X.Y\r\n", {"ONE.TXT", "  X.Y"}},
      {"ONE.TXT 1\r\n   ...\x1A" "AFTER.EOF 2\r\n", {"ONE.TXT", "   ..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<std::string> names;
    for (const NewFileRecord& file : ParseNewFiles(c.bytes)) names.push_back(file.name);
    EXPECT_EQ(names, c.names);
  }
  // The line is 409 characters: 9 for "LONG.TXT " and 400 x's. Cut at 255 with the description
  // starting at column 32, the description holds 255 − 31 = 224 characters.
  const std::string longLine = "LONG.TXT " + std::string(400, 'x');
  const NewFilesList cut = ParseNewFiles(longLine);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].descriptions.front().size(), 255u - 31u) << "lines are cut at 255";
}

// NewFileAt reads its index as 1-based: 2 gives B.ZIP. An index of 0 acts like 1, one past the end
// gives the last record, and an empty list gives null.
TEST(NewFilesDat, NthRecordStaysInTheList) {
  const NewFilesList files = ParseNewFiles("A.ZIP 1\r\nB.ZIP 2\r\nC.ZIP 3\r\n");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(NewFileAt(files, 99)->name, "C.ZIP");
  EXPECT_EQ(NewFileAt(files, 0)->name, "A.ZIP");
  EXPECT_EQ(NewFileAt(files, 2)->name, "B.ZIP");
  EXPECT_EQ(NewFileAt(NewFilesList{}, 1), nullptr);
}

class NewFilesFolder : public WorkFolderTest {};

// The file is written as NEWFILES.DAT and found without regard to case. NewFilesPath returns the
// name as it is on disk. For a missing folder, one box names the lower-case path and both the list
// and the path come back empty.
TEST_F(NewFilesFolder, ReadFromTheWorkFolderOrAnEmptyListWithAMessage) {
  writeWorkFile("NEWFILES.DAT", kListing);
  EXPECT_EQ(ReadNewFilesList(tempDir().string()).size(), 4u) << "found without regard to case";
  EXPECT_EQ(NewFilesPath(tempDir().string()), workFile("NEWFILES.DAT").string());

  const auto missing = tempDir() / "gone";
  messages().expect(MsgResult::Ok, "error Reading File " + (missing / "newfiles.dat").string());
  EXPECT_TRUE(ReadNewFilesList(missing.string()).empty());
  EXPECT_EQ(messages().pending(), 0u);
  EXPECT_TRUE(NewFilesPath(missing.string()).empty());
}

// Names are compared without regard to case or to trailing spaces in queued entries. "news.txt" is
// still AlreadyRequested when the limit of two is reached, so the duplicate check comes before the
// limit check.
TEST(FileRequestRules, QueuedRequestsAndTheDoorsLimit) {
  DoorSettingsRecord door;
  door.MaxRequests = 2;
  struct Case {
    std::vector<std::string> queued;
    const char* name;
    RequestCheck expected;
  } cases[] = {
      {{}, "GAME.ZIP", RequestCheck::Allowed},
      {{"GAME.ZIP"}, "game.zip", RequestCheck::AlreadyRequested},
      {{"game.zip "}, "GAME.ZIP", RequestCheck::AlreadyRequested},
      {{"NEWS.TXT"}, "GAME.ZIP", RequestCheck::Allowed},
      {{"NEWS.TXT", "MAP.GIF"}, "GAME.ZIP", RequestCheck::LimitReached},
      {{"NEWS.TXT", "MAP.GIF"}, "news.txt", RequestCheck::AlreadyRequested},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckFileRequest(door, c.queued, c.name), c.expected);
  }

  EXPECT_EQ(TypedRequestName("GAME.ZIP\r\nREQUEST EVIL.EXE"), "GAME.ZIP");
  EXPECT_EQ(TypedRequestName("MAP.GIF\nX"), "MAP.GIF");
  // A valid name has at most 12 characters and a dot; "TWELVE12.ZIP" is exactly 12.
  EXPECT_TRUE(ValidRequestName("TWELVE12.ZIP"));
  EXPECT_FALSE(ValidRequestName("THIRTEEN.ZIPX")) << "13 characters";
  EXPECT_FALSE(ValidRequestName("NODOT"));
}

// Before each test, the door allows requests with a limit of two, on top of the work folder
// WorkFolderTest prepares.
class FileRequests : public WorkFolderTest {
 protected:
  void SetUp() override {
    WorkFolderTest::SetUp();
    DoorSettingsRecord& door = packetState().Packet.DoorSettings;
    door.ControlTypes = DoorControl::AllowRequest;
    door.MaxRequests = 2;
  }
  // Only the name and size are set; RequestNewFile shows both in its prompt.
  static NewFileRecord File(const char* name, const char* size) {
    NewFileRecord file;
    file.name = name;
    file.size = size;
    return file;
  }
};

// The first confirmation states the daily limit before the file and its size. The file is queued
// in upper case with a CRLF ending. Asking again for the same file only tells the user, and Cancel
// on MAP.GIF queues nothing.
TEST_F(FileRequests, AListedFileIsQueuedInUpperCaseOnce) {
  messages().expect(MsgResult::Ok,
                    "The BBS only allows 2 files requested per day.\r\n\r\n"
                    "Request file lpterm.zip   184320 bytes");
  RequestNewFile(File("lpterm.zip", "184320"));
  EXPECT_EQ(readWorkFile("todoor.ext"), "REQUEST LPTERM.ZIP\r\n");

  messages().expect(MsgResult::Ok, "File lpterm.zip has already been requested from BBS");
  RequestNewFile(File("lpterm.zip", "184320"));

  messages().expect(MsgResult::Cancel, "Request file MAP.GIF");
  RequestNewFile(File("MAP.GIF", "20480"));
  EXPECT_EQ(readWorkFile("todoor.ext"), "REQUEST LPTERM.ZIP\r\n") << "Cancel queues nothing";
  EXPECT_EQ(messages().pending(), 0u);
}

// Each case scripts the text typed into the "Request a file" box, with nullopt for a cancelled
// box, and lists the message boxes that must follow. Empty or cancelled input shows no box, and an
// invalid name is refused before any duplicate or limit check.
TEST_F(FileRequests, ATypedNameIsCheckedAndQueuedAsTyped) {
  using Kind = ScriptedDialogService::Kind;
  struct Case {
    std::optional<std::string> typed;
    std::vector<std::string> boxes;
  } cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"THIRTEEN.ZIPX", {"THIRTEEN.ZIPX is not a valid filename."}},
      {"NODOT", {"NODOT is not a valid filename."}},
      {"game.zip\r\nREQUEST EVIL.EXE", {"Request file game.zip"}},
      {"GAME.ZIP", {"File GAME.ZIP has already been requested from BBS"}},
      {"news.txt", {"Request file news.txt"}},
      {"map.gif", {kRequestLimitText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("cancelled"));
    messages().clear();
    dialogs().clear();
    for (const std::string& box : c.boxes) messages().expect(MsgResult::Ok, box);
    dialogs().expect(Kind::InputText, c.typed);
    RequestAnyFile();
    ASSERT_EQ(dialogs().requests().size(), 1u);
    EXPECT_EQ(dialogs().requests()[0].title, "Request a file");
    EXPECT_EQ(messages().shown().size(), c.boxes.size());
    EXPECT_EQ(messages().pending(), 0u);
  }
  EXPECT_EQ(readWorkFile("todoor.ext"), "REQUEST game.zip\r\nREQUEST news.txt\r\n")
      << "one line each, in the case typed";
}

TEST_F(FileRequests, NothingWhenTheDoorTakesNoRequests) {
  packetState().Packet.DoorSettings.ControlTypes = 0;
  RequestNewFile(File("GAME.ZIP", "1"));
  RequestAnyFile();
  EXPECT_TRUE(messages().shown().empty());
  EXPECT_TRUE(dialogs().requests().empty());
  EXPECT_FALSE(std::filesystem::exists(workFile("todoor.ext")));
}

}  // namespace
}  // namespace ov::test
