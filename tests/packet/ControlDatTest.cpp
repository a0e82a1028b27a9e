/*
 * Checks how ReadControlDat turns a packet's control.dat into the shared packet state. The state
 * gets the board fields, a full list of conferences kept as written, and a mail list of only those
 * conferences that have an index file, each mail line padded to 50 characters. Each fixture test
 * writes files into the work folder, reads them, then inspects packetState() and the caption and
 * prompt the recording progress view kept. The free helpers that build, name, find and order list
 * lines are checked on their own, without files.
 */
#include <gtest/gtest.h>

#include <optional>

#include "packet/ControlDat.h"
#include "packet/PacketState.h"
#include "platform/Progress.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::WorkFolderTest;
using Lines = std::vector<std::string>;

// Blank-pads text to the 50 characters each mail-list line has, so expected lines can be written
// short.
std::string Padded(const std::string& text) {
  std::string line = text;
  line.resize(50, ' ');
  return line;
}

// control.dat lines 1 to 10 of a board; line 11 and the pairs follow.
std::string BoardHead(const std::string& bbsIdLine = "0,OVRIK") {
  return "Ovrik Test Board\r\nSomewhere\r\n555-1212\r\nSysop Name\r\n" + bbsIdLine +
         "\r\n03-07-2024,14:05:00\r\nJOHN DOE\r\n\r\n0\r\n0\r\n";
}

