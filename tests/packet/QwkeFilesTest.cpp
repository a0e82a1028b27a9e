#include <gtest/gtest.h>

#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::WorkFolderTest;
using Lines = std::vector<std::string>;

// Ends every line with CRLF, the last one too, so {"AREA 001 a"} becomes "AREA 001 a\r\n".
std::string FileOf(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

class QwkeFilesTest : public WorkFolderTest {
 protected:
  void SetUp() override {
    WorkFolderTest::SetUp();
    // GetAreaFlags fails outside QWKE mode (see the end of AreaFlags), so every fixture test turns
    // the mode on after the base set-up.
    packetState().Packet.QwkeMode = true;
  }
  // Reads one area's flags into a fresh zero word and records a failure, without stopping the
  // test, when the lookup returns false.
  static uint32_t FlagsOf(const std::string& number) {
    uint32_t flags = 0;
    EXPECT_TRUE(GetAreaFlags(number, flags));
    return flags;
  }
};

TEST_F(QwkeFilesTest, AreaFlags) {
  // Area 002 appears twice, area 005 only inside a KEYWORD line, and "AREA 5" is unpadded, so the
  // checks below show which lines count as area lines and how repeated lines combine.
  writeWorkFile("toreader.ext",
                FileOf({"AREA 001 apF", "AREA 002 a", "AREA 002 wkI", "AREA 003 a?zQ9-",
                        "AREA 004 BPOXRZLNEIUHA&", "KEYWORD AREA 005 g", "AREA 5"}));
  EXPECT_EQ(FlagsOf("001"), 0x43u);
  EXPECT_EQ(FlagsOf("1"), 0u);  // the caller pads to three digits
  // Both lines for 002 count: 'a' from the first and 'w', 'k', 'I' from the second are all set.
  EXPECT_EQ(FlagsOf("002"),
            AreaFlag::All | AreaFlag::IncludeOwn | AreaFlag::KeywordSearch | AreaFlag::Internet);
  EXPECT_EQ(FlagsOf("003"), AreaFlag::All);  // unknown letters are ignored
  EXPECT_EQ(FlagsOf("004"), 0x1FFF80u);
  // The lookup succeeds but finds no flags, since neither the KEYWORD line nor "AREA 5" matches
  // the number 005.
  EXPECT_EQ(FlagsOf("005"), 0u);

  // GetAreaFlags ORs into the caller's word, so bits set before the call stay set.
  uint32_t flags = AreaFlag::ForcedRead;
  ASSERT_TRUE(GetAreaFlags("002", flags));
  EXPECT_EQ(flags & AreaFlag::ForcedRead, AreaFlag::ForcedRead);  // added to, not cleared

  // Outside QWKE mode the call returns false and leaves the word at 0.
  packetState().Packet.QwkeMode = false;
  flags = 0;
  EXPECT_FALSE(GetAreaFlags("001", flags));
  EXPECT_EQ(flags, 0u);
}

TEST_F(QwkeFilesTest, ReadOnceAndAgainOnlyWhenChanged) {
  writeWorkFile("toreader.ext", FileOf({"AREA 001 a"}));
  EXPECT_EQ(FlagsOf("001"), AreaFlag::All);
  // The parsed toreader.ext is kept in Packet.ToReader. Keeping the pointer lets the check after
  // 100 more lookups show that the same cache object is reused.
  const ToReaderCache* first = packetState().Packet.ToReader.get();
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 100; ++i) FlagsOf("001");
  EXPECT_EQ(packetState().Packet.ToReader.get(), first);

  // After the file is rewritten, the next lookup sees the new letters. ForgetToReaderExt then
  // drops the cache altogether.
  writeWorkFile("toreader.ext", FileOf({"AREA 001 pF"}));
  EXPECT_EQ(FlagsOf("001"), AreaFlag::Personal | AreaFlag::ForcedRead);
  ForgetToReaderExt();
  EXPECT_EQ(packetState().Packet.ToReader, nullptr);
}

