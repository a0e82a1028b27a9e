// The profile file class: what a read finds in files written by hand or by
// other programs, and the exact bytes a change writes back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

// Every call overwrites the same test.inf in the temporary folder and returns its path.
std::string Write(const std::string& bytes) {
  const auto path = test::tempDir() / "test.inf";
  test::writeFileBytes(path, bytes);
  return path.string();
}

TEST(IniFile, ReadsValuesAsWrittenWhateverTheCase) {
  // The text mixes CR LF, LF and lone CR line ends. It also has a key before any section, blanks
  // around a section name and a key, and a commented key. There is a repeated key in other case, a
  // second section whose name differs only in case, and numbers that cannot be read.
  const IniFile ini(Write(
      "; comment line\r\n"
      "orphan=before any section\r\n"
      "[Boot]\r\n"
      "License=1\r\n"
      "  ReadMe = 0\r\n"
      "\r\n"
      "[ InstallFiles ]\n"
      "File0=ovqwk32,OvrikQWK Mail Reader,unused\n"
      "File1= spaced , value ; not a comment  \r"
      "File2=\r\n"
      ";File3=commented out\r\n"
      "file0=second of the name\r\n"
      "[installfiles]\r\n"
      "File9=second section of the name\r\n"
      "[Product]\r\n"
      "Name=\"Quoted\"=kept\r\n"
      "Count= 42 \r\n"
      "Bad=4x\r\n"
      "Huge=99999999999\r\n"
      "Negative=-7"));
  ASSERT_TRUE(ini.Loaded());
  // A nullptr value means the key must be absent: ValueExists is false and ReadString gives the
  // default.
  struct Case {
    const char* section;
    const char* key;
    const char* value;  // nullptr: missing
  } cases[] = {
      {"boot", "LICENSE", "1"},
      {"Boot", "readme", " 0"},  // blanks after "=" are the value's
      {"InstallFiles", "File0", "ovqwk32,OvrikQWK Mail Reader,unused"},
      {"INSTALLFILES", "file1", " spaced , value ; not a comment  "},
      {"InstallFiles", "File2", ""},
      {"InstallFiles", "File3", nullptr},
      {"InstallFiles", "File9", nullptr},  // only the first section of a name is read
      {"Product", "Name", "\"Quoted\"=kept"},
      {"Boot", "orphan", nullptr},
      {"Nowhere", "License", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.value != nullptr);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value ? c.value : "<default>");
  }
  // Blanks around 42 are allowed. "4x" and "99999999999" are not read as numbers and give the
  // default. A minus sign is kept.
  EXPECT_EQ(ini.ReadInteger("Product", "Count", -1), 42);
  EXPECT_EQ(ini.ReadInteger("Product", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Product", "Huge", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Product", "Negative", 0), -7);
  // "1" reads true and " 0" false. A missing key gives the default.
  EXPECT_TRUE(ini.ReadBool("Boot", "License", false));
  EXPECT_FALSE(ini.ReadBool("Boot", "ReadMe", true));
  EXPECT_TRUE(ini.ReadBool("Boot", "Missing", true));
  // ReadSections gives each name once, trimmed and as first written, so the later "[installfiles]"
  // adds nothing. ReadSection lists the keys of that first section only, without the commented
  // File3 or the repeated file0.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Boot", "InstallFiles", "Product"}));
  EXPECT_EQ(ini.ReadSection("installfiles"), (std::vector<std::string>{"File0", "File1", "File2"}));
}

// Keys and sections match whatever the case, and an existing key keeps its spelling. A value is
// cut at its first line break. A new section is added at the end after a blank line. Every line
// end is written as CR LF.
TEST(IniFile, ChangesKeepEveryOtherLineAndWriteCrLf) {
  IniFile ini(Write("; address book\n[Book]\nAlex=alex@example.org, 1:2/3\n\n[Other]\nX=1\n"));
  ini.WriteString("BOOK", "alex", "new, value; kept ");  // keeps the written key's spelling
  ini.WriteString("Book", "Sam", "sam\r\nInjected=1");   // one line only
  ini.WriteInteger("New Section", "Count", 3);
  ini.WriteBool("Other", "Y", true);
  ini.DeleteKey("other", "x");
  EXPECT_EQ(ini.Text(),
            "; address book\r\n"
            "[Book]\r\n"
            "Alex=new, value; kept \r\n"
            "Sam=sam\r\n"
            "\r\n"
            "[Other]\r\n"
            "Y=1\r\n"
            "\r\n"
            "[New Section]\r\n"
            "Count=3\r\n");
  // The saved file holds exactly Text(). A fresh read of it finds Sam in any case of section and
  // key.
  ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString();
  EXPECT_EQ(test::readFileBytes(ini.FileName()), ini.Text());
  EXPECT_EQ(IniFile(ini.FileName()).ReadString("book", "SAM", ""), "sam");

  // Erasing a section removes its header and its keys; the other sections keep their order.
  ini.EraseSection("book");
  EXPECT_FALSE(ini.SectionExists("Book"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Other", "New Section"}));
}

// For a file that does not exist, Loaded is false and reads give defaults. The first section
// starts the text with no blank line before it, and an empty value is written as "Key=".
TEST(IniFile, ANewFileStartsWithItsFirstSection) {
  IniFile ini((test::tempDir() / "new.inf").string());
  EXPECT_FALSE(ini.Loaded());
  EXPECT_EQ(ini.ReadString("Product", "Name", "none"), "none");
  ini.WriteString("Product", "Name", "OvrikQWK");
  ini.WriteString("Remove", "Group Name", "");
  EXPECT_EQ(ini.Text(), "[Product]\r\nName=OvrikQWK\r\n\r\n[Remove]\r\nGroup Name=\r\n");
}

// After the save the file still has mode 0640 and new contents. test.inf is the only entry in the
// folder, so no other file is left there.
TEST(IniFile, SavingReplacesTheFileWholeAndKeepsItsRights) {
  const std::string path = Write("[A]\r\nB=old\r\n");
  ::chmod(path.c_str(), 0640);
  IniFile ini(path);
  ini.WriteString("A", "B", "new");
  ASSERT_TRUE(ini.UpdateFile());
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(test::readFileBytes(path), "[A]\r\nB=new\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(test::tempDir()))
    EXPECT_EQ(entry.path().filename(), "test.inf") << "left behind";

  // A folder where the file should be: nothing read, and the save fails.
  std::filesystem::create_directories(test::tempDir() / "folder.inf");
  // A folder in the file's place cannot be read. The error is "Could not read" plus the name, and
  // saving fails.
  IniFile folder((test::tempDir() / "folder.inf").string());
  EXPECT_FALSE(folder.Loaded());
  EXPECT_EQ(folder.ErrorString(), "Could not read " + folder.FileName());
  EXPECT_FALSE(folder.UpdateFile());

  // A folder that cannot hold the file: the old file stays, the error names it.
  IniFile blocked((test::tempDir() / "test.inf" / "inside.inf").string());
  blocked.WriteString("A", "B", "x");
  EXPECT_FALSE(blocked.UpdateFile());
  EXPECT_NE(blocked.ErrorString().find("inside.inf"), std::string::npos);
  EXPECT_EQ(test::readFileBytes(path), "[A]\r\nB=new\r\n");
}

}  // namespace
}  // namespace ov
