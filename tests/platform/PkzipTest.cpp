// pkzip and pkunzip with the command lines the reader gives them: the reply
// packet built in two runs from the Replies folder, and a mail packet copy
// unpacked whole into the work folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/components/HostileZip.h"
#include "tests/components/XcdZipTestHelpers.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::ProgramBeside;
using test::RunProgram;

// Runs unzip -Z1, which lists one entry name per line, and splits the output on '\n'. A last name
// without a newline after it would be dropped. A set makes the comparison ignore order.
std::set<std::string> ArchiveNames(const fs::path& archive) {
  std::string listing = RunProgram("unzip", {"-Z1", archive.string()}).output;
  std::set<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
    names.insert(listing.substr(start, end - start));
  return names;
}

// pkzip runs once per file on the same packet, in the Replies folder, so the second run adds to
// the archive the first made. The entries carry bare names, the archive passes unzip's test,
// ABC.msg comes back byte for byte, and Replies holds nothing but ABC.rep.
TEST(Pkzip, ReplyPacketIsBuiltFromTheReplyFileAndDoorCommandsInTwoRuns) {
  fs::path replies = test::tempDir() / "Replies";
  fs::path work = test::tempDir() / "ovmail";
  fs::create_directories(replies);
  const std::string messages = test::NoisyBytes(128 * 3, 7);
  test::writeFileBytes(work / "ABC.msg", messages);
  test::writeFileBytes(work / "todoor.ext", "ADD 1\r\n");

  fs::path packet = replies / "ABC.rep";
  for (const char* file : {"ABC.msg", "todoor.ext"}) {
    auto run = RunProgram(ProgramBeside("pkzip"), {packet.string(), (work / file).string()}, replies);
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }
  EXPECT_EQ(ArchiveNames(packet), (std::set<std::string>{"ABC.msg", "todoor.ext"}));
  EXPECT_EQ(RunProgram("unzip", {"-tq", packet.string()}).exitCode, 0);
  EXPECT_EQ(RunProgram("unzip", {"-p", packet.string(), "ABC.msg"}).output, messages);
  EXPECT_EQ(test::TreeOf(replies), std::set<std::string>{"ABC.rep"});
}

// The packet is zipped recursively by the system zip, so pic.gif is stored under files/. After
// pkunzip, every file is found under its bare name in the work folder. The count shows that
// nothing else, such as a files folder, is there.
TEST(Pkunzip, PacketCopyIsUnpackedWholeIntoTheWorkFolder) {
  fs::path staging = test::tempDir() / "staging";
  const std::map<std::string, std::string> files = {
      {"CONTROL.DAT", "Board\r\n"},
      {"MESSAGES.DAT", test::NoisyBytes(128 * 40, 3)},
      {"000.NDX", std::string(5, '\0')},
      {"DOOR.ID", "DOOR = X\r\n"},
      {"toreader.ext", "ATTACH pic.gif 1 2\r\n"},
      {"files/pic.gif", test::NoisyBytes(2000, 4)},
  };
  for (const auto& [name, bytes] : files) test::writeFileBytes(staging / name, bytes);
  fs::path work = test::tempDir() / "ovmail";
  fs::create_directories(work);
  ASSERT_EQ(RunProgram("zip", {"-q", "-r", (work / "ABC.QWK").string(), "."}, staging).exitCode, 0);

  auto run = RunProgram(ProgramBeside("pkunzip"), {(work / "ABC.QWK").string()}, work);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const auto& [name, bytes] : files)
    EXPECT_EQ(test::readFileBytes(work / fs::path(name).filename()), bytes) << name;
  EXPECT_EQ(test::TreeOf(work).size(), files.size() + 1);  // the files and the packet copy
}

// The raw archive has an entry reaching into the parent folder, one with an absolute path, and a
// symbolic link, besides one ordinary entry. pkunzip ends with the skipped-files status and names
// ../evil. Across the whole temporary tree, only CONTROL.DAT is new.
TEST(Pkunzip, HostilePacketWritesNothingOutsideTheWorkFolder) {
  fs::path work = test::tempDir() / "area" / "ovmail";
  fs::create_directories(work);
  ASSERT_TRUE(test::WriteRawZip(work / "EVIL.QWK", {{"../evil", "x"},
                                                    {"/abs/evil", "x"},
                                                    {"link", "/etc/passwd", true},
                                                    {"CONTROL.DAT", "Board\r\n"}}));
  auto before = test::TreeOf(test::tempDir());
  auto run = RunProgram(ProgramBeside("pkunzip"), {(work / "EVIL.QWK").string()}, work);
  EXPECT_EQ(run.exitCode, XCD_FILES_SKIPPED / 10) << run.output;
  EXPECT_NE(run.output.find("../evil"), std::string::npos);
  auto after = test::TreeOf(test::tempDir());
  before.insert("area/ovmail/CONTROL.DAT");
  EXPECT_EQ(after, before);
}

