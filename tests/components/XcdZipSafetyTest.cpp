// Extraction of hostile archives: nothing is ever written outside the
// extract folder, links are neither extracted nor followed, damaged entries
// are reported and not kept.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/XcdZip32.h"
#include "tests/components/HostileZip.h"
#include "tests/components/XcdZipTestHelpers.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Set difference by name: only names in after that are missing from before come back, so removals
// never show; before {a, b} and after {b, c} give {c}.
std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::set<std::string> added;
  for (const auto& name : after)
    if (!before.count(name)) added.insert(name);
  return added;
}

// Result of Unzip, -1 until it returns, with one reason for each skipped name; a name reported
// twice keeps only its last reason.
struct Outcome {
  int result = -1;
  std::map<std::string, int> skipped;  // lower-cased name -> reason
};

// Each call builds a fresh TXceedZip, so no setting or password carries over between calls. Every
// entry matching "*" is processed, and each skip the component reports through OnSkippingFile is
// recorded.
Outcome ExtractAll(const fs::path& archive, const fs::path& folder, bool usePaths = true,
                   TXcdOverwrite overwrite = xowAsk, TXcdReplaceEvent onReplace = nullptr) {
  TXceedZip zip;
  Outcome outcome;
  // The lambda holds outcome by reference, which holds because Unzip runs and finishes inside this
  // function.
  zip.OnSkippingFile = [&](TXceedZip&, const TXcdSkipping& s) { outcome.skipped[s.FileName] = s.Reason; };
  zip.OnReplace = std::move(onReplace);
  zip.ZipFileName = archive.string();
  zip.ExtractDirectory = folder.string();
  zip.UsePaths = usePaths;
  zip.Overwrite = overwrite;
  zip.FilesToProcess = {"*"};
  outcome.result = zip.Unzip(0);
  return outcome;
}

// The entry flagged true in its third field is the one expected back as XCD_SKIP_LINK below;
// good.txt and sub/ok.txt are the only ones meant to land.
const std::vector<test::RawEntry> kHostile = {
    {"good.txt", "good"},
    {"../evil", "climbs one level"},
    {"/abs/evil", "absolute"},
    {"a/../../b", "climbs through a folder"},
    {"..\\evil2", "climbs with a backslash"},
    {"C:/evil3", "drive"},
    {"link", "/etc/passwd", true},
    {"sub/ok.txt", "ok"},
};

// The key "c:/evil3" is lower case while the entry is "C:/evil3", as the skip names arrive
// lower-cased.
const std::map<std::string, int> kHostileSkips = {
    {"../evil", XCD_SKIP_UNSAFE_NAME},   {"/abs/evil", XCD_SKIP_UNSAFE_NAME},
    {"a/../../b", XCD_SKIP_UNSAFE_NAME}, {"..\\evil2", XCD_SKIP_UNSAFE_NAME},
    {"c:/evil3", XCD_SKIP_UNSAFE_NAME},  {"link", XCD_SKIP_LINK},
};

TEST(XcdZipSafety, HostileEntriesAreSkippedAndReportedAndNothingLandsOutside) {
  fs::path archive = test::tempDir() / "hostile.zip";
  ASSERT_TRUE(test::WriteRawZip(archive, kHostile));
  // Each pass extracts into its own folder, so the second pass's tree comparison does not count
  // the first pass's files.
  for (bool usePaths : {true, false}) {
    SCOPED_TRACE(usePaths ? "with paths" : "without paths");
    fs::path out = test::tempDir() / (usePaths ? "x/paths" : "x/flat");
    // The snapshot covers the whole temp folder, not just out, so a file that escaped out anywhere
    // below it still shows up in Added.
    auto before = test::TreeOf(test::tempDir());
    Outcome outcome = ExtractAll(archive, out, usePaths);
    EXPECT_EQ(outcome.result, XCD_FILES_SKIPPED);
    EXPECT_EQ(outcome.skipped, kHostileSkips);
    // TreeOf ends folders with "/", so prefix is, for example, "x/paths/", and the folder itself
    // is listed as that name.
    std::string prefix = out.lexically_relative(test::tempDir()).generic_string() + "/";
    // With paths, ok.txt keeps its sub/ folder; without paths it lands flat beside good.txt.
    std::set<std::string> expected = usePaths
        ? std::set<std::string>{prefix, prefix + "good.txt", prefix + "sub/", prefix + "sub/ok.txt"}
        : std::set<std::string>{prefix, prefix + "good.txt", prefix + "ok.txt"};
    // "x/" is new only on the first pass (with paths); on the second pass it is already in before
    // and must not be expected again.
    if (!before.count("x/")) expected.insert("x/");
    EXPECT_EQ(Added(before, test::TreeOf(test::tempDir())), expected);
  }
  // An absolute name would land outside the temp folder, where TreeOf never looks, so the root
  // path is checked directly.
  EXPECT_FALSE(fs::exists("/abs/evil"));
}

