// The installer's engine: setup.inf, the private work folder, setup.lib,
// the running check, update detection, listing install.lib and making the
// destination.
#include <sys/stat.h>

#include <QDir>

#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "installer/SetupEngine.h"
#include "platform/IniFile.h"
#include "tests/installer/InstallerFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

using SetupEngineTest = InstallerTest;

// A semicolon inside a value is kept as text, and File3 is never read because File2 is missing.
TEST_F(SetupEngineTest, SetupInfIsReadWithItsCommasAndSemicolons) {
  WriteSetupInf("License=1\r\nReadMe=0\r\nLogo=1\r\nSplash=1\r\nBackground=0\r\n",
                "[SystemFiles]\r\nFile0=a.so\r\nFile1=b.so ; kept\r\nFile3=after a gap\r\n"
                "[LocalKey]\r\nKey0=k\r\n");
  SetupEngine engine(folders);
  EXPECT_EQ(engine.Inf.Name, kDefaultProductName);  // until setup.inf is read
  ASSERT_TRUE(engine.ReadSetupInf());
  const SetupInf& inf = engine.Inf;
  // Only the flags set to 1 count: License, Logo and Splash, not ReadMe or Background.
  EXPECT_EQ(inf.BootFlags, unsigned{kBootLicense | kBootLogo | kBootSplash});
  EXPECT_EQ(inf.Name, "OvrikQWK");
  EXPECT_EQ(inf.MainExeName(), "ovqwk32");
  // Entries are kept whole, commas and semicolons included.
  EXPECT_EQ(inf.InstallFiles, (std::vector<std::string>{"ovqwk32,OvrikQWK Mail Reader", "OVQWK32.HLP",
                                                         "history.txt,History; what changed,unused"}));
  EXPECT_EQ(inf.SystemFiles, (std::vector<std::string>{"a.so", "b.so ; kept"}));  // stops at File2
  EXPECT_EQ(inf.LocalKey, std::vector<std::string>{"k"});
  EXPECT_EQ(engine.DestDir, destDir().string());
  EXPECT_EQ(engine.ProgGroup, "Mail Tools");

  // At most 31 entries: File0 to File30.
  IniFile ini(installerFile("setup.inf").string());
  // Forty entries with no gap leave only the limit to stop the reading, and the new list replaces
  // the old one.
  for (int i = 0; i < 40; ++i) ini.WriteString("SystemFiles", "File" + std::to_string(i), "f");
  ASSERT_TRUE(ini.UpdateFile());
  ASSERT_TRUE(engine.ReadSetupInf());
  EXPECT_EQ(engine.Inf.SystemFiles.size(), 31u);
}

TEST_F(SetupEngineTest, AMissingSetupInfSaysSo) {
  SetupEngine engine(folders);
  // The expected box is answered with Ok; the call fails and the box is an error.
  messages().expect(MsgResult::Ok, "Required file \"setup.inf\" not found");
  EXPECT_FALSE(engine.ReadSetupInf());
  EXPECT_EQ(messages().shown().at(0).kind, MsgKind::Error);
}

TEST_F(SetupEngineTest, HomeInTheDefaultDestinationIsTheUsersHome) {
  WriteSetupInf();
  IniFile ini(installerFile("setup.inf").string());
  // A leading ~ is replaced by the home folder as Qt reports it, which is why the expected path is
  // built from QDir::homePath.
  ini.WriteString("Product", "DestDir", "~/OvrikQWK");
  ASSERT_TRUE(ini.UpdateFile());
  SetupEngine engine(folders);
  ASSERT_TRUE(engine.ReadSetupInf());
  EXPECT_EQ(engine.DestDir, QDir::homePath().toStdString() + "/OvrikQWK");
}

