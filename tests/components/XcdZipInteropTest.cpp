// The archive component with our zip library, checked against Info-ZIP:
// archives written through the component are read by unzip, archives
// written by zip are read through the component, byte for byte.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "components/XcdZip32.h"
#include "tests/components/XcdZipTestHelpers.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::RunProgram;

// The sample tree: folders, upper- and lower-case names, a file without an
// extension, an empty file and one large enough for several status events.
const std::map<std::string, std::string>& SampleFiles() {
  // Built once and shared; SetUp writes every file again under src for each test.
  static const std::map<std::string, std::string> files = {
      {"Sub/UPPER.TXT", "Upper-case name\r\n"},
      {"sub2/lower.txt", std::string(5000, 'l')},
      {"big.bin", test::NoisyBytes(300000, 1)},
      {"empty.dat", ""},
      {"README", "no extension"},
  };
  return files;
}

std::string LowerCase(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, which would be
  // undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class XcdZipInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    src = test::tempDir() / "src";
    for (const auto& [name, bytes] : SampleFiles()) test::writeFileBytes(src / name, bytes);
  }

  // An archive of the sample tree written by Info-ZIP zip.
  fs::path InfoZip(const std::string& name, const std::vector<std::string>& options) {
    fs::path archive = test::tempDir() / name;
    std::vector<std::string> args = options;
    // -r over "." inside src stores relative names and, as the count test shows, the two folders
    // as entries.
    args.insert(args.end(), {"-q", "-r", archive.string(), "."});
    EXPECT_EQ(RunProgram("zip", args, src).exitCode, 0);
    return archive;
  }

  void ExpectSameFiles(const fs::path& root) {
    // Only the sample files are compared; anything else under root is not checked here.
    for (const auto& [name, bytes] : SampleFiles())
      EXPECT_EQ(test::readFileBytes(root / name), bytes) << name;
  }

  fs::path src;
};