// Ends every line with CR LF. Numbers and names alternate, number first.
std::string Pairs(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Keeps only the last caption, prompt and shown state, so tests can check what the reader
// reported; percentages are dropped.
class RecordingProgress : public ProgressView {
 public:
  void setCaption(const std::string& caption) override { this->caption = caption; }
  void setPrompt(const std::string& prompt) override { this->prompt = prompt; }
  void setFilePercent(int) override {}
  void setTotalPercent(int) override {}
  void showProgress() override { shown = true; }
  void hideProgress() override { shown = false; }
  bool isShown() const override { return shown; }
  std::string caption, prompt;
  bool shown = false;
};

class ControlDatTest : public WorkFolderTest {
 protected:
  // The reader reports through a global progress view, and pointing it at this member lets the
  // test see the caption and prompt.
  void SetUp() override {
    WorkFolderTest::SetUp();
    setProgressView(&progress);
  }
  // Cleared before the base TearDown so the global never points at this member once the fixture
  // object is gone.
  void TearDown() override {
    setProgressView(nullptr);
    WorkFolderTest::TearDown();
  }
  RecordingProgress progress;
};

TEST_F(ControlDatTest, ReadsBoardAndBothConferenceLists) {
  // Count 2 is followed by three pairs and then three more lines. The later lines never appear in
  // either list, since the reader takes count plus one pairs.
  writeWorkFile("control.dat", BoardHead() + "2\r\n" +
                                   Pairs({"1", "General", " 7", "Local Chat", "1234", "Big Numbers",
                                          "WELCOME", "NEWS", "GOODBYE"}));
  // Only conferences 1 and 1234 get index files. Conference 7 has none, so it stays out of the
  // mail list while still in the full list.
  writeWorkFile("001.ndx", std::string(10, '\0'));
  writeWorkFile("1234.NDX", std::string(5, '\0'));
  // The CountZero test below has no Personal index and no Personal line; with this file present,
  // Personal heads the mail list.
  writeWorkFile("Personal.ndx", std::string(5, '\0'));

  // The folders in the path are dropped: the caption names only OVRIK.QWK.
  ASSERT_TRUE(ReadControlDat("/home/u/packets/OVRIK.QWK"));
  const PacketState& s = packetState();
  EXPECT_EQ(s.Packet.BbsName, "Ovrik Test Board");
  EXPECT_EQ(s.Packet.BbsId, "OVRIK");
  EXPECT_EQ(s.Packet.PacketDate, "03-07-2024");
  EXPECT_EQ(s.Packet.PacketTime, "14:05:00");
  EXPECT_EQ(s.Packet.PacketUserName, "JOHN DOE");
  // Stored as the file's count minus one, so 2 becomes 1.
  EXPECT_EQ(s.Packet.ConferenceCount, 1);
  // Index files count in whole 5-byte records: 10/5 + 5/5 + 5/5 = 4.
  EXPECT_EQ(s.Packet.TotalIndexEntries, 4);
  // Full-list lines keep the number exactly as written, leading blank included, joined to the name
  // by one blank.
  EXPECT_EQ(s.Packet.AllConferences, (Lines{"1 General", " 7 Local Chat", "1234 Big Numbers"}));
  // Mail-list numbers are zero-padded to three digits and set in a ten-character column before the
  // name.
  EXPECT_EQ(s.Packet.MailConferences, (Lines{Padded("Personal"), Padded("001       General"),
                                             Padded("1234      Big Numbers")}));
  EXPECT_EQ(progress.caption, "Reading Conference List - OVRIK.QWK");
  EXPECT_EQ(progress.prompt, "Processing... 1 total conferences.");
  EXPECT_TRUE(progress.shown);
}

TEST_F(ControlDatTest, CountZeroIsOneConference) {
  // A blank-padded count of 0 still parses. It reads one pair and gives ConferenceCount -1, which
  // the prompt shows as is.
  writeWorkFile("control.dat",
                BoardHead("OVRIK") + " 0 \r\n" + Pairs({"7", "Seven", "8", "Eight"}));
  // An empty index file still puts conference 7 on the mail list.
  writeWorkFile("007.ndx", "");
  ASSERT_TRUE(ReadControlDat("OVRIK.QWK"));
  EXPECT_EQ(packetState().Packet.ConferenceCount, -1);
  EXPECT_EQ(progress.prompt, "Processing... -1 total conferences.");
  EXPECT_EQ(packetState().Packet.BbsId, "OVRIK");  // no comma: the whole line
  EXPECT_EQ(packetState().Packet.AllConferences, (Lines{"7 Seven"}));
  EXPECT_EQ(packetState().Packet.MailConferences, (Lines{Padded("007       Seven")}));
}

// A stranger's control.dat: each row a file and what the reader makes of it.
TEST_F(ControlDatTest, BadControlFiles) {
  // Longer than the 255 characters a full-list line keeps and the 40 a mail-list name keeps.
  const std::string longName(10000, 'N');
  // Five bytes: the length argument keeps the NUL and 0xFF, which would otherwise end the literal
  // early.
  const std::string oddBytes("Odd\x00\xFF", 5);
  const struct {
    const char* what;
    std::optional<std::string> file;
    bool read;
    const char* message;
    Lines all;
    Lines mail;
  } rows[] = {
      {"missing", std::nullopt, false, "Could not read file - CONTROL.DAT", {}, {}},
      {"fewer than 11 lines",
       "Board\r\nx\r\ny\r\n",
       false,
       "Conference count missing or not a number - CONTROL.DAT",
       {},
       {}},
      {"count not a number",
       BoardHead() + "ten\r\n1\r\nA\r\n",
       false,
       "Conference count missing or not a number - CONTROL.DAT",
       {},
       {}},
      {"more pairs than announced",
       BoardHead() + "1\r\n" + Pairs({"1", "A", "2", "B", "3", "C"}),
       true,
       "",
       {"1 A", "2 B"},
       {Padded("001       A"), Padded("002       B")}},
      {"fewer pairs than announced",
       BoardHead() + "9\r\n1\r\nA\r\n",
       true,
       "",
       {"1 A"},
       {Padded("001       A")}},
      {"last name missing", BoardHead() + "9\r\n1", true, "", {"1 "}, {Padded("001       ")}},
      {"duplicate numbers",
       BoardHead() + "2\r\n" + Pairs({"1", "A", "001", "B", "1", "C"}),
       true,
       "",
       {"1 A", "001 B", "1 C"},
       {Padded("001       A")}},
      {"numbers that are no numbers",
       BoardHead() + "2\r\n" + Pairs({"x1", "A", "../1", "B", "-1", "C"}),
       true,
       "",
       {},
       {}},
      {"numbers above 999, and zeros in front",  // "000001" is conference 1, "001.ndx"
       BoardHead() + "2\r\n" + Pairs({"65535", "A", "65536", "B", "000001", "C"}),
       true,
       "",
       {"65535 A", "000001 C"},
       {Padded("65535     A"), Padded("001       C")}},
      {"a line of 10,000 characters",
       BoardHead() + "0\r\n1\r\n" + longName + "\r\n",
       true,
       "",
       {"1 " + std::string(255, 'N')},
       {Padded("001       " + std::string(40, 'N'))}},
      {"bytes 0x00 and 0xFF",
       BoardHead() + "0\r\n1\r\n" + oddBytes + "\r\n",
       true,
       "",
       {"1 " + oddBytes},
       {Padded("001       " + oddBytes)}},
      {"unsafe BBS ID",
       BoardHead("1,../x") + "0\r\n1\r\nA\r\n",
       false,
       "Invalid BBS ID in CONTROL.DAT",
       {},
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts from an empty work folder, so no control file from an earlier row is read.
    // The upper-case CONTROL.DAT here and the lower-case control.dat above are both found.
    std::filesystem::remove_all(test::tempDir());
    std::filesystem::create_directories(test::tempDir());
    // Gives the conferences the rows use an index, so any mail line that is missing is the
    // reader's choice and not a missing file.
    for (const char* ndx : {"001.ndx", "65535.ndx", "000001.ndx", "002.ndx"})
      writeWorkFile(ndx, "");
    // Cleared by hand so a refused read is checked against empty lists rather than the last row's.
    packetState().Packet.AllConferences.clear();
    packetState().Packet.MailConferences.clear();
    if (row.file) writeWorkFile("CONTROL.DAT", *row.file);
    // A refused read must show exactly this message, so it is registered before the call.
    if (!row.read) test::messages().expect(MsgResult::Ok, row.message);
    EXPECT_EQ(ReadControlDat("X.QWK"), row.read);
    // Duplicates stay in the full list but reach the mail list once, as the first, 1 A. Numbers
    // that do not parse, 65536 and -1 among them, are dropped from both lists, and 000001 becomes
    // 001 in the mail list.
    EXPECT_EQ(packetState().Packet.AllConferences, row.all);
    EXPECT_EQ(packetState().Packet.MailConferences, row.mail);
  }
}

TEST(ConferenceLists, WithMailLines) {
  // Short numbers are zero-padded to three digits and the name starts at column 11; the whole line
  // is padded to 50.
  EXPECT_EQ(MailConferenceLine("7", "General"), "007       General" + std::string(33, ' '));
  // Blanks inside the number are removed before padding, so " 1 2 " becomes 012.
  EXPECT_EQ(MailConferenceLine(" 1 2 ", "x"), Padded("012       x"));
  EXPECT_EQ(MailConferenceLine("1234", "x"), Padded("1234      x"));
  EXPECT_EQ(MailConferenceLine("12345", "x"), Padded("12345     x"));
  // A ten-digit number fills the column, so one blank still separates it from the name.
  EXPECT_EQ(MailConferenceLine("0000000012", "x"), Padded("0000000012 x"));
  // The name is cut so the line stays at 50: 10 + 40.
  EXPECT_EQ(MailConferenceLine("1", std::string(60, 'n')), "001       " + std::string(40, 'n'));
  EXPECT_EQ(PseudoConferenceLine("Personal"), Padded("Personal"));
}

TEST(ConferenceLists, RepliesGoesAheadOfSearch) {
  Lines list{Padded("001       A"), Padded("Search     for text - x")};
  // Replies goes just before a Search line when there is one, else at the end. An empty list gets
  // it as its only line.
  AddRepliesLine(list);
  EXPECT_EQ(list,
            (Lines{Padded("001       A"), Padded("Replies"), Padded("Search     for text - x")}));
  Lines plain{Padded("001       A")};
  AddRepliesLine(plain);
  EXPECT_EQ(plain, (Lines{Padded("001       A"), Padded("Replies")}));
  Lines empty;
  AddRepliesLine(empty);
  EXPECT_EQ(empty, (Lines{Padded("Replies")}));
}

TEST(ConferenceLists, ConferenceNames) {
  // A leading number is removed along with the blanks after it without QWKE, or with only its
  // first blank with QWKE: 001 plus seven blanks leaves six. Lines with no number, like Personal
  // or Search, come back whole, and a bare number gives an empty name.
  const struct {
    std::string line;
    bool qwke;
    std::string name;
  } cases[] = {
      {"001       General", false, "General"},
      {"001       General", true, "      General"},
      {"1  Two  blanks", true, " Two  blanks"},
      {"1 General", false, "General"},
      {Padded("Personal"), false, Padded("Personal")},
      {Padded("replies"), true, Padded("replies")},
      {"Search     for text - abc", false, "Search     for text - abc"},
      {"001", true, ""},
      {"001", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ConferenceName(c.line, c.qwke), c.name) << c.line;
}

TEST(ConferenceLists, FindConference) {
  // Leading blanks and zeros do not stop a match. Lines with no number are passed over, and of two
  // matches the later line wins.
  const Lines all{"1 General", " 7 Local", "x Junk", "007 Seven again", "", "65535 Last"};
  EXPECT_EQ(FindConference(all, 1), "1 General");
  EXPECT_EQ(FindConference(all, 7), "007 Seven again");  // the last match
  EXPECT_EQ(FindConference(all, 65535), "65535 Last");
  // No match, or a number no line can hold, gives an empty string.
  EXPECT_EQ(FindConference(all, 2), "");
  EXPECT_EQ(FindConference(all, -1), "");
}

}  // namespace
}  // namespace ov