TEST_F(SetupEngineTest, TheWorkFolderIsNewPrivateAndRemovedAtTheEnd) {
  // A folder of the old fixed name, and a link in its place, stay untouched.
  fs::create_directories(fs::path(folders.TempDir) / "kvbwiz.tmp");
  writeFileBytes(fs::path(folders.TempDir) / "kvbwiz.tmp" / "theirs", "x");
  WriteSetupLib({{"logo.png", "png"}, {"readme.txt", "Read me\r\n"}});
  std::string first;
  {
    SetupEngine engine(folders);
    ASSERT_TRUE(engine.CreateWorkDir());
    first = engine.SetupWorkDir;
    struct stat info {};
    // lstat does not follow links, so a symbolic link at this path would fail the directory check
    // below.
    ASSERT_EQ(::lstat(first.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the owner, the user running the test, may read, write or enter it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(folders.TempDir));

    engine.ExtractSetupLib();
    EXPECT_EQ(readFileBytes(engine.WorkFile("readme.txt")), "Read me\r\n");
    // A name that climbs out of the work folder with .. gives an empty path instead of a file
    // beside it.
    EXPECT_EQ(engine.WorkFile("../readme.txt"), "");

    // The name is not fixed: a second engine gets another folder, and removing it leaves the
    // first.
    SetupEngine second(folders);
    ASSERT_TRUE(second.CreateWorkDir());
    const std::string other = second.SetupWorkDir;
    EXPECT_NE(other, first);
    second.RemoveWorkDir();
    EXPECT_FALSE(fs::exists(other));

    engine.RemoveWorkDir();
    EXPECT_FALSE(fs::exists(first));
  }
  EXPECT_EQ(readFileBytes(fs::path(folders.TempDir) / "kvbwiz.tmp" / "theirs"), "x");

  // A TempDir that does not exist makes CreateWorkDir fail with a box.
  folders.TempDir = (tempDir() / "no such folder").string();
  SetupEngine broken(folders);
  messages().expect(MsgResult::Ok, "Error creating temporary directory");
  EXPECT_FALSE(broken.CreateWorkDir());
  broken.ExtractSetupLib();  // nothing to extract into: nothing happens
}

TEST_F(SetupEngineTest, ADamagedSetupLibIsReported) {
  // Bytes that are not a zip archive give the same text as XCD_ARCHIVE_CORRUPT.
  writeFileBytes(installerFile("setup.lib"), "not a zip archive");
  SetupEngine engine(folders);
  ASSERT_TRUE(engine.CreateWorkDir());
  messages().expect(MsgResult::Ok, "Required file \"KVBWIZ.lib is corrupted.");
  engine.ExtractSetupLib();
}

// Only a boolean true under kMainKey counts as running; a string value of the same name does not.
TEST_F(SetupEngineTest, TheRunningReaderStopsSetup) {
  SetupEngine engine(folders);
  EXPECT_FALSE(engine.ReaderIsRunning());
  Registry reg;
  EXPECT_FALSE(reg.keyExists(kMainKey));  // the check creates nothing
  ASSERT_TRUE(WriteRegBool(RegRoot::LocalMachine, kMainKey, kStatusValue, true));
  EXPECT_TRUE(engine.ReaderIsRunning());
  ASSERT_TRUE(WriteRegString(RegRoot::LocalMachine, kMainKey, kStatusValue, "text"));
  EXPECT_FALSE(engine.ReaderIsRunning());
}

// Update mode needs an uninstall entry whose display name is the product's and whose path holds
// the main program; each step here supplies one more of these, and install mode stays until all
// hold.
TEST_F(SetupEngineTest, AnEarlierInstallationIsUpdatedWhereItIs) {
  WriteSetupInf();
  SetupEngine engine(folders);
  ASSERT_TRUE(engine.ReadSetupInf());
  const fs::path earlier = tempDir() / "old place";
  const std::string key = UninstallKey("OvrikQWK");
  engine.DetectUpdate();
  EXPECT_EQ(engine.InstallMode, kInstallMode);
  EXPECT_FALSE(Registry().keyExists(key));

  WriteRegString(RegRoot::LocalMachine, key, kDisplayNameValue, "OvrikQWK");
  WriteRegString(RegRoot::LocalMachine, key, kPathValue, earlier.string());
  engine.DetectUpdate();  // the folder does not hold the program (any more)
  EXPECT_EQ(engine.InstallMode, kInstallMode);
  // In install mode DestDir keeps the value from setup.inf; only update mode moves it to the
  // earlier folder.
  EXPECT_EQ(engine.DestDir, destDir().string());

  writeFileBytes(earlier / "ovqwk32", "program");
  WriteRegString(RegRoot::LocalMachine, key, kDisplayNameValue, "Another product");
  engine.DetectUpdate();
  EXPECT_EQ(engine.InstallMode, kInstallMode);

  WriteRegString(RegRoot::LocalMachine, key, kDisplayNameValue, "OvrikQWK");
  engine.DetectUpdate();
  EXPECT_EQ(engine.InstallMode, kUpdateMode);
  EXPECT_EQ(engine.DestDir, earlier.string());
}

TEST_F(SetupEngineTest, ListingCountsTheEntriesOfInstallLib) {
  WriteSetupInf();
  SetupEngine engine(folders);
  messages().expect(MsgResult::Ok, "Required installation file INSTALL.LIB not found");
  EXPECT_FALSE(engine.ListInstallArchive());

  WriteInstallLib();
  ASSERT_TRUE(engine.ListInstallArchive());
  EXPECT_EQ(engine.FileCount, 5);
  // The fixture's archive has five entries whose sizes add up to 3050 bytes.
  EXPECT_EQ(engine.TotalSize, 22 + 17 + 3000 + 10 + 1);
  EXPECT_FALSE(engine.CountingEntries);
  ASSERT_TRUE(engine.ListInstallArchive());  // counted afresh
  EXPECT_EQ(engine.FileCount, 5);

  writeFileBytes(installerFile("install.lib"), "damaged");
  messages().expect(MsgResult::Ok, "A Error occurred while reading INSTALL.LIB");
  EXPECT_FALSE(engine.ListInstallArchive());
}

// MakeDestDir returns 0 when the folder is there or made, 1 for a path it refuses and 2 when
// making fails; a path starting with the installer's folder is refused even when .. leads out of
// it.
TEST_F(SetupEngineTest, MakeDestDirCreatesEveryLevelOrSaysWhy) {
  SetupEngine engine(folders);
  const fs::path deep = tempDir() / "a" / "b" / "c" / "d" / "e" / "f";
  writeFileBytes(tempDir() / "file", "");
  struct Case {
    std::string dest;
    int result;
    const char* message;  // nullptr: none
  } cases[] = {
      {"", 1, "You must enter a valid directory path"},
      {"relative/folder", 1, "You must enter a valid directory path"},
      {folders.InstallerDir, 1, "This temporary directory will be removed when installation is complete."},
      {folders.InstallerDir + "/", 1, "This temporary directory will be removed when installation is complete."},
      {folders.InstallerDir + "/../cdrom", 1, "This temporary directory will be removed when installation is complete."},
      {"/", 0, nullptr},
      {deep.string() + "/", 0, nullptr},
      {deep.string(), 0, nullptr},  // already there
      {(tempDir() / "file" / "below").string(), 2, "Cannot create directory. Please check syntax"},
  };
  // Each case starts with no boxes, so exactly one box shows when a text is given and none
  // otherwise; the cases share one engine, so the deep folder is already there for the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest);
    messages().clear();
    if (c.message) messages().expect(MsgResult::Ok, c.message);
    engine.DestDir = c.dest;
    EXPECT_EQ(engine.MakeDestDir(), c.result);
    EXPECT_EQ(messages().shown().size(), c.message ? 1u : 0u);
  }
  EXPECT_TRUE(fs::is_directory(deep));
  messages().clear();
  messages().expect(MsgResult::Ok);
  // Run again to check the whole text: the level that could not be made, here the plain file,
  // follows the message with no space, in a warning box.
  engine.DestDir = (tempDir() / "file" / "below").string();
  engine.MakeDestDir();
  EXPECT_EQ(messages().shown().at(0).text,
            "Cannot create directory. Please check syntax" + (tempDir() / "file").string());
  EXPECT_EQ(messages().shown().at(0).kind, MsgKind::Warning);
}

// Each subfolder comes before its parent, files are left out, and the group from setup.inf comes
// last although no such folder exists.
TEST_F(SetupEngineTest, ProgramGroupsListSubfoldersBeforeTheirFolder) {
  for (const char* dir : {"Accessories/Games", "Accessories/System", "Office"})
    fs::create_directories(fs::path(folders.ProgramsDir) / dir);
  writeFileBytes(fs::path(folders.ProgramsDir) / "an entry.desktop", "");
  WriteSetupInf();
  SetupEngine engine(folders);
  ASSERT_TRUE(engine.ReadSetupInf());
  engine.LoadProgramGroups();
  EXPECT_EQ(engine.ProgramGroups, (std::vector<std::string>{"Accessories/Games", "Accessories/System",
                                                           "Accessories", "Office", "Mail Tools"}));
}

}  // namespace
}  // namespace ov::test