TEST_F(XcdZipInterop, ArchiveWrittenThroughTheComponentIsReadByInfoZip) {
  struct Case {
    int compression;
    std::string password;
  } cases[] = {{6, ""}, {0, ""}, {9, "secret"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("compression " + std::to_string(c.compression) + " password " + c.password);
    fs::path archive = test::tempDir() / ("out" + std::to_string(c.compression) + ".zip");
    TXceedZip zip;
    test::StatusLog status;
    status.attach(zip);
    std::vector<std::string> added;
    zip.OnAdding = [&](TXceedZip&, const TXcdFileStats& stats) { added.push_back(stats.FileName); };
    zip.Compression = c.compression;
    zip.Password = c.password;
    zip.Recurse = true;
    zip.ZipFileName = archive.string();
    zip.FilesToProcess = {"*"};
    {
      // CurrentDir switches into src only for this block. The relative mask "*" then finds the
      // sample files, and the folder is restored before unzip runs.
      test::CurrentDir in(src);
      ASSERT_EQ(zip.Zip(0), 0);
    }
    // One adding event per file. The listing check below shows no folder entries are written.
    EXPECT_EQ(added.size(), SampleFiles().size());
    for (const auto& [name, bytes] : SampleFiles())
      EXPECT_EQ(status.finished[LowerCase(name)], 1) << name;

    std::vector<std::string> pw = c.password.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{"-P", c.password};
    std::vector<std::string> testArgs = pw;
    testArgs.insert(testArgs.end(), {"-t", archive.string()});
    // unzip -t checks every entry's data, given the password when there is one.
    auto tested = RunProgram("unzip", testArgs);
    EXPECT_EQ(tested.exitCode, 0) << tested.output;

    // -Z1 prints bare names one per line, which the loop splits on newlines.
    auto listed = RunProgram("unzip", {"-Z1", archive.string()});
    std::set<std::string> names;
    std::size_t start = 0;
    for (std::size_t end; (end = listed.output.find('\n', start)) != std::string::npos; start = end + 1)
      names.insert(listed.output.substr(start, end - start));
    std::set<std::string> expected;
    for (const auto& [name, bytes] : SampleFiles()) expected.insert(name);
    EXPECT_EQ(names, expected);

    fs::path out = test::tempDir() / ("unzipped" + std::to_string(c.compression));
    std::vector<std::string> extractArgs = pw;
    extractArgs.insert(extractArgs.end(), {"-q", archive.string(), "-d", out.string()});
    EXPECT_EQ(RunProgram("unzip", extractArgs).exitCode, 0);
    // Extracted by unzip, the files must match byte for byte.
    ExpectSameFiles(out);
  }
}

// Lines of text, different from each other, that deflate into many blocks.
std::string ManyLines() {
  std::string text;
  // 30000 lines whose numbers vary (line*7919 mod 1000) repeat in form but not in bytes, so the
  // text fills many deflate blocks.
  for (int line = 1; line <= 30000; ++line)
    text += "Line " + std::to_string(line) + " of the reply, with " +
            std::to_string(line * 7919 % 1000) + " words in it.\r\n";
  return text;
}

TEST_F(XcdZipInterop, LongTextIsDeflatedAtEveryLevelIntoWhatInfoZipReads) {
  test::writeFileBytes(src / "replies.msg", ManyLines());
  for (const int level : {1, 6, 9}) {
    SCOPED_TRACE(level);
    const fs::path archive = test::tempDir() / ("text" + std::to_string(level) + ".zip");
    TXceedZip zip;
    test::StatusLog status;
    status.attach(zip);
    zip.Compression = level;
    zip.ZipFileName = archive.string();
    // Masks without folders are looked up relative to src.
    zip.FilesToProcess = {"replies.msg", "big.bin"};
    {
      test::CurrentDir in(src);
      ASSERT_EQ(zip.Zip(0), 0);
    }
    EXPECT_EQ(status.finished["replies.msg"], 1);
    EXPECT_EQ(status.finished["big.bin"], 1);
    const auto tested = RunProgram("unzip", {"-t", archive.string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    // unzip -p writes the entry to standard output, which is compared whole.
    EXPECT_EQ(RunProgram("unzip", {"-p", archive.string(), "replies.msg"}).output, ManyLines());
    EXPECT_EQ(RunProgram("unzip", {"-p", archive.string(), "big.bin"}).output,
              SampleFiles().at("big.bin"));
    // Deflated, not stored: the text shrinks to a small part of itself.
    EXPECT_LT(fs::file_size(archive), ManyLines().size() / 4 + SampleFiles().at("big.bin").size());
  }
}

TEST_F(XcdZipInterop, ArchiveWrittenByInfoZipIsReadThroughTheComponent) {
  // Stored and best-compressed archives exercise both read paths.
  for (const std::string level : {"-0", "-9"}) {
    SCOPED_TRACE(level);
    fs::path archive = InfoZip("in" + level + ".zip", {level});
    TXceedZip zip;
    zip.ZipFileName = archive.string();

    int32_t count = zip.GetEntryCount();
    // Entries are counted as the archive holds them, folders included.
    EXPECT_EQ(count, 7);  // five files and the two folders
    std::map<std::string, int32_t> sizes;
    for (int32_t i = 0; i < count; ++i) {
      TXcdFileStats stats;
      zip.GetEntryInfo(i, stats);
      // Names come back lower-cased, as the keys below show.
      sizes[stats.FileName] = stats.Size;
    }
    EXPECT_EQ(sizes["big.bin"], 300000);
    EXPECT_EQ(sizes["sub/upper.txt"], 17);
    EXPECT_TRUE(sizes.count("sub/"));

    std::set<std::string> listed;
    zip.OnListing = [&](TXceedZip&, const TXcdFileStats& stats) { listed.insert(stats.FileName); };
    // The mask also matches sub2/lower.txt, so matching ignores case.
    zip.FilesToProcess = {"*.TXT"};
    EXPECT_EQ(zip.List(), 0);
    EXPECT_EQ(listed, (std::set<std::string>{"sub/upper.txt", "sub2/lower.txt"}));
    listed.clear();
    zip.FilesToProcess = {"*.*", "<*upper*", "<*/"};
    EXPECT_EQ(zip.List(), 0);
    EXPECT_EQ(listed, (std::set<std::string>{"sub2/lower.txt", "big.bin", "empty.dat", "readme"}));

    fs::path out = test::tempDir() / ("x" + level);
    test::StatusLog status;
    status.attach(zip);
    zip.ExtractDirectory = out.string();
    zip.FilesToProcess = {"*"};
    EXPECT_EQ(zip.Unzip(0), 0);
    ExpectSameFiles(out);
    EXPECT_EQ(test::TreeOf(out), test::TreeOf(src));
    // Seven finished events: one per entry, the two folders included.
    EXPECT_EQ(status.finished.size(), 7u);
    for (const auto& [name, times] : status.finished) EXPECT_EQ(times, 1) << name;
  }
}

// Entries named by the memory masks reach the caller whole, under the names
// their files would have had, and are not written; the others are.
TEST_F(XcdZipInterop, EntriesExtractedToMemoryAreHandedWholeAndNotWritten) {
  fs::path archive = InfoZip("memory.zip", {"-9"});
  fs::path out = test::tempDir() / "out";
  TXceedZip zip;
  std::map<std::string, std::string> handed;
  std::set<std::string> extracting;
  test::StatusLog status;
  status.attach(zip);
  // emplace fails on a repeated name, so each entry must be handed exactly once.
  zip.OnEntryData = [&](TXceedZip&, const TXcdEntryData& data) {
    EXPECT_TRUE(handed.emplace(data.FileName, std::string(data.Bytes)).second) << data.FileName;
  };
  zip.OnExtracting = [&](TXceedZip&, const TXcdFileStats& s) { extracting.insert(s.FileName); };
  zip.ZipFileName = archive.string();
  zip.ExtractDirectory = out.string();
  zip.UsePaths = false;
  // Flattened and lower-cased, the handed names are the ones the files would have had.
  zip.LowerCaseNames = true;
  zip.ExtractToMemory = {"*.bin", "*.TXT"};
  zip.FilesToProcess = {"*"};
  EXPECT_EQ(zip.Unzip(0), 0);
  EXPECT_EQ(handed, (std::map<std::string, std::string>{
                        {"big.bin", SampleFiles().at("big.bin")},
                        {"upper.txt", SampleFiles().at("Sub/UPPER.TXT")},
                        {"lower.txt", SampleFiles().at("sub2/lower.txt")}}));
  // Only entries outside the memory masks are written to disk.
  EXPECT_EQ(test::TreeOf(out), (std::set<std::string>{"empty.dat", "readme"}));
  // Extracting events still fire for entries sent to memory; folders get none.
  EXPECT_EQ(extracting, (std::set<std::string>{"big.bin", "sub/upper.txt", "sub2/lower.txt",
                                               "empty.dat", "readme"}));
  // Five finished events, one for each file.
  EXPECT_EQ(status.finished.size(), 5u);
  EXPECT_EQ(zip.ExtractToMemory, (std::vector<std::string>{"*.bin", "*.TXT"}))
      << "a property, kept for the next operation";
}

TEST_F(XcdZipInterop, EncryptedEntriesTakeThePasswordThroughTheCallback) {
  fs::path archive = test::tempDir() / "enc.zip";
  // zip -P encrypts both entries with the same password.
  ASSERT_EQ(RunProgram("zip", {"-q", "-P", "secret", archive.string(), "README", "big.bin"}, src).exitCode, 0);
  fs::path out = test::tempDir() / "out";
  // Overwrite always, so repeated runs into out do not stop at existing files.
  auto unzipAll = [&](TXceedZip& zip) {
    zip.ZipFileName = archive.string();
    zip.ExtractDirectory = out.string();
    zip.Overwrite = xowAlways;
    zip.FilesToProcess = {"*"};
    return zip.Unzip(0);
  };

  {  // Nobody answers: both entries are skipped and nothing is written.
    TXceedZip zip;
    std::vector<TXcdSkipping> skipped;
    zip.OnSkippingFile = [&](TXceedZip&, const TXcdSkipping& s) { skipped.push_back(s); };
    // Without an answer, each encrypted entry is skipped and the result says so.
    EXPECT_EQ(unzipAll(zip), XCD_FILES_SKIPPED);
    ASSERT_EQ(skipped.size(), 2u);
    // The skip reason names the missing password.
    EXPECT_EQ(skipped[0].Reason, XCD_SKIP_PASSWORD);
    EXPECT_FALSE(fs::exists(out / "README"));
  }
  {  // A wrong answer is not taken.
    TXceedZip zip;
    // A password that does not decrypt the entries leaves them skipped just the same.
    zip.OnPwdQuery = [](TXceedZip&, TXcdPwdQuery& q) { q.Password = "wrong"; };
    EXPECT_EQ(unzipAll(zip), XCD_FILES_SKIPPED);
    EXPECT_FALSE(fs::exists(out / "README"));
  }
  {  // Asked once, answered for all files; the library keeps the password.
    TXceedZip zip;
    std::vector<std::string> asked;
    zip.OnPwdQuery = [&](TXceedZip&, TXcdPwdQuery& q) {
      asked.push_back(q.FileName);
      q.Password = "secret";
      // ALL_FILES lets the second entry reuse the password, so the handler runs once.
      q.Answer = XCD_PASSWORD_ALL_FILES;
    };
    EXPECT_EQ(unzipAll(zip), 0);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(test::readFileBytes(out / "big.bin"), SampleFiles().at("big.bin"));
    asked.clear();
    fs::remove_all(out);
    // On the same instance the password comes back from the kept block, not the handler.
    EXPECT_EQ(unzipAll(zip), 0);  // the kept block gives it back
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(test::readFileBytes(out / "README"), "no extension");
  }
  {  // A new instance empties the kept block; the Password property answers.
    TXceedZip zip;
    bool asked = false;
    zip.OnPwdQuery = [&](TXceedZip&, TXcdPwdQuery&) { asked = true; };
    // The property answers before the event, as the contract test also shows.
    zip.Password = "secret";
    fs::remove_all(out);
    EXPECT_EQ(unzipAll(zip), 0);
    EXPECT_FALSE(asked);
    EXPECT_EQ(test::readFileBytes(out / "README"), "no extension");
  }
}

TEST_F(XcdZipInterop, ExistingFilesFollowTheOverwriteSetting) {
  fs::path archive = test::tempDir() / "one.zip";
  // The archive's a.txt holds "new"; each case first writes "old" where it will be extracted.
  test::writeFileBytes(test::tempDir() / "new" / "a.txt", "new");
  ASSERT_EQ(RunProgram("zip", {"-q", archive.string(), "a.txt"}, test::tempDir() / "new").exitCode, 0);
  fs::path out = test::tempDir() / "out";

  struct Case {
    const char* title;
    TXcdOverwrite overwrite;
    TXcdReplaceEvent onReplace;
    int result;
    const char* kept;
  } cases[] = {
      {"never", xowNever, nullptr, XCD_NOTHING_CHANGED, "old"},
      {"always", xowAlways, nullptr, 0, "new"},
      {"ask, declined", xowAsk, [](TXceedZip&, TXcdReplace& r) { r.Replace = false; },
       XCD_NOTHING_CHANGED, "old"},
      {"ask, accepted", xowAsk, [](TXceedZip&, TXcdReplace& r) { r.Replace = true; }, 0, "new"},
      {"ask, no handler: the library replaces", xowAsk, nullptr, 0, "new"},
  };
  // Never and a declined ask leave the file and report nothing changed. Ask without a handler lets
  // the library replace.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    test::writeFileBytes(out / "a.txt", "old");
    TXceedZip zip;
    zip.ZipFileName = archive.string();
    zip.ExtractDirectory = out.string();
    zip.Overwrite = c.overwrite;
    zip.OnReplace = c.onReplace;
    zip.FilesToProcess = {"a.txt"};
    EXPECT_EQ(zip.Unzip(0), c.result);
    EXPECT_EQ(test::readFileBytes(out / "a.txt"), c.kept);
  }

  // Here Overwrite stays at its default, and the handler's checks show it is still asked about the
  // existing file.
  TXceedZip zip;
  zip.ZipFileName = archive.string();
  zip.ExtractDirectory = out.string();
  zip.OnReplace = [](TXceedZip&, TXcdReplace& r) {
    EXPECT_EQ(r.FileName, "a.txt");
    // The new name may hold a folder, which is created inside ExtractDirectory.
    r.NewName = "renamed/a2.txt";
    r.Replace = true;
  };
  test::writeFileBytes(out / "a.txt", "old");
  // FilesToProcess is empty, and an empty selection takes every entry.
  EXPECT_EQ(zip.Unzip(0), 0);
  EXPECT_EQ(test::readFileBytes(out / "a.txt"), "old");
  EXPECT_EQ(test::readFileBytes(out / "renamed" / "a2.txt"), "new");
}

TEST_F(XcdZipInterop, AbortStopsTheOperationAndLeavesNoPartialFile) {
  // Stored entries make big.bin's progress span several status events.
  fs::path archive = InfoZip("in.zip", {"-0"});
  const std::set<std::string> srcTree = test::TreeOf(src);
  fs::path out = test::tempDir() / "out";

  {  // Between files.
    TXceedZip zip;
    int extracting = 0;
    // Abort goes up on the second file's event, and the operation ends there.
    zip.OnExtracting = [&](TXceedZip& z, const TXcdFileStats&) { z.Abort = ++extracting == 2; };
    zip.ZipFileName = archive.string();
    zip.ExtractDirectory = out.string();
    EXPECT_EQ(zip.Unzip(0), XCD_ABORTED);
    EXPECT_FALSE(zip.Abort);
    EXPECT_EQ(extracting, 2);
  }
  {  // In the middle of the large file.
    fs::remove_all(out);
    TXceedZip zip;
    zip.OnStatus = [](TXceedZip& z, const TXcdFileStats& s) {
      // Abort only strictly inside the file: after some data and before its end.
      if (s.FileName == "big.bin" && s.Percent > 0 && s.Percent < 100) z.Abort = true;
    };
    zip.ZipFileName = archive.string();
    zip.ExtractDirectory = out.string();
    zip.FilesToProcess = {"big.bin"};
    EXPECT_EQ(zip.Unzip(0), XCD_ABORTED);
    // The half-written big.bin is removed, leaving nothing.
    EXPECT_TRUE(test::TreeOf(out).empty());
  }
  {  // While zipping: the archive stays as it was.
    std::string before = test::readFileBytes(archive);
    test::writeFileBytes(src / "more.txt", "more");
    TXceedZip zip;
    // Abort once more.txt is being added, after README was.
    zip.OnAdding = [](TXceedZip& z, const TXcdFileStats& s) { z.Abort = s.FileName == "more.txt"; };
    zip.ZipFileName = archive.string();
    zip.FilesToProcess = {"README", "more.txt"};
    {
      test::CurrentDir in(src);
      EXPECT_EQ(zip.Zip(0), XCD_ABORTED);
    }
    // The original archive is byte for byte unchanged.
    EXPECT_EQ(test::readFileBytes(archive), before);
    std::set<std::string> after = test::TreeOf(src);
    after.erase("more.txt");
    EXPECT_EQ(after, srcTree);
    EXPECT_EQ(test::TreeOf(test::tempDir()).count("in.zip"), 1u);
  }
  // No temporary file with the component's suffix is left in the temp folder.
  for (const auto& name : test::TreeOf(test::tempDir()))
    EXPECT_EQ(name.find(".ovtmp"), std::string::npos) << name;
}

// A file size limit makes writes fail as a full disk does (SIGXFSZ ignored).
class FileSizeLimit {
 public:
  // The hard limit is kept, and the destructor restores both limit and handler. Ignoring SIGXFSZ
  // makes an oversized write fail with an error instead of killing the process.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, previous_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(XcdZipInterop, FullDiskStopsWithItsCodeAndRemovesThePartialFile) {
  fs::path archive = test::tempDir() / "two.zip";
  // README fits under the 64 KiB limit; big.bin (300000 bytes, stored with -0) does not.
  ASSERT_EQ(RunProgram("zip", {"-q", "-0", archive.string(), "README", "big.bin"}, src).exitCode, 0);
  fs::path out = test::tempDir() / "out";
  fs::create_directories(out);
  {
    TXceedZip zip;
    zip.ZipFileName = archive.string();
    zip.ExtractDirectory = out.string();
    // Declared after zip, so the limit is lifted before zip is destroyed.
    FileSizeLimit limit(64 * 1024);
    EXPECT_EQ(zip.Unzip(0), XCD_DISK_FULL);
  }
  // README survives, and the partial big.bin is removed.
  EXPECT_EQ(test::TreeOf(out), std::set<std::string>{"README"});

  fs::path newArchive = test::tempDir() / "new" / "full.zip";
  fs::create_directories(newArchive.parent_path());
  {
    TXceedZip zip;
    zip.Compression = 0;
    zip.UsePaths = false;
    zip.ZipFileName = newArchive.string();
    // An absolute path with UsePaths false stores just the name.
    zip.FilesToProcess = {(src / "big.bin").string()};
    FileSizeLimit limit(64 * 1024);
    EXPECT_EQ(zip.Zip(0), XCD_DISK_FULL);
  }
  // The partial archive is removed, leaving its folder empty.
  EXPECT_TRUE(test::TreeOf(newArchive.parent_path()).empty());
}

TEST_F(XcdZipInterop, ArchiveAndSelectionProblemsHaveTheirCodes) {
  TXceedZip zip;
  zip.ZipFileName = (test::tempDir() / "missing.zip").string();
  // The unary + turns each captureless lambda into a plain function pointer, so all four share one
  // type in the list.
  for (auto op : {+[](TXceedZip& z) { return z.Unzip(0); }, +[](TXceedZip& z) { return z.List(); },
                  +[](TXceedZip& z) { return z.Delete(); }, +[](TXceedZip& z) { return z.Zip(1); }}) {
    // Files that exist wherever the test runs: a relative "*" would be
    // looked up in the current folder.
    zip.FilesToProcess = {(src / "*").string()};
    // Every operation, freshen included, reports the missing archive.
    EXPECT_EQ(op(zip), XCD_ARCHIVE_NOT_FOUND);
  }
  EXPECT_EQ(zip.GetEntryCount(), 0);

  test::writeFileBytes(test::tempDir() / "text.zip", "this is not an archive\n");
  zip.ZipFileName = (test::tempDir() / "text.zip").string();
  EXPECT_EQ(zip.Unzip(0), XCD_ARCHIVE_CORRUPT);
  EXPECT_EQ(zip.List(), XCD_ARCHIVE_CORRUPT);

  zip.ZipFileName = InfoZip("in.zip", {}).string();
  zip.ExtractDirectory = (test::tempDir() / "out").string();
  zip.FilesToProcess = {"*.nothing"};
  EXPECT_EQ(zip.Unzip(0), XCD_NO_MATCH);
  // An exclusion that takes everything leaves nothing to delete.
  zip.FilesToProcess = {"<*"};
  EXPECT_EQ(zip.Delete(), XCD_NO_MATCH);

  zip.ZipFileName = (test::tempDir() / "new.zip").string();
  zip.FilesToProcess = {(src / "nothing*").string()};
  EXPECT_EQ(zip.Zip(0), XCD_NO_MATCH);
  // A zip that matched nothing leaves no empty archive behind.
  EXPECT_FALSE(fs::exists(zip.ZipFileName));

  // Two files under one name once the folders are dropped.
  test::writeFileBytes(src / "sub2" / "README", "second");
  zip.UsePaths = false;
  zip.Recurse = true;
  zip.FilesToProcess = {(src / "README").string(), (src / "sub2" / "README").string()};
  // The clash is found before the archive is written.
  EXPECT_EQ(zip.Zip(0), XCD_DUPLICATE_NAMES);
  EXPECT_FALSE(fs::exists(zip.ZipFileName));
}

TEST_F(XcdZipInterop, HiddenFilesFolderEntriesAndTheDateBoundFollowTheirOptions) {
  test::writeFileBytes(src / ".hidden", "dot file");
  test::writeFileBytes(src / "old.txt", "from 1975");
  // Backdated far enough to fall before the -t 010180 bound seen in the argument vectors.
  fs::last_write_time(src / "old.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 51));
  struct Case {
    bool hidden;
    bool folders;
    std::set<std::string> extra;  // beyond the sample files
  } cases[] = {{false, false, {}}, {true, true, {".hidden", "Sub/", "sub2/"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hidden);
    fs::path archive = test::tempDir() / (c.hidden ? "all.zip" : "plain.zip");
    TXceedZip zip;
    zip.Recurse = true;
    zip.IncludeHiddenFiles = c.hidden;
    zip.IncludeDirectoryEntries = c.folders;
    zip.ZipFileName = archive.string();
    zip.FilesToProcess = {"*"};
    {
      test::CurrentDir in(src);
      ASSERT_EQ(zip.Zip(0), 0);
    }
    std::string listing = RunProgram("unzip", {"-Z1", archive.string()}).output;
    std::set<std::string> names;
    std::size_t start = 0;
    for (std::size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
      names.insert(listing.substr(start, end - start));
    std::set<std::string> expected = c.extra;
    for (const auto& [name, bytes] : SampleFiles()) expected.insert(name);
    EXPECT_EQ(names, expected);  // never old.txt: it is older than 1 January 1980
  }
}

TEST_F(XcdZipInterop, DeleteUpdateTempPathAndMoveFiles) {
  fs::path archive = InfoZip("in.zip", {});
  TXceedZip zip;
  zip.ZipFileName = archive.string();

  std::vector<std::string> deleted;
  zip.OnDeleting = [&](TXceedZip&, const std::string& name) { deleted.push_back(name); };
  // "*.TXT" matches both text files regardless of case; the exclusion spares the one under sub2.
  zip.FilesToProcess = {"*.TXT", "<sub2/*"};
  EXPECT_EQ(zip.Delete(), 0);
  // OnDeleting gets the name in its stored case, unlike the lower-cased stats names.
  EXPECT_EQ(deleted, std::vector<std::string>{"Sub/UPPER.TXT"});
  auto names = RunProgram("unzip", {"-Z1", archive.string()}).output;
  EXPECT_EQ(names.find("UPPER"), std::string::npos);
  EXPECT_NE(names.find("sub2/lower.txt"), std::string::npos);

  // Update replaces only what is newer, through a temporary folder.
  fs::path temp = test::tempDir() / "temp";
  fs::create_directories(temp);
  test::writeFileBytes(src / "README", "changed");
  // An hour ahead makes README newer than its entry; big.bin is unchanged and left alone.
  fs::last_write_time(src / "README", fs::file_time_type::clock::now() + std::chrono::hours(1));
  std::vector<std::string> updated, added;
  zip.OnUpdating = [&](TXceedZip&, const TXcdFileStats& s) { updated.push_back(s.FileName); };
  zip.OnAdding = [&](TXceedZip&, const TXcdFileStats& s) { added.push_back(s.FileName); };
  zip.TempPath = temp.string();
  zip.FilesToProcess = {"README", "big.bin"};
  {
    test::CurrentDir in(src);
    EXPECT_EQ(zip.Zip(2), 0);
  }
  EXPECT_EQ(updated, std::vector<std::string>{"readme"});
  EXPECT_TRUE(added.empty());
  // The temporary archive goes into TempPath and is gone after the run.
  EXPECT_TRUE(test::TreeOf(temp).empty());
  EXPECT_EQ(RunProgram("unzip", {"-p", archive.string(), "README"}).output, "changed");
  EXPECT_EQ(RunProgram("unzip", {"-tq", archive.string()}).exitCode, 0);

  zip.TempPath = (test::tempDir() / "no-such-folder").string();
  zip.FilesToProcess = {(src / "README").string()};
  // A TempPath that does not exist fails with its own code.
  EXPECT_EQ(zip.Zip(0), XCD_TEMP_FILE_ERROR);

  // Moved files are removed once the archive is written.
  zip.TempPath.clear();
  zip.MoveFiles = true;
  zip.UsePaths = false;
  zip.ZipFileName = (test::tempDir() / "moved.zip").string();
  zip.FilesToProcess = {(src / "sub2" / "*.txt").string()};
  EXPECT_EQ(zip.Zip(0), 0);
  // The source is removed once the archive is written.
  EXPECT_FALSE(fs::exists(src / "sub2" / "lower.txt"));
  EXPECT_EQ(RunProgram("unzip", {"-p", zip.ZipFileName, "lower.txt"}).output, std::string(5000, 'l'));
}

TEST_F(XcdZipInterop, ProgramsStayExecutableThroughZipAndUnzip) {
  fs::permissions(src / "README", fs::perms(0755));
  fs::permissions(src / "empty.dat", fs::perms(0600));
  fs::path ours = test::tempDir() / "ours.zip";
  {
    TXceedZip zip;
    zip.ZipFileName = ours.string();
    zip.FilesToProcess = {(src / "README").string(), (src / "empty.dat").string()};
    zip.UsePaths = false;
    ASSERT_EQ(zip.Zip(0), 0);
  }
  // The Info-ZIP -j archive holds the whole tree flattened; ours holds only the two files.
  for (const fs::path& archive : {InfoZip("info.zip", {"-j"}), ours}) {
    SCOPED_TRACE(archive.filename().string());
    fs::path out = test::tempDir() / ("out-" + archive.stem().string());
    TXceedZip zip;
    zip.ZipFileName = archive.string();
    zip.ExtractDirectory = out.string();
    zip.UsePaths = false;
    ASSERT_EQ(zip.Unzip(0), 0);
    const auto rights = [&](const char* name) {
      // Only the three execute bits (user, group, other) are compared.
      return static_cast<unsigned>(fs::status(out / name).permissions()) & 0111u;
    };
    EXPECT_NE(rights("README"), 0u);
    EXPECT_EQ(rights("empty.dat"), 0u);
    if (archive != ours) {
      // big.bin is only in the Info-ZIP archive.
      EXPECT_EQ(rights("big.bin"), 0u);
    }
  }
}

}  // namespace
}  // namespace ov
