// The archive component against a scripted stand-in library: the argument
// vectors it builds, the entry queries, every callback code with its record,
// the Abort answer, handler exceptions, refusals and a missing library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/XcdZip32.h"
#include "tests/components/XcdZipTestHelpers.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

using Args = std::vector<std::string>;
using Script = std::function<int32_t(XcdCallback, void*)>;
using XcdFakeImpl = int32_t (*)(int32_t, int32_t, int32_t, char**, XcdCallback, void*);

constexpr int kZipEntry = 0;
constexpr int kUnzipEntry = 1;
// Entry indexes as FakeImpl receives them: the cases below expect every zip-side operation
// (adding, freshen, update, delete) on 0, and unzip, list and the entry queries on 1.
const std::string kExts = ".ZIP;.LZH;.ARC;.ARJ;.ZOO";

// One library call as FakeImpl saw it: either the copied argument vector of a run, or, for an
// entry query, the number and archive it names.
struct FakeCall {
  int entry = -1;
  int32_t function = 0;
  int32_t argc = 0;
  Args args;
  int32_t queryValue = 0;
  std::string queryArchive;
};

// Shared with FakeImpl, which the library reaches through a plain function pointer and so cannot
// capture fixture state. SetUp clears both, and TearDown drops the script so no lambda outlives
// the captures of its test.
std::vector<FakeCall> calls;
Script script;

int32_t FakeImpl(int32_t entry, int32_t function, int32_t argc, char** argv, XcdCallback callback,
                 void* user) {
  FakeCall call{entry, function, argc, {}, 0, {}};
  // A query is told apart by argc 1. argv[0] then points at a 32-bit number rather than text, and
  // the archive name still follows in argv[1].
  if (argc == 1) {
    call.queryValue = *reinterpret_cast<int32_t*>(argv[0]);
    call.queryArchive = argv[1];
  } else {
    for (int32_t i = 0; i < argc; ++i) call.args.emplace_back(argv[i]);
  }
  calls.push_back(call);
  // With no script a call succeeds without any callback, which the argument-vector tests rely on.
  return script ? script(callback, user) : 0;
}

// Packs a date and time the way the records carry them: date in the high 16 bits, time in the low,
// seconds halved. For 2001-02-03 04:05:06 the date word is (21<<9)|(2<<5)|3 = 10819 and the time
// word (4<<11)|(5<<5)|3 = 8355; an odd second loses one.
uint32_t Dos(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day) << 16 |
         static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
}

class XcdZipContract : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = ::dlopen(test::ProgramBeside("libxcdfake.so").c_str(), RTLD_NOW);
    ASSERT_NE(library_, nullptr) << ::dlerror();
    install_ = reinterpret_cast<void (*)(XcdFakeImpl)>(::dlsym(library_, "xcdfake_install"));
    ASSERT_NE(install_, nullptr);
    install_(FakeImpl);
    calls.clear();
    script = nullptr;
    Prepare(zip);
  }

  void TearDown() override {
    // Uninstall before dlclose so the library is not left holding a pointer into this program. The
    // guards cover an ASSERT that stopped SetUp early.
    if (install_) install_(nullptr);
    if (library_) ::dlclose(library_);
    script = nullptr;
  }

  static void Prepare(TXceedZip& component) {
    component.SetLibraryFiles("libxcdfake.so", "libxcdfake.so");
    component.ZipFileName = "a.zip";
  }

  // The stand-in plays the library's side with play and returns result.
  static void Play(std::function<void(XcdCallback, void*)> play, int32_t result = 0) {
    // play and result are copied into the lambda, but play's own captures must still be alive
    // until the operation returns.
    script = [play, result](XcdCallback callback, void* user) {
      play(callback, user);
      return result;
    };
  }

  TXceedZip zip;

 private:
  void* library_ = nullptr;
  void (*install_)(XcdFakeImpl) = nullptr;
};

enum class Op { Zip0, Zip1, Zip2, Delete, Unzip0, Unzip1, Unzip2, List };

int RunOp(TXceedZip& zip, Op op) {
  switch (op) {
    case Op::Zip0: return zip.Zip(0);
    case Op::Zip1: return zip.Zip(1);
    case Op::Zip2: return zip.Zip(2);
    case Op::Delete: return zip.Delete();
    case Op::Unzip0: return zip.Unzip(0);
    case Op::Unzip1: return zip.Unzip(1);
    case Op::Unzip2: return zip.Unzip(2);
    case Op::List: return zip.List();
  }
  // Reached only for a value outside the enumeration.
  return -1;
}

