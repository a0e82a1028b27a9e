// The viewer's header panel texts: date, status words, conference line with
// its QWKE area flags and attached files, the Replies variant and the
// window caption.
#include "message/ViewerHeader.h"

#include <gtest/gtest.h>

#include "packet/QwkeFiles.h"
#include "tests/message/ViewerFixture.h"

namespace ov {
namespace {

// Fixes the century for two-digit years: with 2025, "24" reads as 2024 while "97" and "76" read as
// 1997 and 1976.
constexpr int kThisYear = 2025;

class ViewerHeaderTest : public test::ViewerPacketTest {
 protected:
  // Every test starts on message 3 of 7 in conference 1. MailConferences holds General and the
  // Replies pseudo-conference, and a blank header is filled field by field.
  void SetUp() override {
    ViewerPacketTest::SetUp();
    PacketState& s = state();
    s.Packet.AllConferences = {"1 General", "2 Chat"};
    s.Packet.MailConferences = {MailConferenceLine("1", "General"),
                                PseudoConferenceLine("Replies")};
    s.Position.CurrentConference = 1;
    s.Position.CurrentMessage = 3;
    s.Position.ConferenceMessageCount = 7;
    QwkHeader& h = s.Position.HeaderBuffer;
    h = BlankHeader();
    PutField(h, QwkField::Number, "42");
    PutField(h, QwkField::Date, "01-15-24");
    PutField(h, QwkField::Time, "12:00");
    PutField(h, QwkField::From, "JANE SENDER");
    PutField(h, QwkField::To, "JOHN READER");
    PutField(h, QwkField::Subject, "Hello");
    PutField(h, QwkField::Reference, "41");
    SetHeaderConference(h, 1);
  }

  void makeQwke(const std::vector<std::string>& toReader) {
    std::string text;
    // Each line is CRLF-terminated. Only the file and QwkeMode change, and the packet is not
    // reopened.
    for (const std::string& line : toReader) text += line + "\r\n";
    test::writeFileBytes(test::tempDir() / "toreader.ext", text);
    state().Packet.QwkeMode = true;
  }

