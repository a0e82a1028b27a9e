/*
 * Checks the small helpers of ReaderUtils: trimming and padding, fixed-width and tab-separated
 * fields, number and colour conversion, wrapping of quoted lines, the date separator, prompts,
 * overwrite confirmation, config flags and work-folder files. Dialog answers and message replies
 * are scripted through test::dialogs() and test::messages() before each call that shows one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "packet/ReaderUtils.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

TEST(ReaderUtils, TrimsAndWords) {
  EXPECT_EQ(TrimLeftCh("  ab  ", ' '), "ab  ");
  EXPECT_EQ(TrimRightCh("  ab  ", ' '), "  ab");
  // TrimCh removes the given character from both ends, so a string made only of it trims to empty.
  EXPECT_EQ(TrimCh("00100", '0'), "1");
  EXPECT_EQ(TrimCh("    ", ' '), "");
  EXPECT_EQ(RemoveBlanks(" 1 2 "), "12");
  EXPECT_EQ(FirstWord("AREA 12 a"), "AREA");
  EXPECT_EQ(FirstWord("single"), "single");
}

TEST(ReaderUtils, PadTo) {
  // cut starts true so the first check shows that PadTo clears it when nothing is cut.
  bool cut = true;
  EXPECT_EQ(PadTo("Personal", 50, cut), "Personal" + std::string(42, ' '));
  EXPECT_FALSE(cut);
  EXPECT_EQ(PadTo(std::string(60, 'n'), 50, cut), std::string(50, 'n'));
  EXPECT_TRUE(cut);
  // A width of zero or below returns the text unchanged.
  EXPECT_EQ(PadTo("abc", 0, cut), "abc");
  EXPECT_FALSE(cut);
  EXPECT_EQ(PadTo("abc", -3, cut), "abc");
}

TEST(ReaderUtils, FieldToInt) {
  // FieldToInt reads at most width characters and skips blanks between digits. It gives 0 for a
  // stray non-digit, an empty field, a zero width or a value too large: "123456789" at width 6
  // gives 123456, while "99999999999" at width 11 gives 0.
  struct Case {
    std::string field;
    int width;
    int32_t value;
  } cases[] = {
      {"12    ", 6, 12}, {"      ", 6, 0}, {" 1 2  ", 6, 12}, {"12abc ", 6, 0},
      {"123456789", 6, 123456}, {"-5    ", 6, -5}, {"+7", 6, 7}, {"", 6, 0},
      {"99999999999", 11, 0}, {"5", 0, 0}, {std::string("\0\xFF", 2), 2, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldToInt(c.field, c.width), c.value) << c.field;
}

TEST(ReaderUtils, NextTabField) {
  // pos counts from 1. After a field it points past the tab (3 for "a\tb"), it becomes 0 once the
  // last field is taken, and a call at 0 yields an empty field.
  int pos = 1;
  std::string field;
  NextTabField("a\tb", pos, field);
  EXPECT_EQ(field, "a");
  EXPECT_EQ(pos, 3);
  NextTabField("a\tb", pos, field);
  EXPECT_EQ(field, "b");
  EXPECT_EQ(pos, 0);
  NextTabField("a\tb", pos, field);
  EXPECT_EQ(field, "");
  pos = 1;
  NextTabField("x\t", pos, field);
  EXPECT_EQ(field, "x");
  NextTabField("x\t", pos, field);
  EXPECT_EQ(field, "");
  EXPECT_EQ(pos, 0);
}

TEST(ReaderUtils, NumbersAndColours) {
  // The low byte comes first: 0x2C + 0x01 * 256 = 300.
  EXPECT_EQ(WordToStr(0x2C, 0x01), "300");
  // Percent truncates (1/3 gives 33, 2/3 gives 66) and gives 0 for a zero total.
  EXPECT_EQ(Percent(1, 3), 33);
  EXPECT_EQ(Percent(2, 3), 66);
  EXPECT_EQ(Percent(5, 0), 0);
  EXPECT_EQ(ColorToName(0x808080), "Gray");
  EXPECT_EQ(ColorToName(0xC0C0C0), "Silver");
  EXPECT_EQ(ColorToName(0x123456), "White");
  EXPECT_EQ(ColorToName(0x0000FF), "Red");
  // Names match with their case: "red" does not give the value that ColorToName calls "Red", and
  // falls back to 0xFFFFFF.
  EXPECT_EQ(NameToColor("red"), 0xFFFFFFu);
  EXPECT_EQ(NameToColor("DkGray"), 0x808080u);
  EXPECT_EQ(NameToColor("Navy"), 0x800000u);
}

TEST(ReaderUtils, WrapQuoteLineKeepsTheQuotePrefix) {
  std::string text;
  for (int i = 0; i < 16; ++i) text += "word ";  // 80 characters
  std::string line = " JD>" + text;
  std::string overflow;
  // The 84-character line is over the width of 72. The overflow repeats the " JD>" prefix before
  // the rest of the text and ends with an added blank.
  ASSERT_TRUE(WrapQuoteLine(line, overflow, 255, 72));
  EXPECT_LE(line.size(), 72u);
  EXPECT_EQ(line, " JD>" + text.substr(0, 64));  // the blank at column 69 is the last one
  EXPECT_EQ(overflow.substr(0, 4), " JD>");
  EXPECT_EQ(overflow, " JD>" + text.substr(64) + " ");

  // Both quote levels, " A> B>", are carried into the overflow.
  std::string twoLevels = " A> B> " + std::string(80, 'x');
  ASSERT_TRUE(WrapQuoteLine(twoLevels, overflow, 255, 72));
  EXPECT_EQ(overflow.substr(0, 6), " A> B>");

  std::string shortLine = "short";
  // A line within the width is left alone, the call returns false, and the overflow is emptied.
  EXPECT_FALSE(WrapQuoteLine(shortLine, overflow, 255, 72));
  EXPECT_EQ(overflow, "");
  std::string unbroken(100, 'y');
  EXPECT_TRUE(WrapQuoteLine(unbroken, overflow, 255, 72));  // no break: cut at the width
  // A line with no blank is cut to 71 characters, one less than the width.
  EXPECT_EQ(unbroken.size(), 71u);
}

TEST(ReaderUtils, DateSeparatorLastFoundWins) {
  // The last of '/', '.' or '-' found in the format wins, and a format without any of them, such
  // as "dd,MM,yy", keeps the previous separator.
  SetDateSeparator("dd/MM.yy");
  EXPECT_EQ(DateSeparator(), '.');
  SetDateSeparator("dd,MM,yy");
  EXPECT_EQ(DateSeparator(), '.');
  SetDateSeparator("dd-MM-yy");
  EXPECT_EQ(DateSeparator(), '-');
}

TEST(ReaderUtils, PromptsGoThroughTheDialogService) {
  std::string text = "old";
  // An empty answer makes AskForText return false.
  test::dialogs().expect(ScriptedDialogService::Kind::InputText, std::string());
  EXPECT_FALSE(AskForText("Caption", "Prompt", text, 255));
  test::dialogs().expect(ScriptedDialogService::Kind::InputText, std::string("new text"));
  // The answer is cut to the maximum length, so "new text" becomes "new".
  EXPECT_TRUE(AskForText("Caption", "Prompt", text, 3));
  EXPECT_EQ(text, "new");
  std::string folder = "/tmp";
  // A cancelled folder pick returns false and leaves the folder as it was.
  test::dialogs().expect(ScriptedDialogService::Kind::PickFolder, std::nullopt);
  EXPECT_FALSE(PickFolder("Where?", folder, 255));
  EXPECT_EQ(folder, "/tmp");
}

TEST(ReaderUtils, AskOverwriteAsksOnlyForExistingFiles) {
  const auto path = test::tempDir() / "save.txt";
  // A path with no file returns true without asking.
  EXPECT_TRUE(AskOverwrite(path.string()));
  test::writeFileBytes(path, "12345");
  test::messages().expect(MsgResult::No, "already exists.\r\n\r\nWould you like to replace");
  EXPECT_FALSE(AskOverwrite(path.string()));
  // The question names the file's size and its name in capitals.
  EXPECT_NE(test::messages().shown().back().text.find("Size 5 bytes"), std::string::npos);
  EXPECT_NE(test::messages().shown().back().text.find("SAVE.TXT"), std::string::npos);
}

TEST(ReaderUtils, ConfigFlagsDefaultAndPersist) {
  // Before anything is written the default comes back; after writing false, false is read back.
  EXPECT_TRUE(ReadConfigFlag("Packet", "ShowInfo", true));
  WriteConfigFlag("Packet", "ShowInfo", false);
  EXPECT_FALSE(ReadConfigFlag("Packet", "ShowInfo", true));
}

TEST(ReaderUtils, WorkFolderFilesAndIndexes) {
  const auto work = test::tempDir();
  test::writeFileBytes(work / "007.ndx", "x");
  test::writeFileBytes(work / "personal.ndx", "x");
  test::writeFileBytes(work / "messages.dat", "x");
  // " 7" finds 007.ndx, so the number is padded to three digits, and "Personal" finds personal.ndx
  // in lower case.
  EXPECT_TRUE(ConferenceHasIndex(work.string(), " 7"));
  EXPECT_TRUE(ConferenceHasIndex(work.string(), "Personal"));
  EXPECT_FALSE(ConferenceHasIndex(work.string(), "8"));
  ClearWorkDir(work.string());
  EXPECT_TRUE(std::filesystem::is_empty(work));
}

}  // namespace
}  // namespace ov
