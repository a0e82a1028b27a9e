/*
 * Tests posting a reply into an open packet. Header() builds the reply header from the compose
 * state in PacketState, and PostReply lays the text out as 0xE3-ended lines padded to whole
 * blocks, then appends the same blocks to messages.dat and to the reply file. The fixture prepares
 * both files and the compose state of a reply. Each test changes a few fields, posts, and reads
 * the files back from the work folder to compare bytes. Other tests cover the replies index,
 * replies.lst and the Replies conference, and check that a failed post leaves both files, their
 * sizes, the reply count and the conference list as they were. Message boxes are declared on
 * messages() before the call that should show them.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/QwkeFiles.h"
#include "packet/ReplyFile.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::messages;
using test::WorkFolderTest;

// Every line that Lines builds ends with this byte. SplitMessageLines splits the body on it.
constexpr char kEnd = '\xE3';

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// resize both pads and cuts, so the result is always exactly width bytes. The netmail address is
// cut this way to the 25-byte Subject field.
std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Lines as they stand in message text, each ended by 0xE3.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + kEnd;
  return text;
}

// Text filled with blanks to whole blocks.
std::string Blocks(std::string text) {
  // Rounds up to the next multiple of kBlockSize. With 128-byte blocks, 130 bytes become 256 and
  // 256 stay 256. Empty text stays empty.
  text.resize((text.size() + kBlockSize - 1) / kBlockSize * kBlockSize, ' ');
  return text;
}

std::string AsString(const QwkHeader& header) {
  return std::string(reinterpret_cast<const char*>(header.data()), header.size());
}

// Reads only the first header.size() bytes, so a whole posted message can be passed and its body
// is ignored. Input shorter than a header is not allowed.
QwkHeader AsHeader(const std::string& bytes) {
  QwkHeader header;
  std::copy_n(bytes.begin(), header.size(), header.begin());
  return header;
}

// The reply's Date and Time fields come from this fixed time, so ReplyHeaderIsByteExact can expect
// "03/07/24" and "21:05".
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 124;  // 2024-03-07 21:05:33
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 21;
  t.tm_min = 5;
  t.tm_sec = 33;
  return t;
}

// The message being answered, as the board sent it (conference 1, number 4711).
std::string AnsweredHeader() {
  // The fields add up to 122 bytes (1+7+8+5+25+25+25+12+8+6). The 0xE1 byte, two conference bytes
  // and three blanks bring it to the 128-byte header. The block count "2" covers this header plus
  // the one body block of "Hello".
  std::string h = " " + Field("4711", 7) + "03/07/24" + "14:05" + Field("JOHN DOE", 25) +
                  Field("SYSOP", 25) + Field("Welcome", 25) + Blanks(12) + Field("0", 8) + Field("2", 6);
  h += "\xE1\x01";
  h += '\0';
  h += Blanks(3);
  return h;
}

// An open packet: messages.dat with one message, the reply file with its
// first block, and the compose state of a reply to that message.
class PostingTest : public WorkFolderTest {
 protected:
  // messages.dat starts with one blank block, the answered message at block 2 and its body at
  // block 3, so the first reply lands at block 4. The conference list ends with an unpadded search
  // entry, and the Replies conference must be placed before it.
  void SetUp() override {
    WorkFolderTest::SetUp();
    writeWorkFile("messages.dat", Blanks(kBlockSize) + AnsweredHeader() + Blocks(Lines({"Hello"})));
    ASSERT_TRUE(OpenMessages());
    PacketState& s = packetState();
    ASSERT_TRUE(s.Packet.ReplyFile.create(workFile("OVRIK.msg").string()));
    ASSERT_TRUE(s.Packet.ReplyFile.append(Field("OVRIK", kBlockSize).data(), kBlockSize));
    s.Packet.BbsId = "OVRIK";
    s.Packet.PacketUserName = "John Doe";
    s.Position.HeaderBuffer = AsHeader(AnsweredHeader());
    s.Compose.OrigHeader = s.Position.HeaderBuffer;
    s.Packet.MailConferences = {Field("001  General", 50), "Search     for text - hello"};
    s.Compose.ReplyTo = "Sysop";
    s.Compose.ReplySubject = "Re: Welcome";
    s.Compose.ReplyConf = "1";
    s.Compose.OrigAuthor = "SYSOP";
    s.Compose.OrigRecipient = Field("JOHN DOE", 25);
  }

  // SetReplyReference runs after BuildReplyHeader. The reference depends on OrigRecipient,
  // EditExisting and Position.HeaderBuffer, as ReferenceFollowsTheKindOfMessage shows.
  static QwkHeader Header() {
    QwkHeader header{};
    BuildReplyHeader(header, FixedTime());
    SetReplyReference(header);
    return header;
  }

  // Posts and answers the message as it landed at the end of messages.dat.
  std::string Post(const std::vector<std::string>& text, const std::vector<std::string>& carbons = {},
                   bool autoSign = false) {
    // The message is whatever PostReply appends past this offset. The header is compared after the
    // call, so it includes any fields PostReply fills in, such as the block count.
    const uint64_t before = packetState().Packet.MessagesFile.size();
    QwkHeader header = Header();
    EXPECT_TRUE(PostReply(text, carbons, autoSign, header));
    const std::string message = readWorkFile("messages.dat").substr(before);
    EXPECT_EQ(message.substr(0, kBlockSize), AsString(header));
    return message;
  }

  static std::string BodyOf(const std::string& message) { return message.substr(kBlockSize); }

  static std::string RepliesIndex() { return readWorkFile(kRepliesIndexName); }

  // The Replies list line of the header at that block of messages.dat.
  static std::string ListLineAt(int32_t block) {
    // Blocks are numbered from 1. Block 4 starts at byte 3 × 128 = 384.
    const std::string bytes = readWorkFile("messages.dat").substr((block - 1) * kBlockSize, kBlockSize);
    return BuildListLine(AsHeader(bytes));
  }
};

TEST_F(PostingTest, ReplyHeaderIsByteExact) {
  PacketState& s = packetState();
  s.Compose.ReplyPrivate = true;
  s.Compose.ReplyConf = "300";
  s.Compose.ReplyTo = "Sysop Smith";
  const QwkHeader header = Header();
  const struct {
    HeaderField field;
    std::string bytes;
  } fields[] = {
      {QwkField::Status, "+"},
      {QwkField::Number, Field("300", 7)},
      {QwkField::Date, "03/07/24"},
      {QwkField::Time, "21:05"},
      {QwkField::To, Field("SYSOP SMITH", 25)},
      {QwkField::From, Field("JOHN DOE", 25)},
      {QwkField::Subject, Field("Re: Welcome", 25)},
      {QwkField::Password, Blanks(12)},
      {QwkField::Reference, Field("4711", 8)},
      {QwkField::Blocks, Blanks(6)},
  };
  // The offset is streamed so a failing field can be identified. Number holds the conference
  // number, not a message number. To and From are upper-cased, and Blocks stays blank because
  // Header() is built without a body.
  for (const auto& f : fields) EXPECT_EQ(GetField(header, f.field), f.bytes) << f.field.offset;
  // Conference 300 is 0x012C. It is stored low byte first: 0x2C at byte 123, then 0x01.
  EXPECT_EQ(header[122], 0xE1);
  EXPECT_EQ(header[123], 0x2C);
  EXPECT_EQ(header[124], 0x01);
  EXPECT_EQ(AsString(header).substr(125), Blanks(3));
  // From is upper-cased only in the header. PacketUserName itself keeps its case.
  EXPECT_EQ(s.Packet.PacketUserName, "John Doe");

  s.Compose.ReplyPrivate = false;
  // A public reply gets a blank status byte, where a private one gets '+'.
  EXPECT_EQ(Header()[0], ' ');
}

TEST_F(PostingTest, ReferenceFollowsTheKindOfMessage) {
  const struct {
    const char* origRecipient;
    bool editExisting;
    std::string reference;
  } cases[] = {
      {"JOHN DOE", false, Field("4711", 8)},
      {"NEWMSG", false, Field("0", 8)},
      {"JOHN DOE", true, Field("4700", 8)},  // the edited reply's own reference
  };
  // 4700 differs from the answered 4711, so the edit case can only pass by reading the reference
  // back from HeaderBuffer.
  PutField(packetState().Position.HeaderBuffer, QwkField::Reference, "4700");
  for (const auto& c : cases) {
    packetState().Compose.OrigRecipient = c.origRecipient;
    packetState().Compose.EditExisting = c.editExisting;
    EXPECT_EQ(GetField(Header(), QwkField::Reference), c.reference) << c.origRecipient << c.editExisting;
  }
}

TEST_F(PostingTest, QwkeAreaFlagsDecideTheRecipient) {
  const struct {
    bool qwke;
    uint32_t flags;
    const char* to;
  } cases[] = {
      {true, AreaFlag::Newsgroup, "ALL"},
      {true, AreaFlag::Internet, "INTERNET"},
      {true, AreaFlag::Internet | AreaFlag::Newsgroup, "INTERNET"},
      {true, AreaFlag::EchoMail, "SYSOP"},
      {false, AreaFlag::Internet, "SYSOP"},
  };
  // In QWKE mode, Internet wins over Newsgroup. Without QWKE, the flags are ignored and To is
  // ReplyTo upper-cased.
  for (const auto& c : cases) {
    packetState().Packet.QwkeMode = c.qwke;
    packetState().Compose.ComposeAreaFlags = c.flags;
    EXPECT_EQ(GetField(Header(), QwkField::To), Field(c.to, 25)) << c.flags;
  }
}

TEST_F(PostingTest, ConferenceTextThatIsNoNumber) {
  const struct {
    const char* text;
    uint16_t conference;
    const char* error;  // nullptr: no box
  } cases[] = {
      {"  +12", 12, nullptr},
      {"12x", 12, "Error at position: 3"},
      {"", 0, "Error at position: 1"},
      {"70000", 7000, "Error at position: 5"},
      {"-3", 0, "Error at position: 1"},
  };
  // Leading blanks and a '+' are accepted, and digits before a bad character are kept: "12x" gives
  // 12. Positions count from 1. "70000" stops at 7000 because a fifth digit would pass 65535, and
  // it reports position 5. Empty text and "-3" give conference 0.
  for (const auto& c : cases) {
    if (c.error) messages().expect(MsgResult::Ok, c.error);
    packetState().Compose.ReplyConf = c.text;
    const QwkHeader header = Header();
    EXPECT_EQ(HeaderConference(header), c.conference) << c.text;
    EXPECT_EQ(GetField(header, QwkField::Number), Field(std::to_string(c.conference), 7));
  }
  // Four of the five cases show a box, and the first one is a warning.
  ASSERT_EQ(messages().shown().size(), 4u);
  EXPECT_EQ(messages().shown()[0].kind, MsgKind::Warning);
}

TEST_F(PostingTest, BodyPartsComeInOrder) {
  PacketState& s = packetState();
  s.Compose.ReplyCarbons = true;
  s.Compose.LongFrom = "John Q. Doe <jd@example.org>";
  s.Compose.LongSubject = "A subject far longer than twenty-five characters";
  s.Compose.OriginallyFrom = "Ann Author";
  s.Compose.ReplyTagline = "Tagline here";
  s.Settings.SignatureLines = {"John", "", "Sysop of nothing"};

  const std::string body = BodyOf(Post({"First line", "", "Last line"}, {"Ann", "Bob"}, true));

  // The order is: CC, long From and Subject, a blank line, the forward block, a blank line, the
  // text, a blank line, the tagline after " \xFE", 72 underscores, a blank line, then the
  // signature with its empty line dropped. Original Posted uses the answered header's date and
  // time, not FixedTime.
  const std::string expected =
      Lines({"CC: Ann,Bob", "From: John Q. Doe <jd@example.org>",
             "Subject: A subject far longer than twenty-five characters", "",
             "* Originally From:  Ann Author", "* Originally To:    " + Field("JOHN DOE", 25),
             "* Original Subject: " + Field("Welcome", 25), "* Original Posted:  Thu Mar 7 2024 at 2:05 PM",
             "", "First line", "", "Last line", "", " \xFETagline here", std::string(72, '_'), "", "John",
             "Sysop of nothing"});
  EXPECT_EQ(body, Blocks(expected));
}

TEST_F(PostingTest, AddressLinesAndNetmail) {
  PacketState& s = packetState();
  const struct {
    bool email;
    bool netmail;
    const char* longTo;
    std::string firstLines;
  } cases[] = {
      {true, false, "Jane.Doe@Example.ORG", Lines({"To: jane.doe@example.org", ""})},
      {false, false, "Jane Doe-Longname of Somewhere", Lines({"To: Jane Doe-Longname of Somewhere", ""})},
      {false, true, " ", Lines({"Subject: Re: Welcome", ""})},
      {false, false, " ", Lines({""})},
  };
  // An e-mail To line is lower-cased. A LongTo of one blank gives no To line. Netmail puts the
  // subject into the body and the cut address into the header Subject field.
  for (const auto& c : cases) {
    s.Compose.ReplyEMail = c.email;
    s.Compose.ReplyNetMail = c.netmail;
    s.Compose.LongTo = c.longTo;
    s.Compose.NetMailAddress = "1:234/567.8 and a long fido address";
    const std::string message = Post({"Text"});
    // The extra 5 bytes are "Text" plus its kEnd.
    EXPECT_EQ(BodyOf(message).substr(0, c.firstLines.size() + 5), c.firstLines + "Text" + kEnd);
    const std::string subject = c.netmail ? "1:234/567.8 and a long fi" : Field("Re: Welcome", 25);
    EXPECT_EQ(GetField(AsHeader(message), QwkField::Subject), subject);
  }
}

TEST_F(PostingTest, OriginalPostedDate) {
  const struct {
    const char* date;
    const char* time;
    std::string posted;
  } cases[] = {
      {"03/07/24", "14:05", "Thu Mar 7 2024 at 2:05 PM"},
      {"12-31-99", "00:30", "Fri Dec 31 1999 at 12:30 AM"},
      {"13/45/24", "14:05", "13/45/24 (14:05)"},
      {"03/07/24", "", "03/07/24 ()"},
  };
  packetState().Compose.OriginallyFrom = "Ann";
  // Both '/' and '-' are parsed, and a two-digit 99 becomes 1999. Hour 00 prints as 12 AM. An
  // impossible date or an empty time falls back to the raw "date (time)".
  for (const auto& c : cases) {
    PutField(packetState().Compose.OrigHeader, QwkField::Date, c.date);
    PutField(packetState().Compose.OrigHeader, QwkField::Time, c.time);
    const std::string line = "* Original Posted:  " + c.posted + kEnd;
    EXPECT_NE(BodyOf(Post({"x"})).find(line), std::string::npos) << c.posted;
  }
}

TEST_F(PostingTest, NoForwardBlockForNewOrEditedMessages) {
  PacketState& s = packetState();
  s.Compose.OriginallyFrom = "Ann";
  // A new message (NEWMSG) gets no forward block even though OriginallyFrom is set.
  s.Compose.OrigRecipient = "NEWMSG";
  EXPECT_EQ(BodyOf(Post({"x"})), Blocks(Lines({"", "x"})));

  s.Compose.OrigRecipient = "JOHN DOE";
  s.Compose.EditExisting = true;
  s.Compose.EditedReply = 1;
  // Editing reply 1 needs its index record. Without one, the post fails as in
  // AMessageThatCannotBeListedIsNotPosted.
  writeWorkFile(kRepliesIndexName, std::string("\0\0\0\x82\x01", 5));
  messages().expect(MsgResult::Ok, "Reply has been updated.");
  EXPECT_EQ(BodyOf(Post({"x"})), Blocks(Lines({"", "x"})));
}

TEST_F(PostingTest, CarbonCopyLinesStayShortAndNameEveryoneOnce) {
  std::vector<std::string> names;
  // Thirty 10-character names cannot fit on one line, so the list must wrap.
  for (int i = 0; i < 30; ++i) names.push_back("Name" + std::to_string(100000 + i));
  const auto lines = CarbonCopyLines(names);

  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines.front().substr(0, 4), "CC: ");
  std::string joined;
  // Only the first line starts with "CC: ", every line is under 75 characters, and all lines but
  // the last end with a comma. Joined together, they make one comma-separated list with each name
  // once.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LT(lines[i].size(), 75u) << lines[i];
    const bool last = i + 1 == lines.size();
    EXPECT_EQ(lines[i].back() == ',', !last) << lines[i];
    if (i > 0) {
      EXPECT_NE(lines[i].substr(0, 4), "CC: ");
    }
    joined += lines[i];
  }
  std::string expected = "CC: ";
  for (const auto& name : names) expected += name + ",";
  expected.pop_back();
  EXPECT_EQ(joined, expected);

  EXPECT_TRUE(CarbonCopyLines({}).empty());
}

TEST_F(PostingTest, CarbonCopiesOnlyWhenAskedFor) {
  // Carbon names passed to PostReply are ignored unless ReplyCarbons is set.
  EXPECT_EQ(BodyOf(Post({"x"}, {"Ann"})), Blocks(Lines({"", "x"})));
  packetState().Compose.ReplyCarbons = true;
  EXPECT_EQ(BodyOf(Post({"x"}, {"Ann"})), Blocks(Lines({"CC: Ann", "", "x"})));
}

TEST_F(PostingTest, BlockCountCountsTheWholeBody) {
  const struct {
    std::vector<std::string> text;
    int32_t blocks;
  } cases[] = {
      {{}, 2},                                  // the one empty line
      {{std::string(254, 'a')}, 3},             // 1 + 255 bytes: exactly two blocks
      {{std::string(255, 'a')}, 4},             // broken in two lines: 258 bytes
      {std::vector<std::string>(198, std::string(100, 'b')), 158},  // 19,999 bytes
  };
  // The body starts with an empty line of one byte. 254 'a' plus kEnd give 256 bytes, two blocks
  // and the header. 255 'a' wrap into two lines and need a third block. 198 × 101 + 1 = 19,999
  // bytes round up to 157 blocks, plus the header makes 158.
  for (const auto& c : cases) {
    const std::string message = Post(c.text);
    EXPECT_EQ(HeaderBlockCount(AsHeader(message)), c.blocks) << c.text.size();
    EXPECT_EQ(message.size(), static_cast<std::size_t>(c.blocks) * kBlockSize);
    // One extra line for the leading empty line, and one more where a line was broken.
    EXPECT_EQ(SplitMessageLines(BodyOf(message)).size(), c.text.size() + (c.blocks == 4 ? 2 : 1));
  }
}

TEST_F(PostingTest, LongParagraphsAreBrokenNeverCut) {
  std::string paragraph;
  while (paragraph.size() < 300) paragraph += "word" + std::to_string(paragraph.size()) + " ";
  const std::string longWord(600, 'x');

  const auto lines = SplitMessageLines(BodyOf(Post({paragraph, longWord})));

  // The leading empty line, the paragraph broken in two, and the 600-character word in three.
  ASSERT_EQ(lines.size(), 1u + 2u + 3u);
  std::string rejoined;
  for (std::size_t i = 1; i <= 2; ++i) {
    // The + 1 counts the kEnd each line carries.
    EXPECT_LE(lines[i].size() + 1, kMaxBodyLine);
    rejoined += lines[i];
  }
  EXPECT_EQ(rejoined, paragraph);
  EXPECT_EQ(lines[1].back(), ' ');  // broken after a blank
  // A word with no blank is split into pieces of 254, 254 and 92, and no character is lost.
  EXPECT_EQ(lines[3].size(), 254u);
  EXPECT_EQ(lines[4].size(), 254u);
  EXPECT_EQ(lines[3] + lines[4] + lines[5], longWord);
}

TEST_F(PostingTest, BothFilesGetTheSameBlocks) {
  const uint64_t replyBefore = packetState().Packet.ReplyFile.size();
  const std::string message = Post({"Same in both"});
  // The reply file grows by exactly the bytes appended to messages.dat, header included.
  EXPECT_EQ(readWorkFile("OVRIK.msg").substr(replyBefore), message);
  EXPECT_EQ(packetState().Packet.ReplyFile.size(), replyBefore + message.size());
}

TEST_F(PostingTest, NewRepliesAreIndexedAndListed) {
  packetState().Position.CurrentConference = 2;  // reading the search results
  Post({"one"});  // header at block 4 of messages.dat
  packetState().Compose.ReplySubject = "Second";
  Post({"two"});  // header at block 6
  const std::string index = RepliesIndex();
  // Each reply adds one kIndexRecordSize record to the replies index.
  ASSERT_EQ(index.size(), 2 * kIndexRecordSize);
  EXPECT_EQ(index, std::string("\0\0\0\x83\x01\0\0\x40\x83\x01", 10));
  EXPECT_EQ(packetState().Packet.ReplyCount, 2);
  const std::vector<std::string> conferences = {Field("001  General", 50), Field("Replies", 50),
                                                "Search     for text - hello"};
  // Replies goes in before the trailing search entry, which moves from 2 to 3, and
  // CurrentConference follows it.
  EXPECT_EQ(packetState().Packet.MailConferences, conferences);
  EXPECT_EQ(packetState().Position.CurrentConference, 3) << "still the search results";
  // replies.lst gets one CRLF-ended line per reply, built from that reply's header.
  EXPECT_EQ(readWorkFile("replies.lst"), ListLineAt(4) + "\r\n" + ListLineAt(6) + "\r\n");
}

TEST_F(PostingTest, RepliesConferenceAddedAtTheEndWithoutSearch) {
  packetState().Packet.MailConferences = {Field("001  General", 50)};
  packetState().Compose.ReplyConf = "300";
  packetState().Position.CurrentConference = 1;
  Post({"one"});
  // Without a search entry, Replies is appended last and CurrentConference is left alone.
  EXPECT_EQ(packetState().Packet.MailConferences.back(), Field("Replies", 50));
  EXPECT_EQ(packetState().Position.CurrentConference, 1);
  EXPECT_EQ(RepliesIndex(), std::string("\0\0\0\x83\x2C", 5));  // low byte of 300
}

TEST_F(PostingTest, EditedReplyRewritesItsRecord) {
  PacketState& s = packetState();
  // Two existing records. Reply 2 is edited, and ReplyCount already counts both.
  writeWorkFile(kRepliesIndexName, std::string("\0\0\0\x82\x01\0\0\x40\x82\x01", 10));
  s.Packet.MailConferences.insert(s.Packet.MailConferences.begin() + 1, Field("Replies", 50));
  const auto conferences = s.Packet.MailConferences;
  s.Compose.EditExisting = true;
  s.Compose.EditedReply = 2;
  s.Packet.ReplyCount = 2;
  messages().expect(MsgResult::Ok, "Reply has been updated.");

  Post({"changed"});

  // Only record 2 changes. The count, the conference list and record 1 stay, and replies.lst is
  // rewritten with both lines.
  EXPECT_EQ(RepliesIndex(), std::string("\0\0\0\x82\x01\0\0\0\x83\x01", 10));  // record 2 -> block 4
  EXPECT_EQ(readWorkFile("replies.lst"), ListLineAt(2) + "\r\n" + ListLineAt(4) + "\r\n");
  EXPECT_EQ(s.Packet.ReplyCount, 2);
  EXPECT_EQ(s.Packet.MailConferences, conferences);
  EXPECT_EQ(messages().shown().back().kind, MsgKind::Information);
}

// A message that replies.NDX cannot list would be in neither the Replies
// conference nor the reply packet: it is not posted, and nothing changes.
TEST_F(PostingTest, AMessageThatCannotBeListedIsNotPosted) {
  PacketState& s = packetState();
  const struct {
    const char* what;
    bool edit;
    std::function<void()> spoil;
    const char* message;
  } cases[] = {
      {"an index that cannot be opened", false,
       [] { std::filesystem::create_directory(workFile(kRepliesIndexName)); },
       kAddingReplyFailed},
      {"an edit of a reply the index does not list", true,
       [] { writeWorkFile(kRepliesIndexName, std::string("\0\0\0\x82\x01", 5)); },
       "Could not read file "},
  };
  // The index is removed before each case so that only that case's damage applies. A directory at
  // the index path cannot be opened as a file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(workFile(kRepliesIndexName));
    c.spoil();
    s.Compose.EditExisting = c.edit;
    s.Compose.EditedReply = 5;
    const std::string replyFile = readWorkFile("OVRIK.msg");
    const std::string messagesDat = readWorkFile("messages.dat");
    const auto conferences = s.Packet.MailConferences;
    messages().expect(MsgResult::Ok, c.message);
    QwkHeader header = Header();
    EXPECT_FALSE(PostReply({"x"}, {}, false, header));
    EXPECT_EQ(readWorkFile("OVRIK.msg"), replyFile);
    EXPECT_EQ(readWorkFile("messages.dat"), messagesDat);
    EXPECT_EQ(s.Packet.ReplyFile.size(), replyFile.size());
    EXPECT_EQ(s.Packet.MessagesFile.size(), messagesDat.size());
    EXPECT_EQ(s.Packet.ReplyCount, 0);
    EXPECT_EQ(s.Packet.MailConferences, conferences);
  }
  // Each failing case shows exactly one box.
  ASSERT_EQ(messages().shown().size(), 2u) << "one box each";
}

// Writes past the limit fail as on a full disk.
class FileSizeLimit {
 public:
  // Only the soft limit changes. SIGXFSZ is ignored so that a write past the limit returns an
  // error instead of ending the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limits and the earlier handler, in that order.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(PostingTest, FailedWriteLeavesBothFilesAsTheyWere) {
  // The reply file is far smaller than messages.dat: a limit between the two
  // lets the reply file take the message and refuses it to messages.dat.
  const std::string bigMessages = Blanks(kBlockSize) + std::string(40 * kBlockSize, 'm');
  writeWorkFile("messages.dat", bigMessages);
  ASSERT_TRUE(OpenMessages());
  const std::string replyFile = readWorkFile("OVRIK.msg");

  // A message of one body block adds 256 bytes. At 1000, the 128-byte reply file can take it but
  // the 5,248-byte messages.dat cannot. At 200, the reply file is refused too. Together the two
  // limits cover a failure in either write.
  for (rlim_t limit : {rlim_t{1000}, rlim_t{200}}) {
    messages().expect(MsgResult::Ok, "Could not create " + Field("SYSOP", 25) + " reply");
    QwkHeader header = Header();
    bool posted = true;
    {
      // Scoped so the limit is lifted before the files are read back.
      FileSizeLimit full(limit);
      posted = PostReply({"Lost?"}, {}, false, header);
    }
    EXPECT_FALSE(posted) << limit;
    EXPECT_EQ(readWorkFile("messages.dat"), bigMessages);
    EXPECT_EQ(readWorkFile("OVRIK.msg"), replyFile);
    EXPECT_EQ(packetState().Packet.ReplyFile.size(), replyFile.size());
    EXPECT_EQ(packetState().Packet.MessagesFile.size(), bigMessages.size());
  }
  // A failed post creates no index file.
  EXPECT_FALSE(std::filesystem::exists(workFile(kRepliesIndexName)));
  EXPECT_EQ(packetState().Packet.ReplyCount, 0);

  // Both files take the next message where the failed one would have been.
  const std::string message = Post({"Kept"});
  // Both files were cut back to their old ends, so the new message follows them directly.
  EXPECT_EQ(readWorkFile("OVRIK.msg"), replyFile + message);
  EXPECT_EQ(readWorkFile("messages.dat"), bigMessages + message);
}

TEST_F(PostingTest, ClosedReplyFileIsAFailure) {
  // With the reply file closed, PostReply must fail before messages.dat is touched, and it shows
  // an error box.
  packetState().Packet.ReplyFile.close();
  const std::string before = readWorkFile("messages.dat");
  messages().expect(MsgResult::Ok, "Could not create ");
  QwkHeader header = Header();
  EXPECT_FALSE(PostReply({"x"}, {}, false, header));
  EXPECT_EQ(readWorkFile("messages.dat"), before);
  EXPECT_EQ(messages().shown().back().kind, MsgKind::Error);
}

}  // namespace
}  // namespace ov