// A really full disk: a 64 KiB memory file system in a mount namespace of
// its own, so nothing outlives the shell. Skipped where that is not allowed.
TEST(Pkunzip, FullDiskStopsAndLeavesNoPartialFile) {
  fs::path dir = test::tempDir();
  test::writeFileBytes(dir / "src" / "README", "small");
  test::writeFileBytes(dir / "src" / "big.bin", test::NoisyBytes(300000, 9));
  fs::path archive = dir / "two.zip";
  // -0 stores without compression, so the 300,000-byte big.bin cannot fit in 64 KiB, while README
  // can.
  ASSERT_EQ(RunProgram("zip", {"-q", "-0", archive.string(), "README", "big.bin"}, dir / "src").exitCode, 0);
  fs::path small = dir / "small";
  fs::create_directories(small);
  // The arguments are $1 the mount point, $2 pkunzip, $3 pkzip, $4 the archive and $5 big.bin. A
  // failed mount exits 99. README is removed after pkunzip so that pkzip starts on an empty file
  // system. The listing at the end shows what both runs left.
  const char* script =
      "mount -t tmpfs -o size=64k none \"$1\" || exit 99; cd \"$1\"; "
      "\"$2\" \"$4\"; echo \"pkunzip status $?\"; rm -f README; "
      "\"$3\" full.zip \"$5\"; echo \"pkzip status $?\"; echo left:; ls -A";
  auto run = RunProgram("unshare", {"-m", "sh", "-c", script, "sh", small.string(), ProgramBeside("pkunzip"),
                                    ProgramBeside("pkzip"), archive.string(), (dir / "src" / "big.bin").string()});
  // A nonzero status here means the private mount could not be made (unshare or the mount's exit
  // 99), since the script otherwise ends on ls.
  if (run.exitCode != 0) GTEST_SKIP() << "no private mount here: " << run.output;
  const std::string full = std::to_string(XCD_DISK_FULL / 10) + "\n";
  EXPECT_NE(run.output.find("pkunzip status " + full), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("pkzip status " + full), std::string::npos) << run.output;
  // Everything from "left:" on must be just that line: neither a partial big.bin nor full.zip may
  // remain.
  std::size_t left = run.output.find("left:\n");
  ASSERT_NE(left, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(left), "left:\n") << "files left behind: " << run.output;
}

// Each case checks the exit status and a piece of the message. The cases are a missing archive,
// pkzip with no arguments, an option where pkzip takes none, and an input file that does not
// exist.
TEST(Pkzip, FailuresGiveAMessageAndAnExitStatus) {
  fs::path dir = test::tempDir();
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* text;
  } cases[] = {
      {"pkunzip", {(dir / "missing.qwk").string()}, XCD_ARCHIVE_NOT_FOUND / 10, "archive not found"},
      {"pkzip", {}, XCD_BAD_ARGUMENTS / 10, "usage"},
      {"pkzip", {"-q", "a.zip", "b"}, XCD_BAD_ARGUMENTS / 10, "usage"},
      {"pkzip", {(dir / "a.zip").string(), (dir / "none.txt").string()}, XCD_FILES_SKIPPED / 10,
       "skipped"},
  };
  for (const auto& c : cases) {
    auto run = RunProgram(ProgramBeside(c.program), c.args, dir);
    EXPECT_EQ(run.exitCode, c.status) << c.program << " " << run.output;
    EXPECT_NE(run.output.find(c.text), std::string::npos) << run.output;
  }

  fs::path damaged = dir / "damaged.qwk";
  // The one entry is written with the last flag of WriteRawZip set. With -t the run ends in the
  // test-failed status. Plain extraction ends in the entry-corrupt status, and no a.txt is left in
  // the folder.
  ASSERT_TRUE(test::WriteRawZip(damaged, {{"a.txt", "damaged bytes", false, true}}));
  EXPECT_EQ(RunProgram(ProgramBeside("pkunzip"), {"-t", damaged.string()}, dir).exitCode,
            XCD_TEST_FAILED / 10);
  auto extracted = RunProgram(ProgramBeside("pkunzip"), {damaged.string()}, dir);
  EXPECT_EQ(extracted.exitCode, XCD_ENTRY_CORRUPT / 10);
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
}

}  // namespace
}  // namespace ov