TEST_F(XcdZipContract, ArgumentVectorsFollowThePropertiesInTheirFixedOrder) {
  struct Case {
    const char* title;
    std::function<void(TXceedZip&)> setup;
    Op op;
    int entry;
    Args expected;
  };
  // Read across the cases, the layout is fixed: the password comes first, as an empty string when
  // there is none. Options follow, then the archive and the plain masks. Last come -i with the >
  // lines and -x with the < lines, and blank lines are dropped.
  const Case cases[] = {
      {"zip with defaults and one mask", [](TXceedZip& z) { z.FilesToProcess = {"*.msg"}; },
       Op::Zip0, kZipEntry,
       {"", "-6", "-n", kExts, "-t", "010180", "a.zip", "*.msg"}},
      {"zip with every option",
       [](TXceedZip& z) {
         z.Password = "pw";
         z.Compression = 9;
         z.MoveFiles = z.IncludeHiddenFiles = z.IncludeDirectoryEntries = true;
         z.IncludeVolumeLabel = z.Recurse = z.MultidiskMode = z.ClearDisks = true;
         z.TempPath = "/tmp/t";
         z.FilesToProcess = {">inc1", "one", "<exc", "", "two", ">inc2"};
       },
       Op::Zip0, kZipEntry,
       {"pw", "-e", "-9", "-m", "-S", "-D", "-$", "-r", "-g", "-b", "/tmp/t", "-n", kExts, "-!",
        "-&", "-t", "010180", "a.zip", "one", "two", "-i", "inc1", "inc2", "-x", "exc"}},
      {"freshen passes no -S, -D or -$",
       [](TXceedZip& z) {
         z.IncludeHiddenFiles = z.IncludeDirectoryEntries = z.IncludeVolumeLabel = true;
         z.FilesToProcess = {"x"};
       },
       Op::Zip1, kZipEntry,
       {"", "-f", "-6", "-n", kExts, "-t", "010180", "a.zip", "x"}},
      {"update passes -S and -D, not -$",
       [](TXceedZip& z) {
         z.IncludeHiddenFiles = z.IncludeDirectoryEntries = z.IncludeVolumeLabel = true;
         z.FilesToProcess = {"x"};
       },
       Op::Zip2, kZipEntry,
       {"", "-u", "-6", "-S", "-D", "-n", kExts, "-t", "010180", "a.zip", "x"}},
      {"no paths: -j and no -D; no temp file: -g; no stored extensions",
       [](TXceedZip& z) {
         z.UsePaths = false;
         z.IncludeDirectoryEntries = true;
         z.UseTempFile = false;
         z.StoredExtensions.clear();
         z.Compression = 0;
         z.FilesToProcess = {"x"};
       },
       Op::Zip0, kZipEntry,
       {"", "-0", "-j", "-g", "-t", "010180", "a.zip", "x"}},
      {"only inclusion and exclusion lines pass no masks",
       [](TXceedZip& z) { z.FilesToProcess = {">inc", "<exc"}; }, Op::Zip0, kZipEntry,
       {"", "-6", "-n", kExts, "-t", "010180", "a.zip"}},
      {"delete",
       [](TXceedZip& z) {
         z.Password = "pw";
         z.TempPath = "/tmp/t";
         z.Compression = 2;
         z.FilesToProcess = {"<exc", "m", ">inc"};
       },
       Op::Delete, kZipEntry,
       {"pw", "-d", "-b", "/tmp/t", "a.zip", "m", "-i", "inc", "-x", "exc"}},
      {"unzip keeps a > line as a mask and ends with -d",
       [](TXceedZip& z) {
         z.UsePaths = false;
         z.Overwrite = xowNever;
         z.ExtractDirectory = "/out";
         z.FilesToProcess = {"a", ">x", "<y"};
       },
       Op::Unzip0, kUnzipEntry,
       {"", "-j", "-n", "a.zip", "a", ">x", "-x", "y", "-d", "/out"}},
      {"unzip freshen, always overwrite, no folder",
       [](TXceedZip& z) {
         z.Overwrite = xowAlways;
         z.FilesToProcess = {"a"};
       },
       Op::Unzip1, kUnzipEntry, {"", "-f", "-o", "a.zip", "a"}},
      {"unzip update with only an exclusion", [](TXceedZip& z) { z.FilesToProcess = {"<y"}; },
       Op::Unzip2, kUnzipEntry, {"", "-u", "a.zip"}},
      {"unzip with entries to memory: -M and the masks joined by semicolons",
       [](TXceedZip& z) {
         z.Overwrite = xowAlways;
         z.ExtractToMemory = {"*.ndx", "*.id"};
         z.FilesToProcess = {"*.*"};
       },
       Op::Unzip0, kUnzipEntry, {"", "-o", "-M", "*.ndx;*.id", "a.zip", "*.*"}},
      {"list in multidisk mode runs and passes -!",
       [](TXceedZip& z) {
         z.MultidiskMode = true;
         z.Password = "pw";
         z.FilesToProcess = {"*.*", "<*.bak"};
       },
       Op::List, kUnzipEntry, {"pw", "-v", "-!", "a.zip", "*.*", "-x", "*.bak"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh component per case keeps settings from leaking into the next case.
    TXceedZip component;
    Prepare(component);
    c.setup(component);
    calls.clear();
    EXPECT_EQ(RunOp(component, c.op), 0);
    // Exactly one run per operation: the component makes no entry query of its own first.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].function, XCD_FUNCTION_RUN);
    EXPECT_EQ(calls[0].entry, c.entry);
    EXPECT_EQ(calls[0].argc, static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(calls[0].args, c.expected);
    // Every operation empties FilesToProcess once it returns, so each case sets it again.
    EXPECT_TRUE(component.FilesToProcess.empty());
  }
}

TEST_F(XcdZipContract, CompressionOutsideZeroToNineIsHeldAtTheNearerEnd) {
  // 12 must give -9 and -3 must give -0. args[1] is the level because args[0] is the empty
  // password.
  for (auto [level, option] : {std::pair{12, "-9"}, std::pair{-3, "-0"}}) {
    zip.Compression = level;
    zip.FilesToProcess = {"x"};
    calls.clear();
    zip.Zip(0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[1], option);
  }
}

TEST_F(XcdZipContract, LibraryResultIsItsLowSixteenBits) {
  // 0x70028 has bits set above the low sixteen. Only 0x0028 may come back, which this test expects
  // to equal XCD_FILES_SKIPPED.
  script = [](XcdCallback, void*) { return int32_t{0x70028}; };
  zip.FilesToProcess = {"x"};
  EXPECT_EQ(zip.Unzip(0), XCD_FILES_SKIPPED);
}

TEST_F(XcdZipContract, MultidiskModeRefusesWithoutCallingTheLibrary) {
  zip.MultidiskMode = true;
  // Only Zip(0) and List run in multidisk mode (List in the first test). Each refused operation
  // still clears FilesToProcess and Abort, as a finished one does.
  for (Op op : {Op::Zip1, Op::Zip2, Op::Unzip1, Op::Unzip2, Op::Delete}) {
    zip.FilesToProcess = {"x"};
    zip.Abort = true;
    EXPECT_EQ(RunOp(zip, op), XCD_REFUSED_MULTIDISK);
    EXPECT_TRUE(zip.FilesToProcess.empty());
    EXPECT_FALSE(zip.Abort);
  }
  // Refusals happen before the library is called.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(zip.Zip(0), 0);  // adding is allowed, and the component is still usable
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(XcdZipContract, MissingLibraryOrEntryGives240ForEveryOperation) {
  Dl_info info{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::dlerror), &info), 0);
  // The second name is the shared object that defines dlerror. It loads but lacks the component's
  // entry, and that must give the same code as a file that cannot be found.
  for (const std::string& library : {std::string("libnot-there.so"), std::string(info.dli_fname)}) {
    SCOPED_TRACE(library);
    TXceedZip component;
    component.SetLibraryFiles(library, library);
    for (Op op : {Op::Zip0, Op::Zip1, Op::Zip2, Op::Delete, Op::Unzip0, Op::Unzip1, Op::Unzip2, Op::List}) {
      component.FilesToProcess = {"x"};
      EXPECT_EQ(RunOp(component, op), XCD_LIBRARY_MISSING);
      EXPECT_TRUE(component.FilesToProcess.empty());
    }
    // Without a library, queries report zero entries and reset the caller's stats instead of
    // leaving old values.
    EXPECT_EQ(component.GetEntryCount(), 0);
    TXcdFileStats stats;
    stats.Size = 99;
    component.GetEntryInfo(0, stats);
    EXPECT_EQ(stats.Size, 0);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(XcdZipContract, EntryQueriesPassANumberAndTheArchive) {
  // The script answers both kinds of query. Value 0 or the multidisk count value reports three
  // entries; 1 to 3 describe ENTRYn of size 100*n; anything higher is refused.
  script = [](XcdCallback callback, void* user) -> int32_t {
    const FakeCall& call = calls.back();
    if (call.argc != 1) return XCD_BAD_ARGUMENTS;
    if (call.queryValue == 0 || call.queryValue == XCD_QUERY_COUNT_MULTIDISK) {
      XcdValueRecord count{3};
      callback(XCD_CB_COUNT, &count, user);
      return 0;
    }
    if (call.queryValue > 3) return XCD_NO_MATCH;
    std::string name = "ENTRY" + std::to_string(call.queryValue);
    XcdEntryRecord record{name.c_str(), 100 * call.queryValue, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0};
    callback(XCD_CB_ENTRY_INFO, &record, user);
    return 0;
  };
  zip.FilesToProcess = {"kept"};
  EXPECT_EQ(zip.GetEntryCount(), 3);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].entry, kUnzipEntry);
  EXPECT_EQ(calls[0].queryValue, 0);
  EXPECT_EQ(calls[0].queryArchive, "a.zip");

  TXcdFileStats stats;
  // Index 1 goes out as query value 2, because the library numbers entries from one. The
  // upper-case name comes back lower-cased.
  zip.GetEntryInfo(1, stats);
  EXPECT_EQ(calls.back().queryValue, 2);
  EXPECT_EQ(stats.FileName, "entry2");
  EXPECT_EQ(stats.Size, 200);

  // Preset so the test can see the refusal reset it.
  stats.Size = 7;
  zip.GetEntryInfo(5, stats);  // the library answers "no such entry"
  EXPECT_EQ(stats.Size, 0);
  EXPECT_TRUE(stats.FileName.empty());

  std::size_t before = calls.size();
  stats.Size = 7;
  // A negative index is rejected before any call is made.
  zip.GetEntryInfo(-1, stats);
  EXPECT_EQ(stats.Size, 0);
  EXPECT_EQ(calls.size(), before);

  // In multidisk mode the count uses its own query value. Queries leave FilesToProcess untouched,
  // unlike operations.
  zip.MultidiskMode = true;
  EXPECT_EQ(zip.GetEntryCount(), 3);
  EXPECT_EQ(calls.back().queryValue, XCD_QUERY_COUNT_MULTIDISK);
  EXPECT_EQ(zip.FilesToProcess, std::vector<std::string>{"kept"});

  // A count reported before a failing result is discarded.
  script = [](XcdCallback callback, void* user) -> int32_t {
    XcdValueRecord count{3};
    callback(XCD_CB_COUNT, &count, user);
    return XCD_ARCHIVE_CORRUPT;
  };
  EXPECT_EQ(zip.GetEntryCount(), 0);
}

TEST_F(XcdZipContract, EntryRecordBecomesFileStats) {
  std::vector<TXcdFileStats> seen;
  auto keep = [&](TXceedZip& component, const TXcdFileStats& stats) {
    EXPECT_EQ(&component, &zip);
    seen.push_back(stats);
  };
  // One handler serves all six record events, so seen holds them in call order.
  zip.OnTesting = zip.OnExtracting = zip.OnListing = zip.OnUpdating = zip.OnAdding = zip.OnStatus = keep;
  const char comment[] = "abcdef";
  // The fields in order are: name, size, compressed size, bytes done, attributes, packed
  // date-time, extra, ratio, percent, extra byte, flag, comment and the comment's length.
  XcdEntryRecord record{"DIR/Read.ME", 1000, 400, 250, 0xFF, Dos(2001, 2, 3, 4, 5, 6), -7, 60, 25,
                        8, 5, comment, 3};
  std::vector<int32_t> answers;
  Play([&](XcdCallback callback, void* user) {
    for (int32_t code : {XCD_CB_TESTING, XCD_CB_EXTRACTING, XCD_CB_LISTING, XCD_CB_UPDATING,
                         XCD_CB_ADDING, XCD_CB_STATUS})
      answers.push_back(callback(code, &record, user));
  });
  EXPECT_EQ(zip.Unzip(0), 0);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(answers, std::vector<int32_t>(6, 0));
  const TXcdFileStats& stats = seen.front();
  EXPECT_EQ(stats.FileName, "dir/read.me");
  EXPECT_EQ(stats.Size, 1000);
  EXPECT_EQ(stats.CompressedSize, 400);
  EXPECT_EQ(stats.BytesDone, 250);
  // Only the low six attribute bits survive, so 0xFF becomes 0x3F.
  EXPECT_EQ(stats.Attributes, 0x3F);
  // Day 36925 plus the time of day as a fraction: 14706 seconds over 86400.
  EXPECT_DOUBLE_EQ(stats.DateTime, 36925 + (4 * 3600 + 5 * 60 + 6) / 86400.0);
  EXPECT_EQ(stats.Extra, -7);
  EXPECT_EQ(stats.Ratio, 60);
  EXPECT_EQ(stats.Percent, 25);
  EXPECT_EQ(stats.ExtraByte, 8);
  // A nonzero flag (5) reads as true. The comment takes only the 3 bytes its length gives, not the
  // whole string.
  EXPECT_TRUE(stats.ExtraFlag);
  EXPECT_EQ(stats.Comment, "abc");
}

TEST(XcdZipDates, DosDateTimeConversion) {
  // 1 January 1980 is day 29221 here, and noon adds half a day.
  EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(Dos(1980, 1, 1, 0, 0, 0)), 29221.0);
  EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(Dos(2000, 2, 29, 12, 0, 0)), 36585.5);
  // Impossible fields give 0 rather than a date rolled over into the next month or day.
  EXPECT_EQ(DosDateTimeToDateTime(0), 0.0);                             // month 0
  EXPECT_EQ(DosDateTimeToDateTime(Dos(2001, 2, 30, 0, 0, 0)), 0.0);     // 30 February
  EXPECT_EQ(DosDateTimeToDateTime(Dos(2001, 2, 3, 25, 0, 0)), 0.0);     // hour 25
}

