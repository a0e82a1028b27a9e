/*
 * Tests the helpers that delete, move and rename packet files with message boxes. Each test makes
 * files under the test folder, scripts the answer to any expected box, and then checks the return
 * value and what is left on disk. readOnlyFolder gives a folder in which writes fail, both for
 * normal users and for root.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "components/ShellFileHelpers.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// A folder no file can be written to or removed from. Root ignores file
// modes, so for root a kernel folder stands in.
fs::path readOnlyFolder() {
  if (geteuid() == 0) return "/proc/self";
  const fs::path dir = test::tempDir() / "readonly";
  fs::create_directories(dir);
  test::writeFileBytes(dir / "kept.txt", "kept");
  // Leaving only read and search permission lets the file be seen but not removed, and stops any
  // file being added.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  return dir;
}

fs::path makeFile(const std::string& name, const std::string& bytes = "packet bytes") {
  const fs::path path = test::tempDir() / name;
  test::writeFileBytes(path, bytes);
  return path;
}

TEST(ShellFileHelpers, DeleteAsksAndHonoursTheAnswer) {
  const fs::path file = makeFile("old.qwk");
  // The confirmation box names the file. Answering No keeps the file and returns false, and Yes
  // removes it.
  test::messages().expect(MsgResult::No, "old.qwk");
  EXPECT_FALSE(ShellDeleteFile(file.string()));
  EXPECT_TRUE(fs::exists(file));
  test::messages().expect(MsgResult::Yes, "old.qwk");
  EXPECT_TRUE(ShellDeleteFile(file.string()));
  EXPECT_FALSE(fs::exists(file));
}

TEST(ShellFileHelpers, DeleteOfAMissingFileAnswersFalseWithoutABox) {
  // A missing file gives false from both deletes without showing any box.
  EXPECT_FALSE(ShellDeleteFile((test::tempDir() / "none").string()));
  EXPECT_FALSE(ShellDeleteFileSilent((test::tempDir() / "none").string()));
  EXPECT_TRUE(test::messages().shown().empty());
}

TEST(ShellFileHelpers, SilentDeleteReportsARealFailure) {
  const fs::path folder = readOnlyFolder();
  // As root, the victim is a kernel status file, which cannot be removed, and the silent delete
  // still shows a Cannot delete box.
  const fs::path victim = geteuid() == 0 ? folder / "status" : folder / "kept.txt";
  test::messages().expect(MsgResult::Ok, "Cannot delete");
  EXPECT_FALSE(ShellDeleteFileSilent(victim.string()));
  EXPECT_TRUE(fs::exists(victim));
}

TEST(ShellFileHelpers, MoveIntoAFolder) {
  const fs::path file = makeFile("BOARD.QWK", "abc");
  const fs::path dest = test::tempDir() / "archive";
  fs::create_directories(dest);
  // The file keeps its name inside the destination folder.
  EXPECT_TRUE(ShellMoveFile(nullptr, "Moving mail packet", file.string(), false, false,
                            dest.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(test::readFileBytes(dest / "BOARD.QWK"), "abc");
}

TEST(ShellFileHelpers, MoveIntoAMissingFolderFailsAndKeepsTheFile) {
  const fs::path file = makeFile("BOARD.QWK", "abc");
  const fs::path dest = test::tempDir() / "no-such-folder";
  // A missing destination shows a box saying it does not exist and leaves the source in place, and
  // nothing is created at the destination path.
  test::messages().expect(MsgResult::Ok, "does not exist");
  EXPECT_FALSE(ShellMoveFile(nullptr, "Moving mail packet", file.string(), false, false,
                             dest.string()));
  EXPECT_EQ(test::readFileBytes(file), "abc");
  EXPECT_FALSE(fs::exists(dest));  // never a file named like the folder
}

TEST(ShellFileHelpers, MoveRefusesSilentlyOnlyWhenSourceAndFolderAreBothMissing) {
  // With both the source and the folder missing, the move fails without a box. A missing source
  // moved into an existing folder shows Cannot move.
  EXPECT_FALSE(ShellMoveFile(nullptr, "t", (test::tempDir() / "none").string(), false, false,
                             (test::tempDir() / "nowhere").string()));
  EXPECT_TRUE(test::messages().shown().empty());
  test::messages().expect(MsgResult::Ok, "Cannot move");
  EXPECT_FALSE(ShellMoveFile(nullptr, "t", (test::tempDir() / "none").string(), false, false,
                             test::tempDir().string()));
}

TEST(ShellFileHelpers, MoveIntoAFolderThatRefusesWritesKeepsTheSource) {
  const fs::path file = makeFile("BOARD.QWK", "abc");
  // A folder that refuses writes shows Cannot move and leaves the source whole.
  test::messages().expect(MsgResult::Ok, "Cannot move");
  EXPECT_FALSE(ShellMoveFile(nullptr, "Moving mail packet", file.string(), false, false,
                             readOnlyFolder().string()));
  EXPECT_EQ(test::readFileBytes(file), "abc");
}

TEST(ShellFileHelpers, MoveAcrossFileSystemsCopiesBeforeDeleting) {
  const fs::path other = "/dev/shm";
  std::error_code error;
  // /dev/shm serves as a second file system when it exists and is writable, otherwise the test is
  // skipped. The pid in the folder name keeps separate runs apart.
  if (!fs::is_directory(other, error) || access(other.c_str(), W_OK) != 0)
    GTEST_SKIP() << "no second writable file system";
  const fs::path dest = other / ("ovqwk-test-" + std::to_string(getpid()));
  fs::create_directories(dest);
  const std::string bytes(300000, 'q');
  const fs::path file = makeFile("BIG.QWK", bytes);
  // All 300000 bytes arrive at the destination and the source is gone.
  EXPECT_TRUE(ShellMoveFile(nullptr, "Moving mail packet", file.string(), false, false,
                            dest.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(test::readFileBytes(dest / "BIG.QWK"), bytes);
  fs::remove_all(dest);
}

TEST(ShellFileHelpers, RenameNeverReplacesAFile) {
  const fs::path file = makeFile("BOARD.QWK", "new");
  const fs::path taken = makeFile("BOARD.001", "old");
  // Renaming onto a free name moves the content. Renaming onto an existing name shows already
  // exists and keeps the old file, and a missing source gives false.
  EXPECT_TRUE(ShellRenameFile(file.string(), (test::tempDir() / "BOARD.002").string()));
  EXPECT_EQ(test::readFileBytes(test::tempDir() / "BOARD.002"), "new");
  test::messages().expect(MsgResult::Ok, "already exists");
  EXPECT_FALSE(ShellRenameFile((test::tempDir() / "BOARD.002").string(), taken.string()));
  EXPECT_EQ(test::readFileBytes(taken), "old");
  EXPECT_FALSE(ShellRenameFile((test::tempDir() / "none").string(), "x"));
}

}  // namespace
}  // namespace ov