TEST(XcdZipSafety, DamagedEntryIsReportedAndNotKept) {
  fs::path archive = test::tempDir() / "crc.zip";
  ASSERT_TRUE(test::WriteRawZip(archive, {{"good.txt", "good"},
                                          {"crc.txt", "these bytes do not match their CRC", false, true},
                                          {"after.txt", "after"}}));
  // Info-ZIP's test mode must fail too, so the test cannot pass against an archive that is in fact
  // well formed.
  EXPECT_NE(test::RunProgram("unzip", {"-tq", archive.string()}).exitCode, 0);  // really damaged

  fs::path out = test::tempDir() / "out";
  Outcome outcome = ExtractAll(archive, out);
  EXPECT_EQ(outcome.result, XCD_ENTRY_CORRUPT);
  EXPECT_EQ(outcome.skipped, (std::map<std::string, int>{{"crc.txt", XCD_SKIP_CORRUPT}}));
  // The entries before and after the damaged one still extract; the damaged one leaves no file,
  // not even a partial one.
  EXPECT_EQ(test::TreeOf(out), (std::set<std::string>{"good.txt", "after.txt"}));

  // An existing file of that name is left as it was.
  test::writeFileBytes(out / "crc.txt", "older copy");
  // Even with overwrite set to always, the damaged entry must not replace the existing file, so
  // the older copy must survive.
  EXPECT_EQ(ExtractAll(archive, out, true, xowAlways).result, XCD_ENTRY_CORRUPT);
  EXPECT_EQ(test::readFileBytes(out / "crc.txt"), "older copy");
  EXPECT_EQ(test::TreeOf(out), (std::set<std::string>{"good.txt", "after.txt", "crc.txt"}));
}

TEST(XcdZipSafety, AnEntryNeverWritesMoreThanItDeclares) {
  // Four megabytes that say they are one kilobyte, extracted under a file
  // size limit of one megabyte: the entry is refused as damaged when it
  // passes its declared size, long before the limit would stop it.
  fs::path archive = test::tempDir() / "liar.zip";
  // 4 << 20 is 4194304 bytes of data, while the sixth field declares 1024.
  ASSERT_TRUE(test::WriteRawZip(archive, {{"liar.dat", std::string(4 << 20, 'x'), false, false,
                                           {}, 1024},
                                          {"after.txt", "after"}}));
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  // Only the soft limit drops to 1 << 20 (1048576); the hard limit stays, so the old value can be
  // set back.
  limited.rlim_cur = 1 << 20;
  // SIGXFSZ is ignored before the limit is set. A write past the limit then fails with an error
  // instead of killing the test process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  fs::path out = test::tempDir() / "out";
  const Outcome outcome = ExtractAll(archive, out);
  // Both limits are restored before any expectation, so later tests and gtest's own output run
  // unlimited.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcome.result, XCD_ENTRY_CORRUPT);
  EXPECT_EQ(outcome.skipped, (std::map<std::string, int>{{"liar.dat", XCD_SKIP_CORRUPT}}));
  EXPECT_EQ(test::TreeOf(out), std::set<std::string>{"after.txt"});
}