TEST_F(XcdZipContract, HandlerAnswersGoBackIntoTheLibrarysBuffers) {
  // Flag 1 arrives as Replace true. NewName starts empty even though the library's buffer is full
  // of x.
  zip.OnReplace = [](TXceedZip&, TXcdReplace& replace) {
    EXPECT_EQ(replace.FileName, "Old.TXT");
    EXPECT_TRUE(replace.NewName.empty());
    EXPECT_TRUE(replace.Replace);
    replace.NewName = "renamed.txt";
    replace.Replace = false;
  };
  zip.OnPwdQuery = [](TXceedZip&, TXcdPwdQuery& query) {
    EXPECT_EQ(query.FileName, "Secret.DAT");
    EXPECT_EQ(query.Answer, XCD_PASSWORD_THIS_FILE);
    // 100 characters go in; only 80 must reach the buffer.
    query.Password = std::string(100, 'p');
    query.Answer = XCD_PASSWORD_SKIP;
  };
  zip.OnFileComment = [](TXceedZip&, TXcdFileComment& comment) {
    EXPECT_EQ(comment.FileName, "note.txt");
    // 300 characters go in; 255 are copied and the record's length is set to match.
    comment.Comment = std::string(300, 'c');
  };
  std::vector<std::string> names;
  std::vector<int32_t> disks;
  std::vector<TXcdSkipping> skipped;
  zip.OnDeleting = [&](TXceedZip&, const std::string& name) { names.push_back("del " + name); };
  zip.OnFixing = [&](TXceedZip&, const std::string& name) { names.push_back("fix " + name); };
  zip.OnNewdisk = [&](TXceedZip&, int32_t disk) { disks.push_back(disk); };
  zip.OnSkippingFile = [&](TXceedZip&, const TXcdSkipping& skipping) { skipped.push_back(skipping); };

  // Exactly-sized heap buffers: a copy beyond the room the library gives
  // is caught by the address sanitizer.
  std::vector<char> newName(XCD_NEW_NAME_CAPACITY, 'x');
  std::vector<char> password(XCD_PASSWORD_CAPACITY, 'x');
  std::vector<char> comment(XCD_COMMENT_CAPACITY, 'x');
  // Each record points into its own exact-capacity buffer, so writing past it shows up under the
  // sanitizer.
  XcdReplaceRecord replace{"Old.TXT", newName.data(), 1};
  XcdPasswordRecord query{"Secret.DAT", password.data(), XCD_PASSWORD_THIS_FILE};
  XcdCommentRecord note{"note.txt", comment.data(), 0};
  XcdValueRecord disk{3};
  // The reason passes through unchanged, while the name is lower-cased like entry names.
  XcdSkippingRecord skipping{"DIR/Evil.TXT", XCD_SKIP_UNSAFE_NAME};
  std::vector<int32_t> answers;
  Play([&](XcdCallback callback, void* user) {
    answers.push_back(callback(XCD_CB_REPLACE, &replace, user));
    answers.push_back(callback(XCD_CB_PASSWORD, &query, user));
    answers.push_back(callback(XCD_CB_FILE_COMMENT, &note, user));
    answers.push_back(callback(XCD_CB_NEW_DISK, &disk, user));
    // Deleting and fixing pass a bare name instead of a record.
    answers.push_back(callback(XCD_CB_DELETING, const_cast<char*>("Gone.TXT"), user));
    answers.push_back(callback(XCD_CB_FIXING, const_cast<char*>("Fixed.ZIP"), user));
    answers.push_back(callback(XCD_CB_SKIPPING, &skipping, user));
    // An unknown code must still answer 0.
    answers.push_back(callback(999, &disk, user));
  });
  EXPECT_EQ(zip.Unzip(0), 0);
  EXPECT_EQ(answers, std::vector<int32_t>(8, 0));
  EXPECT_STREQ(newName.data(), "renamed.txt");
  // Replace false travels back into the record as 0.
  EXPECT_EQ(replace.replace, 0);
  EXPECT_EQ(std::string(password.data()), std::string(80, 'p'));
  EXPECT_EQ(query.answer, XCD_PASSWORD_SKIP);
  EXPECT_EQ(note.length, 255);
  EXPECT_EQ(std::string(comment.data(), 255), std::string(255, 'c'));
  EXPECT_EQ(disks, std::vector<int32_t>{3});
  EXPECT_EQ(names, (std::vector<std::string>{"del Gone.TXT", "fix Fixed.ZIP"}));
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].FileName, "dir/evil.txt");
  EXPECT_EQ(skipped[0].Reason, XCD_SKIP_UNSAFE_NAME);
}

