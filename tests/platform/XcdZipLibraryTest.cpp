// Inside the zip library: masks, the entry-name check and the reading of
// the argument vectors.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/xcdzip/XcdArgs.h"
#include "platform/xcdzip/XcdMask.h"
#include "platform/xcdzip/XcdSafeFiles.h"

namespace xcd {
namespace {

// Masks follow DOS rules and ignore case: "*.*" matches a name without a dot such as "README",
// "abc.*" matches "abc" but not "abcd", "?" stands for exactly one character so "read?e" rejects
// "READE", and "*.dat" also matches a name with a folder part.
TEST(XcdMask, MatchesWithoutRegardToCaseAndDosStyle) {
  // 200 'a' and no 'b', so the mask ending in 'b' can never match; with eight stars it must still
  // come out false.
  const std::string manyA(200, 'a');
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.dat", "MESSAGES.DAT", true},  {"*.DAT", "messages.dat", true},
      {"*.dat", "sub/x.dat", true},     {"*.ndx", "000.ndx.bak", false},
      {"*.*", "README", true},          {"*.*", "a.b.c", true},
      {"read?e", "README", true},       {"read?e", "READE", false},
      {"abc.*", "abc", true},           {"abc.*", "abcd", false},
      {"control.dat", "CONTROL.DAT", true}, {"", "", true},
      {"", "a", false},                 {"*", "", true},
      {">x", ">X", true},               {"*a*a*a*a*a*a*a*a*b", manyA.c_str(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
}

TEST(XcdMask, SelectionTakesMasksInclusionsAndExclusions) {
  // Masks *.txt and *.dat, no inclusions, exclusion secret*, last field true: a name must match a
  // mask and must not match an exclusion, so "SECRET.txt" is refused although it matches *.txt.
  MaskSet set{{"*.txt", "*.dat"}, {}, {"secret*"}, true};
  EXPECT_TRUE(set.selects("a.TXT"));
  EXPECT_FALSE(set.selects("SECRET.txt"));
  EXPECT_FALSE(set.selects("a.bin"));
  // Once inclusions are set, a name must also match one of them: "b.txt" passes *.txt but not
  // "a*".
  set.includes = {"a*"};
  EXPECT_FALSE(set.selects("b.txt"));
  // With no masks at all the last field alone decides: true selects every name, false none.
  EXPECT_TRUE((MaskSet{{}, {}, {}, true}.selects("anything")));
  EXPECT_FALSE((MaskSet{{}, {}, {}, false}.selects("anything")));
}

TEST(XcdSafeFiles, EntryNamesThatLeaveTheFolderAreRefused) {
  // Refused: empty names, absolute paths with either slash, any ".." component, drive letters with
  // or without a slash, control characters, and names that leave nothing ("./", "/").
  for (const char* bad : {"", "/abs", "\\abs", "../x", "a/../../b", "a/..", "..\\x", "a\\..\\..\\b",
                          "C:/x", "c:x", "tab\there", "./", "/", "bell\x07"}) {
    EXPECT_FALSE(CheckEntryName(bad).has_value()) << bad;
  }
  // Accepted names split into folders and a file name: backslashes count as separators, "." and
  // empty components drop out, a trailing separator leaves an empty file name, and ".." matters
  // only as a whole component, so "a..b/..c" is kept.
  struct Good {
    const char* name;
    std::vector<std::string> folders;
    const char* file;
  } goods[] = {
      {"a.txt", {}, "a.txt"},
      {"sub/a.txt", {"sub"}, "a.txt"},
      {"SUB\\A.TXT", {"SUB"}, "A.TXT"},
      {"./x//y/./z", {"x", "y"}, "z"},
      {"dir/", {"dir"}, ""},
      {"a..b/..c", {"a..b"}, "..c"},
  };
  for (const auto& good : goods) {
    auto path = CheckEntryName(good.name);
    ASSERT_TRUE(path.has_value()) << good.name;
    EXPECT_EQ(path->folders, good.folders) << good.name;
    EXPECT_EQ(path->fileName, good.file) << good.name;
  }
}

TEST(XcdArgs, ZipVectorsAreRead) {
  // The first element is the password, then flags, then the archive and its files; "-n" takes a
  // semicolon list and adds a missing leading dot ("lzh" becomes ".lzh"), "-t" takes an MMDDYY
  // date, and "-x" takes every word after it.
  auto request = ParseZipArgs({"pw", "-u", "-e", "-9", "-m", "-S", "-D", "-$", "-r", "-j", "-g", "-b",
                               "/tmp", "-n", ".ZIP;lzh", "-!", "-&", "-t", "010180", "a.zip", "x",
                               "y", "-i", "i1", "-x", "e1", "e2"});
  ASSERT_TRUE(request);
  EXPECT_EQ(request->password, "pw");
  EXPECT_EQ(request->mode, ZipMode::Update);
  EXPECT_TRUE(request->encrypt && request->moveFiles && request->includeHidden && request->recurse);
  EXPECT_EQ(request->level, 9);
  EXPECT_EQ(request->tempDir, "/tmp");
  EXPECT_EQ(request->storedExtensions, (std::vector<std::string>{".ZIP", ".lzh"}));
  EXPECT_EQ(request->archive, "a.zip");
  EXPECT_EQ(request->files, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(request->includes, std::vector<std::string>{"i1"});
  EXPECT_EQ(request->excludes, (std::vector<std::string>{"e1", "e2"}));
  // The date field holds whatever ParseMmDdYy gives for the same text, so the two parsers agree.
  EXPECT_EQ(request->notBefore, ParseMmDdYy("010180"));

  auto remove = ParseZipArgs({"", "-d", "a.zip", "*.txt"});
  ASSERT_TRUE(remove);
  EXPECT_EQ(remove->mode, ZipMode::Delete);

  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{}, {""}, {"", "-6"}, {"", "-b"}, {"", "-t", "133180", "a.zip"},
                                             {"", "-e", "a.zip"}}) {
    EXPECT_FALSE(ParseZipArgs(bad).has_value()) << bad.size();
  }
}

TEST(XcdArgs, UnzipVectorsAreRead) {
  // "-f" freshens, "-n" sets overwrite to Never, masks after the archive keep a leading ">"
  // unchanged, "-x" takes the next word as exclusion and "-d" names the output folder.
  auto request = ParseUnzipArgs({"", "-f", "-j", "-!", "-n", "a.zip", "m1", ">m2", "-x", "e", "-d", "/out"});
  ASSERT_TRUE(request);
  EXPECT_EQ(request->mode, UnzipMode::Freshen);
  EXPECT_TRUE(request->junkPaths && request->multidisk);
  EXPECT_EQ(request->overwrite, OverwriteMode::Never);
  EXPECT_EQ(request->masks, (std::vector<std::string>{"m1", ">m2"}));
  EXPECT_EQ(request->excludes, std::vector<std::string>{"e"});
  EXPECT_EQ(request->folder, "/out");

  // "-v" lists the archive; with no masks or folder given both stay empty.
  auto list = ParseUnzipArgs({"pw", "-v", "a.zip"});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->mode, UnzipMode::List);
  EXPECT_TRUE(list->masks.empty());
  EXPECT_TRUE(list->folder.empty());

  // "-M" takes a semicolon list of masks, and the empty item between ";;" is dropped, leaving two.
  auto memory = ParseUnzipArgs({"", "-L", "-M", "*.ndx;;*.id", "a.zip", "*.*"});
  ASSERT_TRUE(memory);
  EXPECT_TRUE(memory->lowerCaseNames);
  EXPECT_EQ(memory->memoryMasks, (std::vector<std::string>{"*.ndx", "*.id"}));
  EXPECT_EQ(memory->masks, std::vector<std::string>{"*.*"});

  // Refused: a password alone, "-o" with no archive, "-M" with no list after it, and "-d" with a
  // folder but no archive.
  EXPECT_FALSE(ParseUnzipArgs({""}).has_value());
  EXPECT_FALSE(ParseUnzipArgs({"", "-o"}).has_value());
  EXPECT_FALSE(ParseUnzipArgs({"", "-M"}).has_value());
  EXPECT_FALSE(ParseUnzipArgs({"", "-d", "/out"}).has_value());
}

}  // namespace
}  // namespace xcd
