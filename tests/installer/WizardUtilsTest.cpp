// The installer's plain helpers and its words for archive results.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/WizardUtils.h"
#include "installer/ZipResult.h"
#include "platform/xcdzip/XcdZipApi.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

// SplitFields cuts at the first two commas only and trims nothing, so spaces and semicolons stay
// in the fields; GetField counts fields from 1, so 2 gives the caption and 0 or 4 give an empty
// string.
TEST(WizardUtils, SplitFieldsCutsAtTheFirstTwoCommas) {
  struct Case {
    const char* entry;
    const char* f1;
    const char* f2;
    const char* f3;
  } cases[] = {
      {"ovqwk32", "ovqwk32", "", ""},
      {"ovqwk32,OvrikQWK Mail Reader", "ovqwk32", "OvrikQWK Mail Reader", ""},
      {"a,b,c", "a", "b", "c"},
      {"a,b,c,d;e", "a", "b", "c,d;e"},  // the rest stays in the third field
      {",caption,", "", "caption", ""},
      {"x; y ,  z ", "x; y ", "  z ", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const SetupFields fields = SplitFields(c.entry);
    EXPECT_EQ(fields.field[0], c.f1);
    EXPECT_EQ(fields.field[1], c.f2);
    EXPECT_EQ(fields.field[2], c.f3);
    EXPECT_EQ(GetField(c.entry, 2), c.f2);
  }
  EXPECT_EQ(GetField("a,b,c", 0), "");
  EXPECT_EQ(GetField("a,b,c", 4), "");
  // CommaPos and BackslashPos give the 1-based position of the first mark, so "ab,c" gives 3, and
  // 0 when there is none.
  EXPECT_EQ(CommaPos("ab,c"), 3u);
  EXPECT_EQ(CommaPos("abc"), 0u);
  EXPECT_EQ(BackslashPos("C:\\x"), 3u);
}

TEST(WizardUtils, NumbersForThePages) {
  struct Case {
    const char* digits;
    const char* formatted;
  } cases[] = {{"", ""},           {"0", "0"},
               {"999", "999"},     {"1234", "1,234"},
               {"123456", "123,456"}, {"1234567", "1,234,567"},
               {"123456789", "123,456,789"}, {"1234567890", "1234,567,890"}};
  // FormatThousands puts at most two commas, before the last two groups of three digits, and
  // leaves anything longer together, so 1234567890 becomes 1234,567,890.
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(std::string(c.digits)), c.formatted);
  EXPECT_EQ(FormatThousands(int64_t{20480}), "20,480");

  // ProgressPercent rounds down, so 1 of 3 is 33, and a total of 0 gives 0 rather than dividing by
  // zero.
  EXPECT_EQ(ProgressPercent(1, 3), 33);
  EXPECT_EQ(ProgressPercent(5, 0), 0);
  EXPECT_EQ(ProgressPercent(3, 3), 100);
  EXPECT_EQ(ProgressPercent(int64_t{3} << 40, int64_t{4} << 40), 75);  // beyond 32 bits
}

TEST(WizardUtils, ShortenPathKeepsTheRootAndTheLastFolders) {
  struct Case {
    const char* path;
    std::size_t limit;
    const char* shortened;
  } cases[] = {
      {"/home/ann/OvrikQWK", 35, "/home/ann/OvrikQWK"},
      {"/home/ann/programs/mail/readers/OvrikQWK", 35, "/.../programs/mail/readers/OvrikQWK"},
      {"/home/ann/programs/mail/readers/OvrikQWK", 20, "/.../OvrikQWK"},
      {"C:\\Program Files\\Halvorn\\Mail\\OvrikQWK", 25, "C:\\...\\Mail\\OvrikQWK"},
      // A last folder longer than the limit is kept whole.
      {"/home/ann/a-very-long-folder-name-for-the-reader", 20,
       "/.../a-very-long-folder-name-for-the-reader"},
  };
  // ShortenPath keeps the root, then ... and as many last folders as fit the limit; with 35, /.../
  // plus programs/mail/readers/OvrikQWK makes exactly 35 characters and adding ann/ would make 39,
  // while with 20 adding readers/ would make 21.
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, c.limit), c.shortened) << c.path;
}