TEST_F(XcdZipContract, NewNameLongerThanTheBufferIsCutToFit) {
  zip.OnReplace = [](TXceedZip&, TXcdReplace& replace) { replace.NewName = std::string(10000, 'n'); };
  std::vector<char> newName(XCD_NEW_NAME_CAPACITY, 'x');
  XcdReplaceRecord replace{"a", newName.data(), 1};
  Play([&](XcdCallback callback, void* user) { callback(XCD_CB_REPLACE, &replace, user); });
  zip.Unzip(0);
  // The name fills the buffer but one byte, which holds the terminator.
  EXPECT_EQ(std::strlen(newName.data()), static_cast<std::size_t>(XCD_NEW_NAME_CAPACITY - 1));
  EXPECT_EQ(replace.replace, 1);  // no handler change: the library's value stays
}

TEST_F(XcdZipContract, PasswordPropertyAnswersWithoutTheEventAndIsCutTo80) {
  bool asked = false;
  zip.OnPwdQuery = [&](TXceedZip&, TXcdPwdQuery&) { asked = true; };
  // The property has 90 characters; the callback answer is cut to 80.
  zip.Password = std::string(90, 's');
  std::vector<char> password(XCD_PASSWORD_CAPACITY, 'x');
  XcdPasswordRecord query{"f", password.data(), XCD_PASSWORD_THIS_FILE};
  Play([&](XcdCallback callback, void* user) { callback(XCD_CB_PASSWORD, &query, user); });
  zip.Unzip(0);
  EXPECT_FALSE(asked);
  EXPECT_EQ(std::string(password.data()), std::string(80, 's'));
  // An answer from the property covers every file, so the library need not ask again.
  EXPECT_EQ(query.answer, XCD_PASSWORD_ALL_FILES);
  EXPECT_EQ(calls.back().args[0], std::string(90, 's'));  // the vector keeps it whole
}

