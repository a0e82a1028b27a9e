/*
 * Checks the small helpers: the name filters for file names and board ids, trailing-separator
 * handling and folder existence for paths, and typed reads and writes of configuration values with
 * their defaults and failures.
 */
#include <gtest/gtest.h>

#include "components/NameSanitizer.h"
#include "components/PathHelpers.h"
#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

TEST(NameSanitizer, RefusesEverythingThatIsNotOnePlainName) {
  // Names are refused if they contain a separator, are dot-only, have a drive colon, a wildcard or
  // a control character, or start with an angle bracket. Inner dots and angle brackets, leading
  // dots, spaces and high bytes pass unchanged.
  for (const char* bad : {"../x", "/abs", "a/../../b", "..", ".", "", "a\\b", "c:evil", "*.*",
                          "fil?.txt", "tab\tname", "<x.txt", ">x.txt"}) {
    EXPECT_FALSE(SafeFileName(bad).has_value()) << bad;
  }
  for (const char* good :
       {"README.TXT", "photo 1.gif", "a..b", ".hidden", "\xE9t\xE9.zip", "x<y>.txt"}) {
    EXPECT_EQ(SafeFileName(good), std::optional<std::string>(good)) << good;
  }
}

// Besides letters and digits, dashes and underscores pass, while dots, spaces and separators do
// not.
TEST(NameSanitizer, BoardIdsAreLettersDigitsAndDashes) {
  EXPECT_EQ(SafeBoardId("STARBASE"), std::optional<std::string>("STARBASE"));
  EXPECT_EQ(SafeBoardId("my-bbs_2"), std::optional<std::string>("my-bbs_2"));
  for (const char* bad : {"", "A/B", "..", "A B", "A\\B", "A.B"})
    EXPECT_FALSE(SafeBoardId(bad).has_value()) << bad;
}

TEST(PathHelpers, TrailingSeparators) {
  struct Case {
    const char* path;
    const char* added;
    const char* removed;
  } cases[] = {
      {"", "", ""},
      {"C:", "C:/", "C:"},
      {"C:\\", "C:\\", "C:\\"},
      {"\\", "\\", "\\"},
      {"/", "/", "/"},
      {"/home/user/", "/home/user/", "/home/user"},
      {"/home/user//", "/home/user//", "/home/user/"},
      {"/home/user", "/home/user/", "/home/user"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddTrailingBackslash(c.path), c.added) << c.path;
    EXPECT_EQ(RemoveTrailingBackslash(c.path), c.removed) << c.path;
  }
  EXPECT_TRUE(FolderExists(test::tempDir().string()));
  EXPECT_FALSE(FolderExists((test::tempDir() / "none").string()));
}

TEST(RegHelpers, ValuesRoundTripAndDefaultsApplyWhenMissing) {
  // Reading a missing value gives the default and creates the key. Strings come back cut to 255
  // characters, value names match without regard to case, and reading a string as a bool throws.
  const std::string key = kConfigKey + "\\User";
  EXPECT_EQ(ReadRegInteger(RegRoot::LocalMachine, key, "Width", 640), 640);
  Registry reg;
  EXPECT_TRUE(reg.keyExists(key));  // reading creates the key
  EXPECT_TRUE(WriteRegInteger(RegRoot::LocalMachine, key, "Width", 800));
  EXPECT_TRUE(WriteRegString(RegRoot::LocalMachine, key, "Name", std::string(300, 'x')));
  EXPECT_TRUE(WriteRegBool(RegRoot::LocalMachine, key, "Auto", true));
  EXPECT_EQ(ReadRegInteger(RegRoot::LocalMachine, key, "Width", 0), 800);
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, key, "Name", "").size(), 255u);
  EXPECT_TRUE(ReadRegBool(RegRoot::LocalMachine, key, "auto", false));
  EXPECT_THROW(ReadRegBool(RegRoot::LocalMachine, key, "Name", false), ERegistryException);
}

TEST(RegHelpers, AWriteThatFailsSaysSo) {
  test::writeFileBytes(test::tempDir() / "blocker", "");
  // OVQWK_REGISTRY points the store beneath a plain file, so the store cannot be written. Writes
  // answer false and reads fall back to the default.
  setenv("OVQWK_REGISTRY", (test::tempDir() / "blocker" / "reg.json").c_str(), 1);
  EXPECT_FALSE(WriteRegString(RegRoot::LocalMachine, kMainKey, "Status", "x"));
  EXPECT_FALSE(WriteRegBool(RegRoot::LocalMachine, kMainKey, "Status", true));
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, kMainKey, "Status", "dflt"), "dflt");
}

}  // namespace
}  // namespace ov