TEST(WizardUtils, EmptyWorkDirDeletesTheFilesOnly) {
  const auto dir = test::tempDir() / "work";
  test::writeFileBytes(dir / "logo.png", "x");
  test::writeFileBytes(dir / "readme.txt", "y");
  std::filesystem::create_directories(dir / "sub");
  EXPECT_TRUE(EmptyWorkDir(dir.string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "logo.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "readme.txt"));
  // A folder that does not exist also counts as success.
  EXPECT_TRUE(EmptyWorkDir((test::tempDir() / "missing").string()));
}

// ReportZipResult returns 0 for 0 and negative codes, 1 for the codes that show no box or only the
// skipped-files note, and 2 for the rest, which include any unknown code such as 999.
TEST(ZipResult, EachCodeHasItsTextKindAndSeverity) {
  struct Case {
    int code;
    const char* text;  // "" when no box is shown
    MsgKind kind;
    int severity;
  } cases[] = {
      {0, "", MsgKind::Error, 0},
      {-3, "", MsgKind::Error, 0},
      {XCD_NO_MATCH, "", MsgKind::Error, 1},
      {XCD_NOTHING_CHANGED, "", MsgKind::Error, 1},
      {XCD_BAD_ARGUMENTS, "", MsgKind::Error, 1},
      {XCD_FILES_SKIPPED, "Some files were skipped while extracting .", MsgKind::Information, 1},
      {XCD_ARCHIVE_NOT_FOUND, "Could not find required file \"KVBWIZ.LIB\" for Prod setup.",
       MsgKind::Error, 2},
      {XCD_ARCHIVE_CORRUPT, "Required file \"KVBWIZ.lib is corrupted.", MsgKind::Error, 2},
      {XCD_ENTRY_CORRUPT, "Required file \"KVBWIZ.lib is corrupted.", MsgKind::Error, 2},
      {XCD_OUT_OF_MEMORY, "Ran out of memory while extracting .", MsgKind::Error, 2},
      {XCD_DISK_FULL, "Disk full while extracting .", MsgKind::Error, 2},
      {XCD_BUSY, "Another application is currently performing a similar task. Wait until the "
                 "other application has completed its operation.",
       MsgKind::Error, 2},
      {XCD_ABORTED, "The extracting  operation was aborted.", MsgKind::Information, 2},
      {XCD_TEST_FAILED, "Test failed - Errors in the \"KVBWIZ.LIB\".", MsgKind::Error, 2},
      {XCD_NOTHING_TESTED, "No files ended up being tested in the archive.", MsgKind::Error, 2},
      {XCD_LIBRARY_MISSING, "The XCDUNZ32.DLL file could not be found.\n\nSetup requires this "
                            "file to be in the same directory",
       MsgKind::Error, 2},
      {XCD_TEMP_FILE_ERROR, "Problem with the temporary file.", MsgKind::Error, 2},
      {XCD_REMOVE_PARENT, "Attempt to remove parent directory.", MsgKind::Error, 2},
      {XCD_DUPLICATE_NAMES, "Names repeated in archive after discarding pathnames.", MsgKind::Error, 2},
      {XCD_FILE_ACCESS, "Could not access a required file while extracting  the specified files.",
       MsgKind::Error, 2},
      {XCD_MULTIDISK_ARCHIVE, "Attempt to work with a multiple-disk setup, but not in multidisk mode.",
       MsgKind::Error, 2},
      {XCD_REFUSED_MULTIDISK, "An unknown error occured while extracting  the specified files.",
       MsgKind::Error, 2},
      {999, "An unknown error occured while extracting  the specified files.", MsgKind::Error, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    test::messages().clear();
    // A box is expected only for codes with a text, and each shown box has just an Ok button.
    if (*c.text) test::messages().expect(MsgResult::Ok);
    // The action words and product name are put into the texts, so "extracting " with its trailing
    // space leaves two spaces before "operation" and "the specified files".
    EXPECT_EQ(ReportZipResult(c.code, "extracting ", "Prod"), c.severity);
    ASSERT_EQ(test::messages().shown().size(), *c.text ? 1u : 0u);
    if (*c.text) {
      EXPECT_EQ(test::messages().shown()[0].text, c.text);
      // Of the codes here, only skipped files and an aborted run show an information box; the rest
      // are errors.
      EXPECT_EQ(test::messages().shown()[0].kind, c.kind);
      EXPECT_EQ(test::messages().shown()[0].buttons, MsgButtons::Ok);
    }
  }
}

}  // namespace
}  // namespace ov
