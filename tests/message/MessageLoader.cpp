// Loading a message for the viewer: body length from the block count, the
// killed banner, the display limit, line ends, the forwarded author, the
// QWKE header lines and the index file kept loaded while paging.
#include "message/MessageLoader.h"

#include <gtest/gtest.h>

#include <numeric>

#include "packet/IndexFile.h"
#include "tests/message/ViewerFixture.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

// Tests the loader that turns a packet's messages file into viewer text. The fixture opens a
// one-conference packet, locates a message through the conference index and loads it from its
// header block. The text helpers are called directly on strings. Table tests call SetUp and
// TearDown by hand so each case writes and opens its own packet, and the fixture's loader keeps
// its index between locate calls.
class MessageLoaderTest : public test::ViewerPacketTest {
 protected:
  // Opens a packet of the messages and loads message n of conference 1.
  LoadedMessage openAndLoad(std::vector<builder::Message> messages, int32_t n = 1) {
    openPacket(onePacket(std::move(messages)));
    // The loader outlives the hand-run SetUp calls, so an index kept from the previous case is
    // dropped before locating in the newly written one.
    loader.forgetIndex();
    const MessagePosition where =
        loader.locate(state().Settings.WorkDir, state().Packet.MailConferences[0], n);
    return MessageLoader::load(state().Packet.MessagesFile, where.block, false);
  }

  MessageLoader loader;
};

std::size_t ShownBytes(const Lines& lines) {
  // every line but a cut last one ended by one line end
  return std::accumulate(lines.begin(), lines.end(), std::size_t{0},
                         [](std::size_t sum, const std::string& line) { return sum + line.size() + 1; });
}

// The killed banner split into nine lines: an 11-blank indent before a rule of 41 asterisks and
// the warning text, ending with a line of 65 blanks. Tests expect it whole or strip it by its line
// count.
Lines BannerLines() {
  const std::string indent(11, ' ');
  const std::string rule = indent + std::string(41, '*');
  return {rule,
          "",
          indent + "WARNING! ",
          indent + "This message has been deleted.",
          "",
          indent + "Deleting a second time undeletes message.",
          "",
          rule,
          std::string(65, ' ')};
}

