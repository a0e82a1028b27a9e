#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

const std::string kKey = "SOFTWARE\\Maker\\Product\\Config";

TEST(Registry, EveryValueTypeRoundTripsThroughAFreshObject) {
  {
    Registry reg;
    ASSERT_TRUE(reg.openKey(kKey, true));
    EXPECT_TRUE(reg.writeString("Name", "Sysop \xC3\xA9t\xC3\xA9"));
    EXPECT_TRUE(reg.writeInteger("Size", -42));
    EXPECT_TRUE(reg.writeBool("Auto", true));
    EXPECT_TRUE(reg.writeBinaryData("Blob", {0x00, 0xFF, 0x10}));
  }
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, false));
  EXPECT_EQ(reg.readString("Name"), "Sysop \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(reg.readInteger("Size"), -42);
  EXPECT_TRUE(reg.readBool("Auto"));
  EXPECT_EQ(reg.readBinaryData("Blob"), (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
  EXPECT_EQ(reg.getDataType("Auto"), RegDataType::Integer);  // Booleans are stored as 0/1
}

TEST(Registry, KeyAndValueNamesIgnoreCase) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, true));
  ASSERT_TRUE(reg.writeString("Max Line Length", "72"));
  ASSERT_TRUE(reg.openKey("software\\MAKER\\product\\config", false));
  EXPECT_TRUE(reg.valueExists("MAX LINE LENGTH"));
  EXPECT_TRUE(reg.writeString("max line length", "80"));
  EXPECT_EQ(reg.readString("Max Line Length"), "80");
  EXPECT_EQ(reg.getValueNames(), std::vector<std::string>{"Max Line Length"});
}

TEST(Registry, ReadingAnotherTypeThrowsAndMissingKeysAreNotCreatedWithoutLeave) {
  Registry reg;
  EXPECT_FALSE(reg.openKey(kKey, false));
  ASSERT_TRUE(reg.openKey(kKey, true));
  ASSERT_TRUE(reg.writeString("Top", "high"));
  try {
    reg.readInteger("Top");
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'Top'");
  }
  EXPECT_EQ(reg.readInteger("Missing"), 0);
  EXPECT_TRUE(reg.keyExists("SOFTWARE\\Maker"));  // parents come with a created key
}

TEST(Registry, DeleteKeyRemovesEverythingBelowIt) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey + "\\Viewer\\Font", true));
  ASSERT_TRUE(reg.writeInteger("Size", 10));
  ASSERT_TRUE(reg.openKey(kKey, false));
  EXPECT_EQ(reg.getKeyNames(), std::vector<std::string>{"Viewer"});
  EXPECT_TRUE(reg.deleteKey(kKey + "\\Viewer"));
  EXPECT_FALSE(reg.keyExists(kKey + "\\Viewer\\Font"));
  EXPECT_TRUE(reg.keyExists(kKey));
}

TEST(Registry, AWriteThatCannotBeSavedReportsFailure) {
  test::writeFileBytes(test::tempDir() / "no-such-folder-file", "");
  // The store's folder is a file here, so nothing can be saved beside it.
  Registry blocked((test::tempDir() / "no-such-folder-file" / "registry.json").string());
  EXPECT_FALSE(blocked.openKey(kKey, true));
  EXPECT_FALSE(blocked.writeString("Name", "x"));
}

// "P1V39": the 40th value the second process writes.
std::string ValueWritten(int process, int value) {
  std::string name = "P";
  name += std::to_string(process);
  name += 'V';
  name += std::to_string(value);
  return name;
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 40;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      Registry reg;
      bool ok = reg.openKey(kKey, true);
      for (int i = 0; i < kValues && ok; ++i)
        ok = reg.writeInteger(ValueWritten(child, i), i);
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, false));
  EXPECT_EQ(reg.getValueNames().size(), 2u * kValues);
  EXPECT_EQ(reg.readInteger(ValueWritten(1, kValues - 1)), kValues - 1);
}

// Each read parses the store only when its bytes changed, but reads them
// every time: a value another process wrote is seen at the next read.
TEST(Registry, AValueAnotherProcessWroteIsSeenAtTheNextRead) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, true));
  ASSERT_TRUE(reg.writeString("Name", "JOHN"));
  EXPECT_EQ(reg.readString("Name"), "JOHN");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Registry other;
    _exit(other.openKey(kKey, false) && other.writeString("Name", "JANE") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(reg.readString("Name"), "JANE");
}

// Loading or saving all settings is one reading and one save of the store:
// inside a batch every read sees the batch's writes, the file changes only
// when the batch ends, and a save that fails is reported by commit.
TEST(Registry, ABatchReadsOnceAndSavesAtItsEnd) {
  const std::filesystem::path file = Registry::defaultFilePath();
  {
    RegistryBatch batch;
    Registry writer;
    ASSERT_TRUE(writer.openKey(kKey, true));
    ASSERT_TRUE(writer.writeInteger("Width", 640));
    Registry reader;
    ASSERT_TRUE(reader.openKey(kKey, false));
    EXPECT_EQ(reader.readInteger("Width"), 640);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing saved before the batch ends";
    RegistryBatch joined;  // a batch inside joins the one in force
    ASSERT_TRUE(writer.writeString("Name", "JANE"));
  }
  Registry after;
  ASSERT_TRUE(after.openKey(kKey, false));
  EXPECT_EQ(after.readInteger("Width"), 640);
  EXPECT_EQ(after.readString("Name"), "JANE");

  test::writeFileBytes(test::tempDir() / "blocked", "");
  const std::string blocked = (test::tempDir() / "blocked" / "registry.json").string();
  RegistryBatch failing(blocked);
  Registry reg(blocked);
  EXPECT_TRUE(reg.openKey(kKey, true)) << "kept for the batch's save";
  EXPECT_FALSE(failing.commit());
}

}  // namespace
}  // namespace ov