TEST(XcdZipSafety, AnEntryThatEndsBeforeItsDeclaredSizeIsRefusedAsDamaged) {
  // An empty deflated entry that declares 29 bytes: its checksum (0) fits
  // the nothing it holds, so only the size tells that the data is missing.
  // An empty copy (of a reply packet's todoor.ext, say) would pass for the
  // file.
  fs::path archive = test::tempDir() / "short.zip";
  // Both entries start empty of damage; short.txt is first, so its headers are the first of each
  // kind found below.
  ASSERT_TRUE(test::WriteRawZip(archive, {{"short.txt", ""}, {"after.txt", "after"}}));
  std::string bytes = test::readFileBytes(archive);
  auto put16 = [&](std::size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  // The local header must sit at offset 0, since short.txt is the archive's first entry.
  const std::size_t local = bytes.find(std::string("PK\x03\x04", 4));
  const std::size_t central = bytes.find(std::string("PK\x01\x02", 4));
  ASSERT_EQ(local, 0u);
  ASSERT_NE(central, std::string::npos);
  // In the ZIP local header, offset 8 is the compression method (8 is deflate) and offset 22 is
  // the low half of the uncompressed size. In the central header the same fields are at 10 and 24.
  // Values are written little-endian, and the high half stays 0 from the original size 0.
  put16(local + 8, 8);  // deflated
  put16(local + 22, 29);  // uncompressed size
  put16(central + 10, 8);
  put16(central + 24, 29);
  test::writeFileBytes(archive, bytes);

  fs::path out = test::tempDir() / "out";
  const Outcome outcome = ExtractAll(archive, out);
  EXPECT_EQ(outcome.result, XCD_ENTRY_CORRUPT);
  EXPECT_EQ(outcome.skipped, (std::map<std::string, int>{{"short.txt", XCD_SKIP_CORRUPT}}));
  EXPECT_EQ(test::TreeOf(out), std::set<std::string>{"after.txt"});
}

// An entry read into memory is held to the rules of one written to a file:
// never more bytes than it declares, nor fewer, nor bytes that fail their
// check, nor a link or a name that leaves the folder; such an entry is
// reported and never handed over.
TEST(XcdZipSafety, DamagedEntriesExtractedToMemoryAreReportedAndNotHanded) {
  fs::path archive = test::tempDir() / "memory.zip";
  // liar.ndx holds 4096 bytes but declares 1024, and short.ndx holds 5 bytes but declares 10. Each
  // kind of refusal has its own entry.
  ASSERT_TRUE(test::WriteRawZip(
      archive, {{"good.ndx", "good"},
                {"liar.ndx", std::string(4096, 'x'), false, false, {}, 1024},
                {"short.ndx", "short", false, false, {}, 10},
                {"crc.ndx", "these bytes do not match their CRC", false, true},
                {"../evil.ndx", "climbs"},
                {"link.ndx", "/etc/passwd", true},
                {"other.txt", "other"}}));
  fs::path out = test::tempDir() / "out";
  TXceedZip zip;
  Outcome outcome;
  std::map<std::string, std::string> handed;
  zip.OnSkippingFile = [&](TXceedZip&, const TXcdSkipping& s) { outcome.skipped[s.FileName] = s.Reason; };
  // The bytes are copied into handed, keyed by name, so the check below sees exactly what was
  // handed over.
  zip.OnEntryData = [&](TXceedZip&, const TXcdEntryData& data) {
    handed[data.FileName] = std::string(data.Bytes);
  };
  zip.ZipFileName = archive.string();
  zip.ExtractDirectory = out.string();
  // Paths are off, yet "../evil.ndx" must still be refused, so the name check cannot rest on
  // UsePaths.
  zip.UsePaths = false;
  // Only .ndx entries go to memory; other.txt goes to disk, so a tree of just other.txt shows that
  // no memory entry, good or refused, left a file.
  zip.ExtractToMemory = {"*.ndx"};
  zip.FilesToProcess = {"*"};
  // With damaged entries and merely skipped ones in the same run, the expected result is the
  // damage code.
  EXPECT_EQ(zip.Unzip(0), XCD_ENTRY_CORRUPT);
  EXPECT_EQ(handed, (std::map<std::string, std::string>{{"good.ndx", "good"}}));
  EXPECT_EQ(outcome.skipped, (std::map<std::string, int>{{"liar.ndx", XCD_SKIP_CORRUPT},
                                                         {"short.ndx", XCD_SKIP_CORRUPT},
                                                         {"crc.ndx", XCD_SKIP_CORRUPT},
                                                         {"../evil.ndx", XCD_SKIP_UNSAFE_NAME},
                                                         {"link.ndx", XCD_SKIP_LINK}}));
  EXPECT_EQ(test::TreeOf(out), std::set<std::string>{"other.txt"});
}

TEST(XcdZipSafety, LinksAlreadyInTheExtractFolderAreNotFollowed) {
  fs::path outside = test::tempDir() / "outside";
  test::writeFileBytes(outside / "victim.txt", "precious");
  fs::path out = test::tempDir() / "out";
  fs::create_directories(out);
  // out/sub is a folder link and out/victim.txt a file link, both pointing into outside.
  fs::create_directory_symlink(outside, out / "sub");
  fs::create_symlink(outside / "victim.txt", out / "victim.txt");

  fs::path archive = test::tempDir() / "through-links.zip";
  ASSERT_TRUE(test::WriteRawZip(archive, {{"sub/victim.txt", "pwned"}, {"victim.txt", "replaced"}}));
  Outcome outcome = ExtractAll(archive, out, true, xowAlways);
  EXPECT_EQ(outcome.result, XCD_FILES_SKIPPED);
  EXPECT_EQ(outcome.skipped, (std::map<std::string, int>{{"sub/victim.txt", XCD_SKIP_UNSAFE_NAME}}));
  // outside must still hold just its one file with its first content: neither link was written
  // through.
  EXPECT_EQ(test::TreeOf(outside), std::set<std::string>{"victim.txt"});
  EXPECT_EQ(test::readFileBytes(outside / "victim.txt"), "precious");
  // The link in the way was replaced by the file itself.
  EXPECT_FALSE(fs::is_symlink(out / "victim.txt"));
  EXPECT_EQ(test::readFileBytes(out / "victim.txt"), "replaced");
}

TEST(XcdZipSafety, NewNameFromTheReplaceEventStaysInsideTheFolder) {
  fs::path archive = test::tempDir() / "one.zip";
  ASSERT_TRUE(test::WriteRawZip(archive, {{"a.txt", "new"}}));
  // out lies two levels below the temp folder. Each new name below ("../escape.txt" gives
  // deep/escape.txt, "x/../../y.txt" gives deep/y.txt, plus the absolute one) would resolve inside
  // the temp folder, where the tree comparison catches it.
  fs::path out = test::tempDir() / "deep" / "out";
  for (const std::string& newName :
       {std::string("../escape.txt"), (test::tempDir() / "abs.txt").string(), std::string("x/../../y.txt")}) {
    SCOPED_TRACE(newName);
    // a.txt is rewritten each pass, so the entry always meets an existing file and, with xowAsk,
    // the replace event runs.
    test::writeFileBytes(out / "a.txt", "old");
    auto before = test::TreeOf(test::tempDir());
    Outcome outcome = ExtractAll(archive, out, true, xowAsk, [&](TXceedZip&, TXcdReplace& r) {
      r.NewName = newName;
      r.Replace = true;
    });
    EXPECT_EQ(outcome.result, XCD_FILES_SKIPPED);
    EXPECT_EQ(outcome.skipped, (std::map<std::string, int>{{"a.txt", XCD_SKIP_UNSAFE_NAME}}));
    // The whole temp tree must be unchanged; a.txt already existed, and its content is checked on
    // the next line.
    EXPECT_EQ(test::TreeOf(test::tempDir()), before);
    EXPECT_EQ(test::readFileBytes(out / "a.txt"), "old");
  }
}

// The traditional encryption checks a password against one byte only, so
// about one wrong password in 256 opens the entry and decrypts garbage.
TEST(XcdZipSafety, WrongPasswordThatPassesTheOneByteCheckIsNotTaken) {
  fs::path archive = test::tempDir() / "enc.zip";
  const std::string secret = test::NoisyBytes(10000, 5);
  // The fifth field, "right", is the entry's password.
  ASSERT_TRUE(test::WriteRawZip(archive, {{"secret.bin", secret, false, false, "right"}}));
  std::string lucky;
  {
    int error = 0;
    zip_t* reader = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(reader, nullptr);
    // Candidates "wrong0", "wrong1" and so on are tried through libzip until the first one whose
    // file opens. The loop stops there or after 100000 tries.
    for (int i = 0; i < 100000 && lucky.empty(); ++i) {
      std::string candidate = "wrong" + std::to_string(i);
      if (zip_file_t* file = zip_fopen_index_encrypted(reader, 0, 0, candidate.c_str())) {
        zip_fclose(file);
        lucky = candidate;
      }
    }
    zip_discard(reader);
  }
  // Without a lucky candidate, the rest could not exercise a wrong password that passes the check.
  ASSERT_FALSE(lucky.empty());

  fs::path out = test::tempDir() / "out";
  TXceedZip zip;
  std::vector<TXcdSkipping> skipped;
  int asked = 0;
  zip.OnSkippingFile = [&](TXceedZip&, const TXcdSkipping& s) { skipped.push_back(s); };
  // The first query gets the lucky wrong password and every later query gets the right one; asked
  // counts the queries.
  zip.OnPwdQuery = [&](TXceedZip&, TXcdPwdQuery& q) { q.Password = ++asked == 1 ? lucky : "right"; };
  zip.ZipFileName = archive.string();
  zip.ExtractDirectory = out.string();
  EXPECT_EQ(zip.Unzip(0), 0);  // the lucky wrong one is refused, the right one asked for next
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(test::readFileBytes(out / "secret.bin"), secret);

  TXceedZip other;  // a new instance: no kept password
  other.OnSkippingFile = [&](TXceedZip&, const TXcdSkipping& s) { skipped.push_back(s); };
  other.Password = lucky;
  other.ZipFileName = archive.string();
  other.ExtractDirectory = (test::tempDir() / "out2").string();
  // With only the lucky password set and no OnPwdQuery, there is nothing else to try, so the entry
  // is skipped.
  EXPECT_EQ(other.Unzip(0), XCD_FILES_SKIPPED);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].Reason, XCD_SKIP_PASSWORD);
  // out2 may not exist at all; TreeOf passes an error code and then returns an empty set.
  EXPECT_TRUE(test::TreeOf(test::tempDir() / "out2").empty());
}

}  // namespace
}  // namespace ov