TEST_F(QwkeFilesTest, MissingToReaderIsReportedByTheAreaAndListReaders) {
  // GetAreaFlags, FindAreaWithFlag and LoadKeywords each report the missing file once, so the
  // message is expected three times.
  test::messages().expect(MsgResult::Ok, "QWKE packet required file not found - TOREADER.EXT");
  test::messages().expect(MsgResult::Ok, "QWKE packet required file not found - TOREADER.EXT");
  test::messages().expect(MsgResult::Ok, "QWKE packet required file not found - TOREADER.EXT");
  uint32_t flags = 0;
  EXPECT_FALSE(GetAreaFlags("001", flags));
  std::string number = "keep";
  EXPECT_FALSE(FindAreaWithFlag(number, 10, 'I'));
  EXPECT_EQ(number, "keep");
  // The list starts non-empty to show that LoadKeywords clears it even when the file is missing.
  Lines list{"old"};
  LoadKeywords(list);
  EXPECT_TRUE(list.empty());
  // the file and attachment readers stay silent
  LoadDownloads(list);
  LoadAttachLines(list);
  LoadAttachAndFileLines(list);
  EXPECT_TRUE(list.empty());
  // LoadAttachedFiles also fails without a message.
  EXPECT_FALSE(LoadAttachedFiles());
}

TEST_F(QwkeFilesTest, FindAreaWithFlagTakesTheLastMatch) {
  // Areas 010 and 1234 both carry 'I'. "AREAX 030 I" is not an area line, so it never matches.
  writeWorkFile("toreader.ext",
                FileOf({"AREA 010 aI", "AREA 020 N", "AREA 1234 gI", "AREAX 030 I"}));
  std::string number;
  // The last matching line wins, giving "1234". With width 3 the same match comes back cut to
  // "123".
  ASSERT_TRUE(FindAreaWithFlag(number, 10, 'I'));
  EXPECT_EQ(number, "1234");
  ASSERT_TRUE(FindAreaWithFlag(number, 3, 'I'));
  EXPECT_EQ(number, "123");
  ASSERT_TRUE(FindAreaWithFlag(number, 10, 'N'));
  EXPECT_EQ(number, "020");
  number = "untouched";
  // With no match the call returns false and leaves the number as it was.
  EXPECT_FALSE(FindAreaWithFlag(number, 10, 'U'));
  EXPECT_EQ(number, "untouched");
}

TEST_F(QwkeFilesTest, ListsJoinToReaderAndToDoor) {
  writeWorkFile("toreader.ext",
                FileOf({"KEYWORD SPAM", "KEYWORDS GOLD", "FILTER ADS", "TWIT BOB", "AREA 001 a"}));
  writeWorkFile("todoor.ext", FileOf({"KEYWORD NEW", "KEYWORD -SPAM", "TWIT ANN",
                                      "REQUEST FILE1.ZIP", "REQUEST FILE2.ZIP", "AREA 001 D"}));
  Lines list;
  LoadKeywords(list);
  // the removal is not listed and cancels SPAM; "KEYWORDS" loses 8 characters
  EXPECT_EQ(list, (Lines{" GOLD", "NEW"}));
  LoadFilters(list);
  EXPECT_EQ(list, (Lines{"ADS"}));
  LoadTwits(list);
  EXPECT_EQ(list, (Lines{"BOB", "ANN"}));
  LoadRequests(list);
  EXPECT_EQ(list, (Lines{"FILE1.ZIP", "FILE2.ZIP"}));
}