// The count includes the header block: "2" gives one body block holding both lines, and "1" gives
// none. Zero, negative, blank or non-numeric fields also leave the body empty, and the load still
// succeeds.
TEST_F(MessageLoaderTest, BlockCountFieldGivesTheBodyLength) {
  struct Case {
    const char* field;
    Lines shown;
  };
  const Case cases[] = {
      {"2", {"Hello", "World"}},
      {"1", {}},
      {"0", {}},
      {"abc", {}},
      {"      ", {}},
      {"-3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    SetUp();
    builder::Message m = message(1, {"Hello", "World"});
    m.blocksField = c.field;
    const LoadedMessage loaded = openAndLoad({m});
    EXPECT_EQ(loaded.result, MessageLoad::Ok);
    EXPECT_EQ(loaded.text.lines, c.shown);
    EXPECT_FALSE(loaded.truncated);
    TearDown();
  }
}

// A count of 999999 blocks runs past the file, so the body stops at the file's end, with no error
// and no cut.
TEST_F(MessageLoaderTest, BlockCountPastTheFileEndsWithTheFile) {
  builder::Message m = message(1, {"Only line"});
  m.blocksField = "999999";
  const LoadedMessage loaded = openAndLoad({m});
  EXPECT_EQ(loaded.result, MessageLoad::Ok);
  EXPECT_EQ(loaded.text.lines, Lines{"Only line"});
  EXPECT_FALSE(loaded.truncated);
}

// KilledBanner is 300 bytes ending in CR LF. With the active flag off, the loader reports killed,
// puts the banner first and still shows the whole body after it.
TEST_F(MessageLoaderTest, KilledMessageShowsTheBannerThenTheWholeBody) {
  const std::string banner = KilledBanner();
  ASSERT_EQ(banner.size(), 300u);
  EXPECT_EQ(banner.substr(298), "\r\n");

  builder::Message m = message(1, {"First", "Second"});
  m.active = false;
  const LoadedMessage loaded = openAndLoad({m});
  EXPECT_TRUE(loaded.killed);
  Lines expected = BannerLines();
  expected.insert(expected.end(), {"First", "Second"});
  EXPECT_EQ(loaded.text.lines, expected);
}

// Body bytes past kViewerBodyLimit are dropped and truncated is set. 700 lines of 99 characters
// and a line end make 70,000 bytes, over the limit, while 614 make 61,400, under it. The killed
// case shows that the banner's bytes do not count.
TEST_F(MessageLoaderTest, LongBodyIsCutAtTheDisplayLimit) {
  struct Case {
    std::size_t lines;  // of 99 characters and the line end each
    bool killed;
    std::size_t shown;
    bool truncated;
  };
  const Case cases[] = {
      {700, false, kViewerBodyLimit, true},  // 70,000 bytes
      {700, true, kViewerBodyLimit, true},   // the banner does not count
      {614, false, 61400, false},            // within the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, killed " << c.killed);
    SetUp();
    builder::Message m = message(1, Lines(c.lines, std::string(99, 'x')));
    m.active = !c.killed;
    const LoadedMessage loaded = openAndLoad({m});
    Lines body = loaded.text.lines;
    if (c.killed) body.erase(body.begin(), body.begin() + static_cast<long>(BannerLines().size()));
    // a cut last line has no line end of its own
    const std::size_t shown = ShownBytes(body) - (c.truncated ? 1 : 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(loaded.truncated, c.truncated);
    TearDown();
  }
}

// 0xE3, CR LF and a lone LF each end a line, even mixed in one body. A leading 0x01 is dropped
// from the control line, and the 20 blanks after the last line end form no line.
TEST(MessageLoaderLines, EveryLineEndBreaksALine) {
  // The literals are split after each \xE3 so that the letters following it are not read as more
  // hex digits.
  const std::string body =
      "\x01MSGID: 1:2/3 abcd\xE3"
      "Hello\xE3"
      "a@b starts like a control line\xE3"
      "dos line\r\n"
      "unix line\nlast\xE3" +
      std::string(20, ' ');
  const Lines expected = {"MSGID: 1:2/3 abcd", "Hello", "a@b starts like a control line",
                          "dos line", "unix line", "last"};
  EXPECT_EQ(BodyLines(body, false).lines, expected);
}

// The filling of a body's last block after its last line end is no text,
// whatever ends the lines.
TEST(MessageLoaderLines, PaddingAfterTheLastLineEndIsNoText) {
  struct Case {
    const char* name;
    std::string body;
    Lines lines;
  };
  const Case cases[] = {
      {"CR LF then blanks", "one\r\ntwo\r\n" + std::string(40, ' '), {"one", "two"}},
      {"LF then blanks", "one\ntwo\n" + std::string(40, ' '), {"one", "two"}},
      {"0xE3 then NULs", "one\xE3two\xE3" + std::string(40, '\0'), {"one", "two"}},
      {"LF then NULs and blanks", "one\n" + std::string(9, '\0') + "   ", {"one"}},
      {"last line without a line end keeps its blanks", "one\ntwo  ", {"one", "two  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BodyLines(c.body, false).lines, c.lines);
  }
}

// The author comes only from a line starting with "* " that has ORIGINAL, then FROM or BY in any
// case, and a colon. It is the text after the first colon with surrounding blanks removed, so a
// later colon stays. Other lines leave the author as given, here one blank.
TEST(MessageLoaderLines, ForwardedAuthor) {
  struct Case {
    const char* line;
    const char* author;
  };
  const Case cases[] = {
      {"* Original message from: John Doe  ", "John Doe"},
      {"* Originally By: Jane: Smith", "Jane: Smith"},
      {"* original FROM:Ann", "Ann"},
      {"* Original message from John", " "},  // no colon
      {"Original from: Nobody", " "},         // no "* "
      {"* Original: forwarded", " "},         // neither FROM nor BY
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string author = " ";
    ParseOriginalLine(c.line, author);
    EXPECT_EQ(author, c.author);
  }
}

// Nine lines before it make the forward line the tenth text line, and it is found; ten make it the
// eleventh, and it is not. Lines starting with 0x01 are not counted, so after twelve of them it is
// still the first text line.
TEST(MessageLoaderLines, ForwardedAuthorIsLookedForInTheFirstTenTextLines) {
  auto bodyWith = [](int linesBefore, bool controlLines) {
    std::string body;
    for (int i = 0; i < linesBefore; ++i) body += controlLines ? "\x01KLUDGE\xE3" : "text\xE3";
    return body + "* Original from: Far Away\xE3";
  };
  EXPECT_EQ(BodyLines(bodyWith(9, false), false).forwardAuthor, "Far Away");
  EXPECT_EQ(BodyLines(bodyWith(10, false), false).forwardAuthor, " ");
  EXPECT_EQ(BodyLines(bodyWith(12, true), false).forwardAuthor, "Far Away");
}

// To, From and Subject lines at the top fill the returned fields. With deleteLines set, they and
// Date lines leave the body. A label counts after at most two blanks. After each removal, the line
// that moved up is checked for every kind, so any order works. The first other line ends the
// search, so a From below it stays text.
TEST(MessageLoaderLines, QwkeHeaderLines) {
  struct Case {
    const char* name;
    Lines lines;
    bool deleteLines;
    QwkeBodyFields fields;
    Lines left;
  };
  const std::string longTo = "A Recipient With A Very Long Name";
  const Case cases[] = {
      {"all three and a date removed",
       {"To: " + longTo, "From: Sender Name", "Subject: A subject longer than 25 characters",
        "Date: Mon, 15 Jan 2024", "Body"},
       true,
       {longTo, "Sender Name", "A subject longer than 25 characters"},
       {"Body"}},
      {"kept without deleting",
       {"To: Bob", "Body"},
       false,
       {"Bob", " ", " "},
       {"To: Bob", "Body"}},
      {"label at the third position", {"  To: Bob", "Body"}, true, {"Bob", " ", " "}, {"Body"}},
      {"label at the fourth position", {"   To: Bob"}, true, {" ", " ", " "}, {"   To: Bob"}},
      {"label alone", {"Subject:"}, true, {" ", " ", ""}, {}},
      {"the line that moves up is looked at for every kind",
       {"From: Sender Name", "To: " + longTo, "Body"},
       true,
       {longTo, "Sender Name", " "},
       {"Body"}},
      {"any order", {"Subject: S", "Date: d", "From: F", "To: T", "Body"}, true, {"T", "F", "S"},
       {"Body"}},
      {"a From further down stays text",
       {"To: Bob", "Forwarded below:", "From: Someone Else", "text"},
       true,
       {"Bob", " ", " "},
       {"Forwarded below:", "From: Someone Else", "text"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines = c.lines;
    const QwkeBodyFields fields = ApplyQwkeHeaderLines(lines, c.deleteLines);
    EXPECT_EQ(fields.to, c.fields.to);
    EXPECT_EQ(fields.from, c.fields.from);
    EXPECT_EQ(fields.subject, c.fields.subject);
    EXPECT_EQ(lines, c.left);
  }

  Lines late(15, "text");
  late.push_back("To: Too Late");
  EXPECT_EQ(ApplyQwkeHeaderLines(late, true).to, " ");
  EXPECT_EQ(late.size(), 16u);
}

// Five locate calls read 001.ndx once and find each message at a later block. Appending a record
// changes the file, so the next locate reads it again and counts six. The seventh, past the last
// record, reports no record and block 0.
TEST_F(MessageLoaderTest, IndexFileStaysLoadedWhilePagingAndIsReadAgainWhenItChanges) {
  std::vector<builder::Message> messages;
  for (uint32_t n = 1; n <= 5; ++n) messages.push_back(message(n, {"Text " + std::to_string(n)}));
  openPacket(onePacket(messages));
  const std::string general = state().Packet.MailConferences[0];

  int32_t previousBlock = 0;
  for (int32_t n = 1; n <= 5; ++n) {
    const MessagePosition where = loader.locate(state().Settings.WorkDir, general, n);
    EXPECT_EQ(where.count, 5);
    EXPECT_GT(where.block, previousBlock);
    previousBlock = where.block;
  }
  EXPECT_EQ(loader.indexes().loadCount(), 1);

  ASSERT_TRUE(AppendIndexEntry((test::tempDir() / "001.ndx").string(), previousBlock, 1));
  EXPECT_EQ(loader.locate(state().Settings.WorkDir, general, 6).count, 6);
  EXPECT_EQ(loader.indexes().loadCount(), 2);

  const MessagePosition outside = loader.locate(state().Settings.WorkDir, general, 7);
  EXPECT_FALSE(outside.recordFound);
  EXPECT_EQ(outside.block, 0);
}

TEST_F(MessageLoaderTest, ReadMarkIsRefusedOutsideTheMessages) {
  openPacket(onePacket({message(1, {"Text"})}));
  const std::string before = messagesDat();
  const int64_t pastEnd = BlockCount(state().Packet.MessagesFile) + 1;
  for (int64_t block : {int64_t{-1}, int64_t{0}, int64_t{1}, pastEnd}) {
    SCOPED_TRACE(block);
    EXPECT_FALSE(WriteReadMark(state().Packet.MessagesFile, block));
  }
  EXPECT_EQ(messagesDat(), before);
}

}  // namespace
}  // namespace ov