TEST_F(XcdZipContract, KeptBlockIsSharedCutTo255AndEmptiedByANewInstance) {
  // Values count upward and wrap past 255, so any shift or cut in the copy shows.
  std::vector<uint8_t> block(300);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  XcdBlockRecord keep{block.data(), 300, 0};
  Play([&](XcdCallback callback, void* user) { callback(XCD_CB_KEEP_BLOCK, &keep, user); });
  zip.List();

  auto giveBack = [](TXceedZip& component) {
    std::vector<uint8_t> buffer(XCD_KEPT_BLOCK_CAPACITY, 0xEE);
    XcdBlockRecord record{buffer.data(), 0, 0};
    // The record is captured by reference and read only after List has returned. The component
    // fills the bytes and length and sets word to 1.
    Play([&](XcdCallback callback, void* user) { callback(XCD_CB_GIVE_BACK_BLOCK, &record, user); });
    component.List();
    EXPECT_EQ(record.word, 1u);
    buffer.resize(record.length);
    return buffer;
  };
  // The kept copy stops at 255 of the 300 bytes.
  std::vector<uint8_t> expected(block.begin(), block.begin() + 255);
  EXPECT_EQ(giveBack(zip), expected);
  { TXceedZip other; }  // creating an instance empties the block for all
  EXPECT_TRUE(giveBack(zip).empty());
}