  ViewerHeaderTexts texts() { return ViewerHeaderFor(state(), kThisYear); }
};

TEST(ViewerHeaderWords, DateAndTime) {
  struct Case {
    const char* date;
    const char* time;
    const char* shown;
  };
  // An impossible month (13) or hour (25) falls back to the raw "date (time)" form, while an empty
  // time is shown as 12:00 AM.
  const Case cases[] = {
      {"01-15-24", "12:00", "Monday January 15 2024 at 12:00 PM"},
      {"12/25/97", "09:05", "Thursday December 25 1997 at 9:05 AM"},
      {"07.04.76", "00:30", "Sunday July 4 1976 at 12:30 AM"},
      {"01-15-24", "", "Monday January 15 2024 at 12:00 AM"},
      {"13-45-24", "12:00", "13-45-24 (12:00)"},
      {"01-15-24", "25:00", "01-15-24 (25:00)"},
      {"", "", " ()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(HeaderDateTimeText(c.date, c.time, kThisYear), c.shown);
  }
  // Parsing dates with '-' or '.' must not change the separator the reader formats with.
  EXPECT_EQ(DateSeparator(), '/') << "the reader's own separator is left alone";
}

TEST(ViewerHeaderWords, StatusWords) {
  struct Case {
    char status;
    const char* plain;
    const char* qwke;
  };
  // The plain PRIVATE word carries two leading spaces and every QWKE word one; an unknown status
  // such as 'x' gives no word.
  const Case cases[] = {
      {' ', "(PUBLIC)", " (PUBLIC)"},      {'-', "(PUBLIC)", " (PUBLIC)"},
      {'!', "(PASSWORD)", " (PASSWORD)"},  {'^', "(PASSWORD)", " (PASSWORD)"},
      {'`', "(SYSOP)", " (SYSOP)"},        {'~', "(SYSOP)", " (SYSOP)"},
      {'*', "  (PRIVATE)", " (PRIVATE)"},  {'+', "  (PRIVATE)", " (PRIVATE)"},
      {'x', "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(StatusWord(static_cast<uint8_t>(c.status), false), c.plain);
    EXPECT_EQ(StatusWord(static_cast<uint8_t>(c.status), true), c.qwke);
  }
}

TEST(ViewerHeaderWords, AreaFlagWordsInTheirOrder) {
  // The words come out in a fixed order, not in the order of the letters given, each followed by a
  // space; lowercase and unlisted letters give nothing.
  EXPECT_EQ(AreaFlagWords(AreaFlagsOf("&AHZRXOPBUIENL")),
            "Local NetMail EchoMail Internet Newsgroup No replies Private Public General "
            "Read only No replies Handles only Alias allowed Allows attached files ");
  EXPECT_EQ(AreaFlagWords(AreaFlagsOf("apgwkfF")), "");
}

TEST_F(ViewerHeaderTest, PlainPacket) {
  const ViewerHeaderTexts t = texts();
  EXPECT_EQ(t.dateTime, "Monday January 15 2024 at 12:00 PM");
  EXPECT_EQ(t.from, "JANE SENDER");
  EXPECT_EQ(t.to, "JOHN READER");
  EXPECT_EQ(t.subject, "Hello");
  EXPECT_EQ(t.number, "42");
  EXPECT_EQ(t.reference, "41");
  EXPECT_EQ(t.status, "(PUBLIC)");
  EXPECT_EQ(t.conf, "General");
  // The caption keeps its trailing space when unread; the read mark turns it into "Msg Viewer -
  // READ".
  EXPECT_EQ(t.caption, "Msg Viewer ");
  EXPECT_EQ(t.numberCaption, "Number:");
  EXPECT_TRUE(t.numberShown);
  EXPECT_EQ(t.index, 3);
  EXPECT_EQ(t.total, 7);
  EXPECT_FALSE(t.paperclip.has_value());

  state().Position.HeaderBuffer[kReadMarkOffset] = 'R';
  EXPECT_EQ(texts().caption, "Msg Viewer - READ");
}

TEST_F(ViewerHeaderTest, ReplyNamesTheConferenceItWasWrittenIn) {
  // Conference 2 is the Replies entry. The header's number field "2" names the conference the
  // reply was written in, giving "2 Chat", and the number itself is hidden.
  state().Position.CurrentConference = 2;
  PutField(state().Position.HeaderBuffer, QwkField::Number, "2");
  ViewerHeaderTexts t = texts();
  EXPECT_EQ(t.numberCaption, "Reply Number :");
  EXPECT_FALSE(t.numberShown);
  EXPECT_EQ(t.conf, "Replies   2 Chat");

  makeQwke({"AREA 001 a"});
  t = texts();
  // In QWKE mode the number is dropped and the name padded.
  EXPECT_EQ(t.conf, "Replies  Chat     ");
  EXPECT_EQ(t.numberCaption, "Reply Number :");
}

TEST_F(ViewerHeaderTest, QwkePacketShowsLongFieldsAndAreaFlags) {
  makeQwke({"AREA 001 aLE&", "AREA 002 N"});
  state().Position.BodyFrom = "Jane Sender <jane@example.org>";
  state().Position.BodySubject = "A subject longer than twenty-five characters";
  state().Position.HeaderBuffer[QwkField::Status.offset] = '*';
  state().Position.HeaderBuffer[kReadMarkOffset] = 'R';
  // A stale value that the header build must replace with conference 1's flags from toreader.ext.
  state().Position.AreaFlags = AreaFlag::NetMail;  // left over from another conference

  const ViewerHeaderTexts t = texts();
  EXPECT_EQ(t.from, "Jane Sender <jane@example.org>");
  // Nonblank body fields win over the 25-character header fields, as From and Subject show.
  EXPECT_EQ(t.to, "JOHN READER");  // BodyTo is a blank: the header field
  EXPECT_EQ(t.subject, "A subject longer than twenty-five characters");
  EXPECT_EQ(t.caption, " (PRIVATE) - READ");
  EXPECT_EQ(t.conf, "General     Local EchoMail Allows attached files ");
  EXPECT_EQ(state().Position.AreaFlags, AreaFlagsOf("aLE&"));
  // The area allows attached files, but no file matches this message, so the paperclip is set off
  // rather than left unset.
  EXPECT_EQ(t.paperclip, std::optional<bool>(false));
}

TEST_F(ViewerHeaderTest, FileAttachedToTheMessageEnablesThePaperclip) {
  makeQwke({"AREA 001 a&"});
  struct Case {
    int32_t conference;
    int32_t message;
    bool attached;
  };
  // Only conference 1, message 42 (the header's number) matches PICTURE.GIF.
  const Case cases[] = {{1, 42, true}, {2, 42, false}, {1, 41, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.conference << "/" << c.message);
    state().Packet.AttachedFiles = {};
    state().Packet.AttachedFiles[0] = {"OTHER.ZIP", 1, 7};
    state().Packet.AttachedFiles[1] = {"PICTURE.GIF", c.conference, c.message};
    // Slot 2 stays empty, so this entry is never reached even though it matches.
    state().Packet.AttachedFiles[3] = {"AFTERGAP.TXT", 1, 42};  // past the first empty slot
    const ViewerHeaderTexts t = texts();
    EXPECT_EQ(t.paperclip, std::optional<bool>(c.attached));
    EXPECT_EQ(t.conf.ends_with("  PICTURE.GIF"), c.attached) << t.conf;
    EXPECT_EQ(t.conf.find("AFTERGAP"), std::string::npos);
  }
}

}  // namespace
}  // namespace ov
