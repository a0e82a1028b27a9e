/*
 * Checks a uuencode and base64 coder against exact expected text, against the system tools
 * uuencode, uudecode and base64 run through the shell in the test's folder, and against hand-made
 * messages with trailers, damage, bad names and existing outputs. A TUucode is set up through
 * setters and run by Execute, which encodes or, when decoding, finds the begin line and takes the
 * output name from it. DecodeBase64File instead decodes bare base64 into the set output file.
 * ExactMessage queues the reply to a box and checks its text when its scope ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "components/Uucoder.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::readFileBytes;
using test::writeFileBytes;

// Each round holds every byte value once, so three rounds are 768 bytes, a multiple of 3 that
// base64 encodes without padding.
std::string allByteValues(int rounds = 1) {
  std::string bytes;
  for (int r = 0; r < rounds; ++r)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// Runs a shell command inside the test's folder; true when it exits with 0.
bool runInTempDir(const std::string& command) {
  // Single quotes keep a folder path with blanks as one shell word.
  const std::string line = "cd '" + test::tempDir().string() + "' && " + command;
  return std::system(line.c_str()) == 0;
}

std::string pathIn(const std::string& name) { return (test::tempDir() / name).string(); }

bool encodeFile(const std::string& input, const std::string& output, int encoding) {
  TUucode coder;
  // false selects encoding, as the begin lines expected below show; encoding 0 is uuencode and 1
  // base64.
  coder.setCodeType(false);
  coder.setEncoding(encoding);
  coder.setInputFileName(input);
  coder.setOutputFileName(output);
  return coder.Execute();
}

// Queues an OK for a box and checks afterwards that it said exactly this.
class ExactMessage {
 public:
  // The reply is queued before the call that shows the box and the text is checked in the
  // destructor, so a scope around that call decides when.
  explicit ExactMessage(std::string text) : text_(std::move(text)) {
    test::messages().expect(MsgResult::Ok, text_);
  }
  ~ExactMessage() {
    const auto& shown = test::messages().shown();
    EXPECT_EQ(shown.empty() ? std::string("(no message)") : shown.back().text, text_);
  }

 private:
  std::string text_;
};

TEST(Uucoder, EncodedTextHasTheBeginLineCountsAndPadding) {
  struct Case {
    std::string bytes;
    int encoding;
    std::string text;
  } cases[] = {
      {"", 0, "begin 644 data.bin\r\n`\r\nend\r\n"},
      {"", 1, "begin-base64 644 data.bin\r\n"},
      {"A", 0, "begin 644 data.bin\r\n!00\r\n`\r\nend\r\n"},
      {"A", 1, "begin-base64 644 data.bin\r\nQQ==\r\n"},
      {"AB", 1, "begin-base64 644 data.bin\r\nQUI=\r\n"},
      {std::string(46, '\0'), 0,
       "begin 644 data.bin\r\nM" + std::string(60, '`') + "\r\n!``\r\n`\r\nend\r\n"},
  };
  // Lines end in CR LF. An empty uuencoded file still gets the zero-length line "`" and end, while
  // an empty base64 file is the begin line alone. 46 bytes give one full line of 45, length
  // character M and 60 digits, then one byte, length character ! and two digits.
  for (const auto& c : cases) {
    writeFileBytes(test::tempDir() / "in" / "data.bin", c.bytes);
    ASSERT_TRUE(encodeFile(pathIn("in/data.bin"), pathIn("data.txt"), c.encoding));
    EXPECT_EQ(readFileBytes(pathIn("data.txt")), c.text) << c.bytes.size() << " " << c.encoding;
  }
}

TEST(Uucoder, EncodedFilesDecodeWithTheSystemTools) {
  // Sizes 0, 1, 46 and 768: empty, a short last group, a full uuencode line plus one byte, and
  // every byte value.
  for (const std::string& bytes : {std::string(), std::string("x"), std::string(46, '\x7f'),
                                   allByteValues(3)}) {
    writeFileBytes(test::tempDir() / "data.bin", bytes);

    ASSERT_TRUE(encodeFile(pathIn("data.bin"), pathIn("data.uue"), 0));
    ASSERT_TRUE(runInTempDir("uudecode -o tool.bin data.uue"));
    EXPECT_EQ(readFileBytes(pathIn("tool.bin")), bytes) << "uuencode, " << bytes.size();

    // base64 -d reads the data without the begin line; -i skips the CRs of
    // the CR LF line ends, which are not base64 digits.
    ASSERT_TRUE(encodeFile(pathIn("data.bin"), pathIn("data.b64"), 1));
    ASSERT_TRUE(runInTempDir("tail -n +2 data.b64 | base64 -d -i > tool.bin"));
    EXPECT_EQ(readFileBytes(pathIn("tool.bin")), bytes) << "base64, " << bytes.size();
  }
}

// Also an empty file, which the tools encode as a begin line and the end
// of the data alone.
TEST(Uucoder, DecodesWhatTheSystemToolsEncode) {
  for (const std::string& bytes : {allByteValues(4), std::string()}) {
    writeFileBytes(test::tempDir() / "src.bin", bytes);
    ASSERT_TRUE(runInTempDir("uuencode src.bin got.bin > uu.txt"));
    ASSERT_TRUE(runInTempDir("uuencode -m src.bin got64.bin > uum.txt"));
    // These three are bare base64 for DecodeBase64File; since 70 is not a multiple of 4,
    // wrap70.b64 splits groups across lines.
    ASSERT_TRUE(runInTempDir("base64 src.bin > plain.b64"));
    ASSERT_TRUE(runInTempDir("base64 -w 0 src.bin > long.b64"));  // one line of 1368 digits
    ASSERT_TRUE(runInTempDir("base64 -w 70 src.bin > wrap70.b64"));  // groups split over lines
    // out is emptied for each size so a file from the previous round cannot pass.
    fs::remove_all(test::tempDir() / "out");
    fs::create_directory(test::tempDir() / "out");

    struct Case {
      const char* input;
      const char* written;
      int encoding;
    } cases[] = {{"uu.txt", "got.bin", 0}, {"uum.txt", "got64.bin", 1}};
    for (const auto& c : cases) {
      TUucode coder;
      // The opposite encoding is set on purpose: decoding takes the kind from the begin line, and
      // Encoding() reports it afterwards.
      coder.setEncoding(c.encoding == 0 ? 1 : 0);
      coder.setInputFileName(pathIn(c.input));
      coder.setOutputDir(pathIn("out"));
      ASSERT_TRUE(coder.Execute()) << c.input << ", " << bytes.size();
      EXPECT_EQ(coder.Encoding(), c.encoding);
      // The name comes from the begin line the tool wrote, placed in the output folder.
      EXPECT_EQ(coder.OutputFileName(), pathIn(std::string("out/") + c.written));
      EXPECT_EQ(readFileBytes(coder.OutputFileName()), bytes) << c.input;
    }

    for (const char* input : {"plain.b64", "long.b64", "wrap70.b64"}) {
      fs::remove(pathIn("mime.bin"));
      TUucode coder;
      coder.setInputFileName(pathIn(input));
      coder.setOutputFileName(pathIn("mime.bin"));
      ASSERT_TRUE(coder.DecodeBase64File()) << input << ", " << bytes.size();
      EXPECT_EQ(readFileBytes(pathIn("mime.bin")), bytes) << input;
    }
  }
}

// A file whose size is a multiple of 3 has no padding: its block ends at
// the "====" line, and a short line of text after it is no data.
TEST(Uucoder, Base64BlocksEndAtTheirTerminatorLikeTheSystemTool) {
  for (const std::string& bytes : {std::string(), std::string("abc"), allByteValues(3)}) {
    // Thanks and Bob consist only of base64 letters, so a decoder reading past the terminator
    // would take them as digits; results must match uudecode's and the original bytes.
    for (const char* after : {"Thanks", "Bob", "Thanks, Bob\n-- \nBob"}) {
      writeFileBytes(test::tempDir() / "src.bin", bytes);
      ASSERT_TRUE(runInTempDir("uuencode -m src.bin got.bin > msg.txt"));
      ASSERT_TRUE(runInTempDir(std::string("printf '%s\\n' '") + after + "' >> msg.txt"));
      ASSERT_TRUE(runInTempDir("uudecode -o tool.bin msg.txt"));
      fs::remove_all(test::tempDir() / "out");
      fs::create_directory(test::tempDir() / "out");

      TUucode coder;
      coder.setInputFileName(pathIn("msg.txt"));
      coder.setOutputDir(pathIn("out"));
      ASSERT_TRUE(coder.Execute()) << bytes.size() << " " << after;
      EXPECT_EQ(readFileBytes(pathIn("out/got.bin")), readFileBytes(pathIn("tool.bin")))
          << bytes.size() << " " << after;
      EXPECT_EQ(readFileBytes(pathIn("out/got.bin")), bytes) << bytes.size() << " " << after;
    }
  }
}

TEST(Uucoder, EveryByteValueRoundTrips) {
  // Ends with CR LF, 0x1A and a lone CR, so a translated line end or a byte taken as end of data
  // would show up.
  const std::string bytes = allByteValues(2) + "\r\n\x1A\r";
  writeFileBytes(test::tempDir() / "in" / "all.bin", bytes);
  for (int encoding : {0, 1}) {
    ASSERT_TRUE(encodeFile(pathIn("in/all.bin"), pathIn("all.txt"), encoding));
    TUucode decoder;
    decoder.setInputFileName(pathIn("all.txt"));
    ASSERT_TRUE(decoder.Execute());
    // With no output name set, the begin line's name all.bin is placed beside the input all.txt.
    EXPECT_EQ(decoder.OutputFileName(), pathIn("all.bin"));
    EXPECT_EQ(readFileBytes(pathIn("all.bin")), bytes) << encoding;
    fs::remove(pathIn("all.bin"));
  }
}

TEST(Uucoder, BeginLineMustStartTheLine) {
  // Only the third line counts: the first has begin inside a sentence and the second has no mode
  // after begin.
  writeFileBytes(test::tempDir() / "msg.txt",
                 "We are beginning the transfer now, begin 644 wrong.bin is not it.\r\n"
                 "begin the story\r\n"
                 "begin 644 right.bin\r\n"
                 "#86)C\r\n"
                 "`\r\n"
                 "end\r\n");
  TUucode coder;
  coder.setInputFileName(pathIn("msg.txt"));
  ASSERT_TRUE(coder.Execute());
  EXPECT_EQ(readFileBytes(pathIn("right.bin")), "abc");
  EXPECT_EQ(std::distance(fs::directory_iterator(test::tempDir()), fs::directory_iterator()), 2)
      << "only the message and right.bin";

  writeFileBytes(test::tempDir() / "talk.txt", "beginning of the message\r\nbegin here\r\n");
  coder.setInputFileName(pathIn("talk.txt"));
  // Clears the name left by the previous run; after the failure it is still empty.
  coder.setOutputFileName("");
  {
    ExactMessage message(pathIn("talk.txt") + ": No begin marker found.");
    EXPECT_FALSE(coder.Execute());
  }
  EXPECT_EQ(coder.OutputFileName(), "");
}

TEST(Uucoder, RefusesUnsafeNamesFromTheBeginLine) {
  fs::create_directories(test::tempDir() / "in" / "sub");
  const std::string absolute = pathIn("evil.bin");
  // Each is refused with the same message: a name leaving the folder, one into a subfolder, an
  // absolute path, an empty name, .. and a wildcard; the output name stays empty and nothing is
  // written.
  for (const std::string& name : {std::string("../evil.bin"), std::string("sub/evil.bin"), absolute,
                                  std::string(), std::string(".."), std::string("a*.bin")}) {
    writeFileBytes(test::tempDir() / "in" / "msg.txt",
                   "begin 644 " + name + "\r\n#86)C\r\n`\r\nend\r\n");
    TUucode coder;
    coder.setInputFileName(pathIn("in/msg.txt"));
    {
      ExactMessage message(pathIn("in/msg.txt") + ": Invalid file name in begin marker: " + name);
      EXPECT_FALSE(coder.Execute()) << name;
    }
    EXPECT_EQ(coder.OutputFileName(), "") << name;
  }
  EXPECT_FALSE(fs::exists(test::tempDir() / "evil.bin"));
  EXPECT_FALSE(fs::exists(test::tempDir() / "in" / "sub" / "evil.bin"));
}

TEST(Uucoder, NamedOutputLandsInTheChosenFolderNotTheCurrentOne) {
  writeFileBytes(test::tempDir() / "in" / "msg.txt", "begin 644 x.bin\r\n#86)C\r\n`\r\nend\r\n");
  fs::create_directories(test::tempDir() / "cwd");
  fs::create_directories(test::tempDir() / "chosen");
  const fs::path oldCurrent = fs::current_path();
  // The input is given relative to cwd, so an output placed by the current folder would land
  // there.
  fs::current_path(test::tempDir() / "cwd");

  TUucode chosen;
  chosen.setInputFileName("../in/msg.txt");
  chosen.setOutputDir(pathIn("chosen"));
  EXPECT_TRUE(chosen.Execute());
  TUucode besideInput;
  besideInput.setInputFileName("../in/msg.txt");
  // Without an output folder the begin line's name goes beside the input, in in/.
  EXPECT_TRUE(besideInput.Execute());

  fs::current_path(oldCurrent);
  EXPECT_EQ(readFileBytes(test::tempDir() / "chosen" / "x.bin"), "abc");
  EXPECT_EQ(readFileBytes(test::tempDir() / "in" / "x.bin"), "abc");
  EXPECT_FALSE(fs::exists(test::tempDir() / "cwd" / "x.bin"));
}

// Decodes Base64.tmp into part.bin as the reader's MIME command does.
bool decodeBase64Text(const std::string& text) {
  // The input is always Base64.tmp, so failure messages start with that path.
  writeFileBytes(test::tempDir() / "Base64.tmp", text);
  TUucode coder;
  coder.setInputFileName(pathIn("Base64.tmp"));
  coder.setOutputFileName(pathIn("part.bin"));
  return coder.DecodeBase64File();
}

TEST(Uucoder, Base64DataRunsAcrossAnyWrapToItsPaddingBoundaryOrText) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      // What the reader copies out of a MIME message: a blank line, the
      // data, the boundary and whatever follows it.
      {"\r\nQUJD\r\nREVG\r\n\r\n--=_boundary_42\r\nContent-Type: text/plain\r\n\r\nTEXT\r\n",
       "ABCDEF"},
      {"QUJD\r\n--boundary\r\nQUJD\r\n", "ABC"},
      {"QUJD\r\nTEXT is here\r\n", "ABC"},
      {"\r\n====\r\nQUJD\r\n====\r\nQUJD\r\n", "ABCABC"},
      {"QQ==\r\nQUJD\r\n", "A"},
      {"  QUJD \t\nREVG\rR0hJ", "ABCDEFGHI"},
      {"QUJD\x1AREVG\r\n", "ABC"},
      // Groups split over lines of any width, and a last group without
      // padding, alone or with its padding on a line of its own.
      {"QUJDR\r\nEVGR\r\n0hJ\r\n", "ABCDEFGHI"},
      {"QUJDRA\r\n", "ABCD"},
      {"QUJD\r\nREU\r\n--b--\r\n", "ABCDE"},
      {"QUJDRA\r\n==\r\nQUJD\r\n", "ABCD"},
  };
  // The data ends at a blank line before a boundary, at a boundary line, at a line of text, at
  // 0x1A, or at padding, inside a group or as == on its own line. Blanks, tabs, lone CR and LF are
  // skipped, lines of ==== are passed over, giving ABCABC, and a last group of two or three digits
  // without padding still gives its one or two bytes.
  for (const auto& c : cases) {
    ASSERT_TRUE(decodeBase64Text(c.text)) << c.text;
    EXPECT_EQ(readFileBytes(pathIn("part.bin")), c.bytes) << c.text;
  }

  writeFileBytes(test::tempDir() / "msg.txt",
                 "begin-base64 644 b.bin\r\nQUJD\r\n\r\n--boundary--\r\nWXYZ\r\n");
  TUucode coder;
  coder.setInputFileName(pathIn("msg.txt"));
  // Through Execute a begin-base64 block also stops at the blank line and boundary, so WXYZ is not
  // decoded.
  ASSERT_TRUE(coder.Execute());
  EXPECT_EQ(readFileBytes(pathIn("b.bin")), "ABC");
}

TEST(Uucoder, DataThatIsMissingOrEndsEarlyIsReportedAndWritesNothing) {
  // Text or a stray = before the first group counts as no data; a bad digit once data has begun,
  // or a last group of one digit with or without padding, counts as incomplete.
  const std::string noData = ": No encoded data found.";
  const std::string incomplete = ": The encoded data is incomplete; no file was written.";
  struct Case {
    const char* text;
    const std::string& message;
  } base64Cases[] = {
      {"Some text\r\nQUJD\r\n", noData},
      {"=QUJD\r\nQUJD\r\n", noData},
      {"QUJD\r\nQU!D\r\nREVG\r\n", incomplete},  // a damaged line inside the data
      {"QUJDR\r\n", incomplete},                 // a last digit that makes no byte
      {"QUJDR===\r\n", incomplete},
  };
  for (const auto& c : base64Cases) {
    ExactMessage shown(pathIn("Base64.tmp") + c.message);
    EXPECT_FALSE(decodeBase64Text(c.text)) << c.text;
    EXPECT_FALSE(fs::exists(pathIn("part.bin"))) << c.text;
  }

  for (const char* text : {"begin 644 u.bin", "begin-base64 644 u.bin\r\nSome text\r\n"}) {
    writeFileBytes(test::tempDir() / "in" / "msg.txt", text);
    TUucode coder;
    coder.setInputFileName(pathIn("in/msg.txt"));
    // setSourceName takes the place of the input path in the message; a begin line with nothing
    // after it, or followed by text, counts as no data.
    coder.setSourceName("message 12 in conference 3");
    ExactMessage shown("message 12 in conference 3" + noData);
    EXPECT_FALSE(coder.Execute()) << text;
    EXPECT_FALSE(fs::exists(pathIn("in/u.bin"))) << text;
  }
}

// An empty file is a begin line followed by the end of its data; a MIME
// part without data lines is one too.
TEST(Uucoder, EmptyFilesDecodeToEmptyFiles) {
  // A uuencoded empty file is accepted with or without the "`" line, a base64 one with or without
  // "===="; each writes an empty u.bin.
  for (const char* text : {"begin 644 u.bin\r\n`\r\nend\r\n", "begin 644 u.bin\r\nend\r\n",
                           "begin-base64 644 u.bin\r\n====\r\n", "begin-base64 644 u.bin\r\n"}) {
    fs::remove(pathIn("in/u.bin"));
    writeFileBytes(test::tempDir() / "in" / "msg.txt", text);
    TUucode coder;
    coder.setInputFileName(pathIn("in/msg.txt"));
    EXPECT_TRUE(coder.Execute()) << text;
    EXPECT_EQ(readFileBytes(pathIn("in/u.bin")), "") << text;
    EXPECT_TRUE(fs::exists(pathIn("in/u.bin"))) << text;
  }
  // Bare base64 with nothing before its end, a blank line or a boundary gives an empty file, and
  // the group after the boundary is ignored.
  for (const char* text : {"", "\r\n\r\n", "\r\n--boundary\r\nQUJD\r\n"}) {
    fs::remove(pathIn("part.bin"));
    EXPECT_TRUE(decodeBase64Text(text)) << text;
    EXPECT_TRUE(fs::exists(pathIn("part.bin"))) << text;
    EXPECT_EQ(readFileBytes(pathIn("part.bin")), "") << text;
  }
}

TEST(Uucoder, UudecodeStopsAtEndAndFillsStrippedBlanks) {
  struct Case {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"begin 644 u.bin\r\n#86)C\r\nend \r\n#86)C\r\n", "abc"},
      // A line whose trailing blanks were lost in transit decodes them as 0.
      {"begin 644 u.bin\n#86\n`\nend\n", std::string("a`\0", 3)},
  };
  // In the first case end closes the data despite its trailing blank and the group after it is
  // ignored. In the second the length character asks for three bytes but only two digits remain;
  // the missing digits count as zero.
  for (const auto& c : cases) {
    writeFileBytes(test::tempDir() / "in" / "msg.txt", c.text);
    TUucode coder;
    coder.setInputFileName(pathIn("in/msg.txt"));
    ASSERT_TRUE(coder.Execute()) << c.text;
    EXPECT_EQ(readFileBytes(pathIn("in/u.bin")), c.bytes) << c.text;
  }
}

// The output is written like an extracted file: never through a link that
// stands under its name, an existing file replaced only on the caller's
// word and only by the complete output.
TEST(Uucoder, OutputReplacesNothingUnaskedAndNeverWritesThroughALink) {
  const std::string message = "begin 644 x.bin\r\n#86)C\r\n`\r\nend\r\n";
  writeFileBytes(test::tempDir() / "in" / "msg.txt", message);
  writeFileBytes(test::tempDir() / "outside.txt", "keep me");
  std::vector<std::string> asked;
  auto decodeAnswering = [&](bool answer) {
    TUucode coder;
    coder.setInputFileName(pathIn("in/msg.txt"));
    // Called with the full output path only when something already stands there; false makes
    // Execute fail and keeps the old file.
    coder.setReplaceQuestion([&asked, answer](const std::string& path) {
      asked.push_back(path);
      return answer;
    });
    return coder.Execute();
  };

  ASSERT_TRUE(decodeAnswering(false)) << "nothing stands there: nothing to ask";
  EXPECT_TRUE(asked.empty());
  writeFileBytes(test::tempDir() / "in" / "x.bin", "older");
  EXPECT_FALSE(decodeAnswering(false));
  EXPECT_EQ(readFileBytes(pathIn("in/x.bin")), "older");
  EXPECT_TRUE(decodeAnswering(true));
  EXPECT_EQ(readFileBytes(pathIn("in/x.bin")), "abc");
  // Two questions, for the refused and the accepted run; none for the first, when in/x.bin did not
  // exist.
  EXPECT_EQ(asked, std::vector<std::string>(2, pathIn("in/x.bin")));

  // A link under the output's name is replaced by the file; what it points
  // to is left alone. The same for an encoded output.
  fs::remove(pathIn("in/x.bin"));
  fs::create_symlink(pathIn("outside.txt"), pathIn("in/x.bin"));
  EXPECT_TRUE(decodeAnswering(true));
  EXPECT_FALSE(fs::is_symlink(pathIn("in/x.bin")));
  EXPECT_EQ(readFileBytes(pathIn("in/x.bin")), "abc");
  fs::create_symlink(pathIn("outside.txt"), pathIn("in/x.uue"));
  ASSERT_TRUE(encodeFile(pathIn("in/x.bin"), pathIn("in/x.uue"), 0));
  EXPECT_FALSE(fs::is_symlink(pathIn("in/x.uue")));
  EXPECT_EQ(readFileBytes(pathIn("outside.txt")), "keep me");

  // Data that ends early leaves the existing file as it was.
  writeFileBytes(test::tempDir() / "part.bin", "older");
  {
    ExactMessage shown(pathIn("Base64.tmp") + ": The encoded data is incomplete; no file was written.");
    // The second line ends on a lone digit, so the run fails and part.bin keeps its old content.
    EXPECT_FALSE(decodeBase64Text("QUJD\r\nQUJDR\r\n"));
  }
  EXPECT_EQ(readFileBytes(pathIn("part.bin")), "older");

  // A folder under the output's name is not a file to replace.
  fs::create_directories(test::tempDir() / "out" / "x.bin");
  {
    TUucode coder;
    coder.setInputFileName(pathIn("in/msg.txt"));
    coder.setOutputDir(pathIn("out"));
    ExactMessage shown("File I/O error creating " + pathIn("out/x.bin"));
    EXPECT_FALSE(coder.Execute());
  }
  // Searched recursively, so a leftover name holding .ovtmp in in/, out/ or the test folder fails.
  for (const auto& entry : fs::recursive_directory_iterator(test::tempDir()))
    EXPECT_EQ(entry.path().filename().string().find(".ovtmp"), std::string::npos) << entry.path();
}

TEST(Uucoder, FailuresAreReportedAndWriteNothing) {
  writeFileBytes(test::tempDir() / "data.bin", "abc");
  {
    TUucode coder;
    coder.setInputFileName(pathIn("none.bin"));
    coder.setOutputFileName(pathIn("none.txt"));
    ExactMessage message("Source filename " + pathIn("none.bin") + " doesn't exist.");
    EXPECT_FALSE(coder.Execute());
  }
  for (bool decode : {false, true}) {
    TUucode coder;
    coder.setCodeType(decode);
    coder.setInputFileName(pathIn("data.bin"));
    // ./data.bin names the input in another spelling and counts as the same file in both
    // directions; the input keeps its bytes.
    coder.setOutputFileName(pathIn("./data.bin"));
    ExactMessage message("Source filename can not be the same as destination.");
    EXPECT_FALSE(coder.Execute());
  }
  EXPECT_EQ(readFileBytes(pathIn("data.bin")), "abc");
  EXPECT_FALSE(fs::exists(test::tempDir() / "none.txt"));

  // A begin line naming the input itself must not empty the input.
  const std::string message = "begin 644 msg.txt\r\n#86)C\r\n`\r\nend\r\n";
  writeFileBytes(test::tempDir() / "msg.txt", message);
  {
    TUucode coder;
    // No output name is set, so the begin line's name would be the input itself; the run is
    // refused and the message stays as written.
    coder.setInputFileName(pathIn("msg.txt"));
    ExactMessage shown("Source filename can not be the same as destination.");
    EXPECT_FALSE(coder.Execute());
  }
  EXPECT_EQ(readFileBytes(pathIn("msg.txt")), message);

  {
    TUucode coder;
    coder.setCodeType(false);
    coder.setInputFileName(pathIn("data.bin"));
    coder.setOutputFileName(pathIn("missing/data.txt"));
    ExactMessage shown("File I/O error creating " + pathIn("missing/data.txt"));
    EXPECT_FALSE(coder.Execute());
  }
  {
    TUucode coder;
    coder.setInputFileName(pathIn("none.b64"));
    coder.setOutputFileName(pathIn("none.bin"));
    ExactMessage shown("File I/O error opening " + pathIn("none.b64"));
    // A missing input is reported as an open error and no output is created.
    EXPECT_FALSE(coder.DecodeBase64File());
  }
  EXPECT_FALSE(fs::exists(test::tempDir() / "none.bin"));
}

}  // namespace
}  // namespace ov