// A removal line cancels every earlier line of its value, from either file;
// a later addition lists the value again.
TEST_F(QwkeFilesTest, ARemovalCancelsTheValueUpToItsLine) {
  // BOB appears twice in capitals and once as "bob", so the cases show that a removal matches the
  // value with its case: "TWIT -BOB" leaves "bob".
  writeWorkFile("toreader.ext", FileOf({"TWIT BOB", "TWIT ANN", "TWIT BOB", "TWIT bob"}));
  const struct {
    const char* what;
    Lines toDoor;
    Lines listed;
  } cases[] = {
      {"removed from toreader.ext", {"TWIT -BOB"}, {"ANN", "bob"}},
      {"added, then removed", {"TWIT EVE", "TWIT -EVE"}, {"BOB", "ANN", "BOB", "bob"}},
      {"removed, then added again", {"TWIT -ANN", "TWIT ANN"}, {"BOB", "BOB", "bob", "ANN"}},
      {"removed twice", {"TWIT -ANN", "TWIT -ANN", "TWIT -BOB"}, {"bob"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeWorkFile("todoor.ext", FileOf(c.toDoor));
    Lines list;
    LoadTwits(list);
    EXPECT_EQ(list, c.listed);
  }
}

TEST_F(QwkeFilesTest, FileAndAttachLines) {
  // The lines carry zero to three leading blanks, and one KEYWORD line has FILE as its value.
  writeWorkFile("toreader.ext",
                FileOf({"FILE NEWS.ZIP 1234", " FILE X.TXT", "  FILE LATE.TXT",
                        "ATTACH PIC.GIF 1 5", " ATTACH B.ZIP 2 6", "   FILE C", "KEYWORD FILE"}));
  Lines list;
  // LoadDownloads takes FILE lines with at most one leading blank and drops the word FILE but not
  // the blank: " FILE X.TXT" becomes " X.TXT".
  LoadDownloads(list);
  EXPECT_EQ(list, (Lines{"NEWS.ZIP 1234", " X.TXT"}));
  LoadAttachLines(list);
  EXPECT_EQ(list, (Lines{"ATTACH PIC.GIF 1 5", " ATTACH B.ZIP 2 6"}));
  // The combined loader keeps whole FILE and ATTACH lines in file order whatever their indent, but
  // not "KEYWORD FILE".
  LoadAttachAndFileLines(list);
  EXPECT_EQ(list, (Lines{"FILE NEWS.ZIP 1234", " FILE X.TXT", "  FILE LATE.TXT",
                         "ATTACH PIC.GIF 1 5", " ATTACH B.ZIP 2 6", "   FILE C"}));
}

// More lines than slots, and names that are no plain file names: the slots
// take the first 30 good ones and the user hears once about the others.
TEST_F(QwkeFilesTest, AttachedFileSlots) {
  // Five ATTACH names and one FILE name are refused. "AB" with message number "x" is accepted.
  Lines lines{"ATTACH ../../etc/passwd 1 1",
              "ATTACH *.* 1 2",
              "ATTACH sub/p\x81" "c.gif 1 3",
              "ATTACH .. 1 4",
              "ATTACH AB 7 x",
              "FILE ../up.zip",
              "FILE DOWN.ZIP"};
  // Thirty-five more lines of each kind overflow the 30 slots. AB plus F0 to F28 fill the attach
  // slots, and DOWN.ZIP plus D0 to D28 fill the download slots.
  for (int i = 0; i < 35; ++i)
    lines.push_back("ATTACH F" + std::to_string(i) + ".BIN 2 " + std::to_string(i));
  for (int i = 0; i < 35; ++i) lines.push_back("FILE D" + std::to_string(i) + ".ZIP");
  writeWorkFile("toreader.ext", FileOf(lines));

  test::messages().expect(
      MsgResult::Ok,
      // packet bytes are code page 437: 0x81 is shown as u-umlaut
      "File names refused in TOREADER.EXT: ../../etc/passwd *.* sub/p\xC3\xBC"
      "c.gif .. ../up.zip");
  ASSERT_TRUE(LoadAttachedFiles());
  const PacketState& s = packetState();
  EXPECT_EQ(s.Packet.AttachedFileCount, 30);
  EXPECT_EQ(s.Packet.AttachedFiles[0].FileName, "AB");  // a short name is not padded with zeros
  EXPECT_EQ(s.Packet.AttachedFiles[0].Conference, 7);
  EXPECT_EQ(s.Packet.AttachedFiles[0].MessageNumber, 0);  // not a number: 0
  EXPECT_EQ(s.Packet.AttachedFiles[1].FileName, "F0.BIN");
  EXPECT_EQ(s.Packet.AttachedFiles[29].FileName, "F28.BIN");
  EXPECT_EQ(s.Packet.AttachedFiles[29].Conference, 2);
  EXPECT_EQ(s.Packet.AttachedFiles[29].MessageNumber, 28);
  EXPECT_EQ(s.Packet.Downloads.Count, 30);
  EXPECT_EQ(s.Packet.Downloads.Names[0], "DOWN.ZIP");
  EXPECT_EQ(s.Packet.Downloads.Names[29], "D28.ZIP");
}

TEST_F(QwkeFilesTest, ToDoorLinesAreWrittenWhole) {
  // Numbers shorter than three digits are padded with zeros, and longer ones are kept whole.
  EXPECT_EQ(AreaAddLine("1", "aw"), "AREA 001 aw");
  EXPECT_EQ(AreaAddLine("1234", "g"), "AREA 1234 g");
  EXPECT_EQ(AreaDropLine("12"), "AREA 012 D");
  EXPECT_EQ(DoorListAddLine(DoorList::Keyword, "GOLD"), "KEYWORD GOLD");
  EXPECT_EQ(DoorListRemoveLine(DoorList::Keyword, "GOLD"), "KEYWORD -GOLD");
  EXPECT_EQ(DoorListAddLine(DoorList::Filter, "ADS"), "FILTER ADS");
  EXPECT_EQ(DoorListRemoveLine(DoorList::Filter, "ADS"), "FILTER -ADS");
  EXPECT_EQ(DoorListAddLine(DoorList::Twit, "BOB"), "TWIT BOB");
  EXPECT_EQ(DoorListRemoveLine(DoorList::Twit, "BOB"), "TWIT -BOB");
  EXPECT_EQ(RequestLine("FILE.ZIP"), "REQUEST FILE.ZIP");

  // Each call appends one CRLF-ended line.
  ASSERT_TRUE(AppendToDoorExt(AreaDropLine("7")));
  EXPECT_EQ(readWorkFile("todoor.ext"), "AREA 007 D\r\n");
  ASSERT_TRUE(
      AppendToDoorExt("KEYWORD GOLD\r\nAREA 001 D"));  // a pasted line break adds no command
  // A bare LF cuts the text the same way as CRLF: only "TWIT BOB" is written.
  ASSERT_TRUE(AppendToDoorExt("TWIT BOB\nX"));
  EXPECT_EQ(readWorkFile("todoor.ext"), "AREA 007 D\r\nKEYWORD GOLD\r\nTWIT BOB\r\n");
}

TEST_F(QwkeFilesTest, ToDoorWriteFailureIsReported) {
  // A directory at the file's path makes the write fail, so the call shows the message and returns
  // false.
  std::filesystem::create_directories(workFile("todoor.ext"));  // a folder in its place
  test::messages().expect(MsgResult::Ok, "Could not write file - TODOOR.EXT");
  EXPECT_FALSE(AppendToDoorExt("AREA 001 D"));
}

// FieldWord pads the word to three characters with zeros ("1" gives "001", "a" gives "00a"). A
// word index past the end gives the last word. AreaNumber gives word 1 unpadded, or the whole line
// when it is not an AREA line.
TEST(QwkeLines, Words) {
  EXPECT_EQ(FieldWord("AREA 1 a", 0), "AREA");
  EXPECT_EQ(FieldWord("AREA 1 a", 1), "001");
  EXPECT_EQ(FieldWord("AREA 1 a", 2), "00a");
  EXPECT_EQ(FieldWord("AREA 1", 2), "001");  // no third word: the last one stays
  EXPECT_EQ(FieldWord("ATTACH PIC.GIF 1 5", 1), "PIC.GIF");
  EXPECT_EQ(AreaNumber("AREA 1234 a"), "1234");
  EXPECT_EQ(AreaNumber("FILE X"), "FILE X");
  EXPECT_EQ(AreaLetters("AREA 001 apF"), "apF");

  // Each test matches its word case-sensitively at the very start of the line and strips that many
  // characters plus one more: "KEYWORDSX GOLD" loses "KEYWORDS" and keeps "X GOLD". On no match
  // the line is left untouched.
  const struct {
    bool (*test)(std::string&);
    std::string line;
    bool matches;
    std::string rest;
  } prefixes[] = {
      {IsKeywordLine, "KEYWORD GOLD", true, "GOLD"},
      {IsKeywordLine, "KEYWORDSX GOLD", true, "X GOLD"},
      {IsKeywordLine, "KEYWORD", true, ""},
      {IsKeywordLine, "keyword GOLD", false, "keyword GOLD"},
      {IsFilterLine, "FILTER -ADS", true, "-ADS"},
      {IsTwitLine, "TWIT BOB", true, "BOB"},
      {IsRequestLine, "REQUEST A.ZIP", true, "A.ZIP"},
      {IsRequestLine, " REQUEST A.ZIP", false, " REQUEST A.ZIP"},
  };
  for (auto p : prefixes) {
    EXPECT_EQ(p.test(p.line), p.matches) << p.rest;
    EXPECT_EQ(p.line, p.rest);
  }
}

}  // namespace
}  // namespace ov