TEST_F(XcdZipContract, AbortSetByAHandlerAnswersOneAndIsClearedAfterTheCall) {
  int fired = 0;
  zip.OnExtracting = [&](TXceedZip& component, const TXcdFileStats&) {
    ++fired;
    component.Abort = true;
  };
  XcdEntryRecord record{"a", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0};
  std::vector<int32_t> answers;
  // Plays a library that stops as soon as a callback answers nonzero.
  script = [&](XcdCallback callback, void* user) -> int32_t {
    answers.push_back(callback(XCD_CB_EXTRACTING, &record, user));
    return answers.back() ? XCD_ABORTED : XCD_OK;
  };
  zip.Abort = true;  // cleared before the call: the first event runs
  EXPECT_EQ(zip.Unzip(0), XCD_ABORTED);
  // Abort set inside the handler makes that same callback answer 1.
  EXPECT_EQ(answers, std::vector<int32_t>{1});
  EXPECT_EQ(fired, 1);
  // Abort is cleared after the call, so the next operation starts fresh.
  EXPECT_FALSE(zip.Abort);
}

TEST_F(XcdZipContract, HandlerExceptionAbortsTheLibraryAndIsRethrownAfterItReturns) {
  int fired = 0;
  zip.OnExtracting = [&](TXceedZip&, const TXcdFileStats&) {
    ++fired;
    throw std::runtime_error("handler failed");
  };
  XcdEntryRecord record{"a", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0};
  std::vector<int32_t> answers;
  bool libraryReturned = false;
  // Two callbacks show two things. After a throw the component keeps answering 1 without running
  // handlers. It also waits for the library to return before rethrowing.
  script = [&](XcdCallback callback, void* user) -> int32_t {
    answers.push_back(callback(XCD_CB_EXTRACTING, &record, user));
    answers.push_back(callback(XCD_CB_EXTRACTING, &record, user));
    libraryReturned = true;
    return XCD_ABORTED;
  };
  zip.FilesToProcess = {"*"};
  // The exception does not unwind through the library's frames; it surfaces only from Unzip.
  EXPECT_THROW(zip.Unzip(0), std::runtime_error);
  EXPECT_TRUE(libraryReturned);
  EXPECT_EQ(answers, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(fired, 1);  // no further events once a handler has failed
  // FilesToProcess and Abort are cleared on the throwing path too.
  EXPECT_TRUE(zip.FilesToProcess.empty());
  EXPECT_FALSE(zip.Abort);

  zip.OnExtracting = nullptr;
  script = nullptr;
  EXPECT_EQ(zip.Unzip(0), 0);  // usable again
}

TEST_F(XcdZipContract, OperationStartedFromAnEventIsRefused) {
  int nestedResult = -1;
  int32_t nestedCount = -1;
  // While one operation runs, another instance's operation answers XCD_BUSY. A query on the
  // running instance answers 0, so the busy state spans all instances.
  zip.OnListing = [&](TXceedZip& component, const TXcdFileStats&) {
    TXceedZip other;
    Prepare(other);
    other.FilesToProcess = {"*"};
    nestedResult = other.Unzip(0);
    nestedCount = component.GetEntryCount();
  };
  XcdEntryRecord record{"a", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0};
  Play([&](XcdCallback callback, void* user) { callback(XCD_CB_LISTING, &record, user); });
  EXPECT_EQ(zip.List(), 0);
  EXPECT_EQ(nestedResult, XCD_BUSY);
  EXPECT_EQ(nestedCount, 0);
  // Neither refused request reached the library.
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace ov
