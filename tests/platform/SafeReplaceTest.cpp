// Replacing a file: the target holds its old content or its new one, never
// a mix, and a failed step says why.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/safefiles/SafeReplace.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Counts every entry of the folder, files and subfolders alike, so a test can see that no pending
// or temporary file is left beside the target.
std::size_t EntriesIn(const fs::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(SafeReplace, ReplacesOrCreatesTheTargetAndLeavesNothingBeside) {
  const fs::path target = test::tempDir() / "settings.json";
  ASSERT_TRUE(SafeReplaceFile(target.string(), "first").ok);
  EXPECT_EQ(test::readFileBytes(target), "first");
  // The second content is longer than the first, so reading back exactly "second, longer" shows
  // the target is replaced as a whole rather than overwritten in place.
  ASSERT_TRUE(SafeReplaceFile(target.string(), "second, longer").ok);
  EXPECT_EQ(test::readFileBytes(target), "second, longer");
  // The temp folder holds only the target, so a count of 1 means no pending file remains after
  // either replacement.
  EXPECT_EQ(EntriesIn(test::tempDir()), 1u);

  // Not committed: the target keeps its content and nothing is left beside.
  {
    // Written to but never committed: when the object is destroyed at the end of the block, the
    // old content must stay.
    SafeReplacement replacement(target.string());
    ASSERT_TRUE(replacement.write("half of a new"));
  }
  EXPECT_EQ(test::readFileBytes(target), "second, longer");
  EXPECT_EQ(EntriesIn(test::tempDir()), 1u);
}

TEST(SafeReplace, AFailedRenameIsReportedWithItsOwnError) {
  const fs::path target = test::tempDir() / "OVRIK.rep";
  // A non-empty folder under the target's name makes the final rename fail with EISDIR, and that
  // folder must come through untouched.
  fs::create_directories(target / "inside");  // a folder stands under the target's name
  const ReplaceOutcome outcome = SafeReplaceFile(target.string(), "the replies");
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, EISDIR);
  EXPECT_FALSE(outcome.errorText().empty());
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_EQ(EntriesIn(test::tempDir()), 1u);
}

TEST(SafeReplace, AFileFilledByAnotherWriterIsPutInPlace) {
  const fs::path target = test::tempDir() / "OVRIK.QWK";
  test::writeFileBytes(target, "old packet");
  // A file under the pending name, with a leading dot and ".new", stands where an earlier
  // replacement stopped; constructing a SafeReplacement removes it.
  test::writeFileBytes(test::tempDir() / ".OVRIK.QWK.new", "left by a crash");
  SafeReplacement replacement(target.string());
  EXPECT_FALSE(fs::exists(replacement.pendingPath())) << "a stale pending file is removed";
  // Commit fails when nothing was written through the object and no pending file exists, and the
  // target keeps its old bytes.
  EXPECT_FALSE(replacement.commit().ok) << "nothing was written";
  EXPECT_EQ(test::readFileBytes(target), "old packet");

  SafeReplacement filled(target.string());
  // Another writer fills the pending path directly; commit moves that file into place just as it
  // would its own writes.
  test::writeFileBytes(filled.pendingPath(), "rewritten packet");
  ASSERT_TRUE(filled.commit().ok);
  EXPECT_EQ(test::readFileBytes(target), "rewritten packet");
  EXPECT_EQ(EntriesIn(test::tempDir()), 1u);
}

}  // namespace
}  // namespace ov
