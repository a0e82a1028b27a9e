/*
 * Tests SendDlgRules, the compose dialog's logic without widgets. It reads and writes the control
 * values in c, a focus target and the global packet state, and an accepted close fills the
 * ComposeRecord. The fixture sets up a board with conferences 0 to 10 and a user with name, alias
 * and address, and shows SAM's "Hello" to JOHN READER in conference 1. qwke() gives conferences 1
 * to 10 their own area flags. created() makes Random always answer its largest index and then runs
 * FormCreate. ok() calls OKBtnClick then FormCloseQuery, as a click on Ok does, and reports
 * whether the dialog would close.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "message/ComposeRules.h"
#include "packet/DoorId.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "tests/support/TestSupport.h"
#include "tools/TextFiles.h"

namespace ov {
namespace {

using test::messages;

// A packet of the board OVRIK: the conferences, the settings of the user
// and the message shown (conference 1, from SAM to JOHN READER).
class ComposeRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    packetState() = PacketState{};
    PacketState& s = packetState();
    s.Settings.WorkDir = test::tempDir().string();
    s.Packet.BbsId = "OVRIK";
    s.Packet.PacketUserName = "JOHN READER";
    s.Packet.AllConferences = {"0 Main Board", "1 General Chat", "2 Internet Mail", "3 Netmail",
                               "4 Blocked",    "5 No Threads",   "6 Read Only",     "7 Private",
                               "8 Public",     "9 Either",       "10 News"};
    s.Settings.UserName = "John Reader";
    s.Settings.UserAlias = "JR";
    s.Settings.UserAddress = "john@reader.example";
    // Both names are padded with blanks as read from a header. The swap test expects them back
    // without the blanks.
    s.Compose.OrigRecipient = "JOHN READER              ";
    s.Compose.OrigAuthor = "SAM                      ";
    answered(1, "SAM", "JOHN READER", "Hello");
  }
  void TearDown() override {
    ForgetToReaderExt();
    packetState() = PacketState{};
  }

  // The message shown in the viewer.
  static void answered(uint16_t conference, const std::string& from, const std::string& to,
                       const std::string& subject, char status = ' ') {
    QwkHeader& h = packetState().Position.HeaderBuffer;
    h = BlankHeader();
    // The first header byte is the message status. Tests pass '*' or '+' to make the answered
    // message private.
    h[0] = static_cast<uint8_t>(status);
    PutField(h, QwkField::Number, "4711");
    PutField(h, QwkField::From, from);
    PutField(h, QwkField::To, to);
    PutField(h, QwkField::Subject, subject);
    SetHeaderConference(h, conference);
  }

  // Makes the packet QWKE with the area lines of the board.
  static void qwke(std::vector<std::string> extraLines = {}) {
    std::vector<std::string> lines = {
        builder::areaLine(1, "aE"), builder::areaLine(2, "aI"), builder::areaLine(3, "aN"),
        builder::areaLine(4, "aB"), builder::areaLine(5, "aZ"), builder::areaLine(6, "aR"),
        builder::areaLine(7, "aP"), builder::areaLine(8, "aO"), builder::areaLine(9, "aX"),
        builder::areaLine(10, "aU")};
    lines.insert(lines.end(), extraLines.begin(), extraLines.end());
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    test::writeFileBytes(test::tempDir() / "toreader.ext", bytes);
    ForgetToReaderExt();
    packetState().Packet.QwkeMode = true;
  }

  // "NEWMSG" in OrigRecipient makes the rules treat the dialog as a new message instead of a
  // reply.
  static void newMessage() { packetState().Compose.OrigRecipient = "NEWMSG"; }

  SendDlgRules created() {
    SendDlgRules rules;
    // Returning n - 1 makes every random pick take the last index, so picks are repeatable.
    rules.Random = [](int n) { return n - 1; };
    rules.FormCreate();
    return rules;
  }

  // Ok pressed; true when the dialog closed.
  static bool ok(SendDlgRules& rules) {
    rules.OKBtnClick();
    return rules.FormCloseQuery();
  }

  static ComposeRecord& compose() { return packetState().Compose; }
};

// A colon within the first four characters marks a prefix. The prefix and the blanks after it are
// dropped, then "Re: " is put in front. For "Fw:  News" the colon is the third character, which
// gives "Re: News". In "Note: Dog" the colon is fifth, so the text is kept whole.
TEST(ReplySubject, MarkerUpToTheFourthCharacterIsReplaced) {
  const struct {
    const char* answered;
    const char* proposed;
  } cases[] = {
      {"Hello", "Re: Hello"},
      {"Re: Hello", "Re: Hello"},
      {"RE:Hello", "Re: Hello"},
      {"Fw:  News", "Re: News"},
      {":x", "Re: x"},
      {"Ans: Dog", "Re: Dog"},
      {"Note: Dog", "Re: Note: Dog"},  // colon at the fifth character
      {"", "Re: "},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplySubjectOf(c.answered), c.proposed) << c.answered;
}

TEST_F(ComposeRulesTest, ReplyInAPlainPacketIsFilledFromTheMessageShown) {
  // The status '*' makes the answered message private, so the reply starts with Private ticked.
  answered(1, "SAM", "JOHN READER", "Hello", '*');
  SendDlgRules rules = created();
  const SendDlgControls& c = rules.c;
  EXPECT_EQ(c.Caption, "Reply Message");
  EXPECT_EQ(c.To, "SAM");
  // In a plain packet the sender is PacketUserName, not the user name from the settings.
  EXPECT_EQ(c.From, "JOHN READER");  // the user name of control.dat
  EXPECT_EQ(c.Subject, "Re: Hello" + std::string(20, ' '));
  EXPECT_EQ(c.Conf, "1 General Chat");
  EXPECT_EQ(rules.StartingConference(), "1 General Chat");
  EXPECT_TRUE(c.Private);
  EXPECT_TRUE(c.Quote);
  EXPECT_TRUE(c.SwapButtonVisible);
  EXPECT_FALSE(c.FilePageExists);  // the door takes no attachments
  EXPECT_EQ(c.FromItems, (std::vector<std::string>{"John Reader", "JR", "john@reader.example"}));
  EXPECT_EQ(rules.Focus, SendDlgFocus::OkBtn);
  // A recipient that fits the header leaves LongTo as a single blank.
  EXPECT_EQ(compose().LongTo, " ");
}

TEST_F(ComposeRulesTest, NewMessageEditAndNewsgroupFills) {
  qwke();
  newMessage();
  {
    SendDlgRules rules = created();
    // A new message is cleared and then activated. Quote is off and cannot be enabled, because
    // there is nothing to quote.
    rules.ClearForNewMessage();
    rules.FormActivate();
    EXPECT_EQ(rules.c.Caption, "New Message");
    EXPECT_FALSE(rules.c.Quote);
    EXPECT_FALSE(rules.c.QuoteEnabled);
    EXPECT_EQ(rules.c.To, "");
    EXPECT_EQ(rules.c.Subject, "");
    EXPECT_FALSE(rules.c.SwapButtonVisible);
    EXPECT_EQ(rules.Focus, SendDlgFocus::ToEdit);
  }
  // A reply in a newsgroup goes to ALL; the long subject of the body wins.
  compose().OrigRecipient = "JOHN READER";
  answered(10, "SAM", "ALL", "Cut subject");
  packetState().Position.AreaFlags = AreaFlag::Newsgroup;
  // BodySubject holds a longer subject than the header's, and its "Fw:" prefix is replaced the
  // same way ReplySubjectOf does it.
  packetState().Position.BodySubject = "Fw: A subject longer than the header can hold";
  {
    SendDlgRules rules = created();
    EXPECT_EQ(rules.c.To, "ALL");
    EXPECT_EQ(rules.c.From, "John Reader");
    EXPECT_EQ(rules.c.Subject, "Re: A subject longer than the header can hold");
    EXPECT_EQ(rules.c.Conf, "10 News");
    // The reply gets the All flag added to the area's Newsgroup flag.
    EXPECT_EQ(compose().ComposeAreaFlags, AreaFlag::Newsgroup | AreaFlag::All);
  }
  // An edited reply shows its own long To, or the header's.
  compose().EditExisting = true;
  packetState().Position.BodyTo = "someone@far.example";
  {
    SendDlgRules rules = created();
    EXPECT_EQ(rules.c.Caption, "Edit Message");
    EXPECT_FALSE(rules.c.QuoteEnabled);
    EXPECT_EQ(rules.c.To, "someone@far.example");
    EXPECT_EQ(rules.c.From, "SAM");
    EXPECT_EQ(rules.c.Subject, "Fw: A subject longer than the header can hold");
  }
}

// Each row starts from a valid reply or new message and changes one thing. In the blocked and
// thread-less conferences only replies are refused, while the read-only conference refuses both
// kinds.
TEST_F(ComposeRulesTest, CloseChecksRefuseWithTheirTexts) {
  qwke();
  struct Case {
    const char* name;
    uint16_t conference;
    bool newMessage;
    const char* emptyField;  // "To", "Conf", "Subject" or none
    const char* refusal;     // nullptr: accepted
  } cases[] = {
      {"no recipient", 1, false, "To", kNoRecipientText},
      {"no conference", 1, false, "Conf", kNoConferenceText},
      {"no subject", 1, false, "Subject", kNoSubjectText},
      {"reply in a blocked area", 4, false, nullptr, kBlockedAreaText},
      {"new message in a blocked area", 4, true, nullptr, nullptr},
      {"reply in a thread-less area", 5, false, nullptr, kNoThreadsAreaText},
      {"new message in a thread-less area", 5, true, nullptr, nullptr},
      {"reply in a read-only area", 6, false, nullptr, kReadOnlyAreaText},
      {"new message in a read-only area", 6, true, nullptr, kReadOnlyAreaText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the record each round so that ComposeAccepted reflects only this case.
    compose() = ComposeRecord{};
    compose().OrigRecipient = c.newMessage ? "NEWMSG" : "JOHN READER";
    answered(c.conference, "SAM", "JOHN READER", "Hello");
    SendDlgRules rules = created();
    rules.c.Subject = "Subject";
    rules.c.To = "SAM";
    const std::string field = c.emptyField ? c.emptyField : "";
    if (field == "To") rules.c.To.clear();
    if (field == "Conf") rules.c.Conf.clear();
    if (field == "Subject") rules.c.Subject.clear();
    if (c.refusal) messages().expect(MsgResult::Ok, c.refusal);
    EXPECT_EQ(ok(rules), c.refusal == nullptr);
    EXPECT_EQ(compose().ComposeAccepted, c.refusal == nullptr);
    if (field == "To") {
      EXPECT_EQ(rules.Focus, SendDlgFocus::ToEdit);
    }
    if (field == "Subject") {
      EXPECT_EQ(rules.Focus, SendDlgFocus::SubjectEdit);
    }
    // Zero pending expectations proves that each expected refusal was actually shown.
    EXPECT_EQ(messages().pending(), 0u);
  }
}

// The 28-character recipient is cut to 25 characters for the header, and the full name goes to
// LongTo. The subject's trailing blanks are trimmed, so 25 characters fit and LongSubject stays a
// single blank.
TEST_F(ComposeRulesTest, AcceptedOkCapturesTheStateWithCutsAndLongFields) {
  SendDlgRules rules = created();
  rules.c.To = "A recipient with a long name";             // 28 characters
  rules.c.From = "John Reader";
  rules.c.Subject = "Exactly twenty-five chars" + std::string(3, ' ');  // blanks do not count
  rules.c.Carbons = true;
  rules.c.Tagline = "Left over";  // Tag is not ticked
  ASSERT_TRUE(ok(rules));
  const ComposeRecord& r = compose();
  EXPECT_TRUE(r.ComposeAccepted);
  EXPECT_EQ(r.ReplyTo, "A recipient with a long n");
  EXPECT_EQ(r.LongTo, "A recipient with a long name");
  EXPECT_EQ(r.ReplyFrom, "John Reader");
  EXPECT_EQ(r.LongFrom, " ");
  EXPECT_EQ(r.ReplySubject, "Exactly twenty-five chars");
  EXPECT_EQ(r.LongSubject, " ");
  EXPECT_EQ(r.ReplyConf, "1");
  // The tagline text is ignored because Tag is not ticked.
  EXPECT_EQ(r.ReplyTagline, "");
  EXPECT_TRUE(r.ReplyCarbons);
  EXPECT_TRUE(r.ReplyQuote);
  EXPECT_FALSE(r.ReplyEMail);
  EXPECT_FALSE(r.ReplyNetMail);

  // Cancel writes only the Carbons box.
  compose() = ComposeRecord{};
  SendDlgRules cancelled = created();
  cancelled.c.Carbons = true;
  cancelled.c.To.clear();
  EXPECT_TRUE(cancelled.FormCloseQuery());
  EXPECT_FALSE(compose().ComposeAccepted);
  EXPECT_TRUE(compose().ReplyCarbons);
  EXPECT_EQ(compose().ReplyTo, "");
}

TEST_F(ComposeRulesTest, NetmailAddressMovesToTheNetmailAreaAndIsOnlyForThatPost) {
  qwke();
  SendDlgRules rules = created();
  rules.c.NetMail = "1:2/3";
  messages().expect(MsgResult::Ok, kFidoAddressText);
  // An address without a leading "@" is refused and cleared when the field is left.
  rules.NetMailEditExit();
  EXPECT_EQ(rules.c.NetMail, "");
  EXPECT_EQ(messages().shown().back().text,
            "Fido Netmail requires a \"at\" symbol before the address.          example:   "
            "@9:999/999.9");

  // Enter in the Fido field: Ok without leaving the field first.
  rules.c.NetMail = "@1:2/3";
  ASSERT_TRUE(ok(rules));
  EXPECT_TRUE(compose().ReplyNetMail);
  EXPECT_EQ(compose().NetMailAddress, "@1:2/3");
  EXPECT_EQ(rules.c.Conf, "3 Netmail");
  // The post moves to conference 3, the area flagged for netmail in qwke().
  EXPECT_EQ(compose().ReplyConf, "3");  // where the netmail goes, not where the reply began

  SendDlgRules next = created();
  ASSERT_TRUE(ok(next));
  // The next dialog starts without the address, so netmail does not carry over to the next post.
  EXPECT_FALSE(compose().ReplyNetMail);

  // Posting in the netmail area asks for an address.
  answered(3, "SAM", "JOHN READER", "Hello");
  SendDlgRules inArea = created();
  messages().expect(MsgResult::Ok, "Fido Netmail requires");
  EXPECT_FALSE(ok(inArea));
}

TEST_F(ComposeRulesTest, NetmailAndInternetAreasThatAreNoNumbersAreRefused) {
  // The extra area line is named "N/A" and carries the netmail and Internet flags. With it
  // present, both redirections are refused and the field that asked for them is cleared.
  qwke({"AREA N/A NI"});
  SendDlgRules rules = created();
  rules.c.NetMail = "@1:2/3";
  messages().expect(MsgResult::Ok, kNoNetmailConferenceText);
  rules.NetMailEditExit();
  EXPECT_EQ(rules.c.NetMail, "");
  rules.c.To = "bob@example.org";
  messages().expect(MsgResult::Ok, kNoInternetConferenceText);
  rules.ToEditChange();
  EXPECT_EQ(rules.c.To, "");
}

TEST_F(ComposeRulesTest, InternetAddressRedirectsToTheInternetArea) {
  qwke();
  SendDlgRules rules = created();
  rules.c.To = "Bob.Smith@Example.ORG";
  // An address is lower-cased, the sender becomes the user's Internet address, the post moves to
  // conference 2 (flagged "aI") and EMail is ticked.
  rules.ToEditChange();
  EXPECT_EQ(rules.c.To, "bob.smith@example.org");
  EXPECT_EQ(rules.c.From, "john@reader.example");
  EXPECT_EQ(rules.c.Conf, "2 Internet Mail");
  EXPECT_TRUE(rules.c.EMail);
  ASSERT_TRUE(ok(rules));
  EXPECT_TRUE(compose().ReplyEMail);
  EXPECT_EQ(compose().ReplyTo, "bob.smith@example.org");
  EXPECT_EQ(compose().LongTo, "bob.smith@example.org");  // also when it fits the header
  EXPECT_EQ(compose().ReplyConf, "2");

  // A conference typed into the Internet area marks the recipient as Internet mail.
  SendDlgRules typed = created();
  typed.c.Conf = "2";
  // A bare number typed and left is expanded to the full conference line. The Internet area also
  // ticks EMail.
  typed.ConfComboBoxExit();
  EXPECT_EQ(typed.c.Conf, "2 Internet Mail");
  EXPECT_TRUE(typed.c.EMail);

  // Leaving To upper-cases a plain name, lower-cases an address.
  SendDlgRules exit = created();
  exit.c.To = "sam smith";
  exit.ToEditExit();
  EXPECT_EQ(exit.c.To, "SAM SMITH");
}

// Without QWKE area lines no area is known for Internet mail, so the address is only lower-cased
// and nothing moves.
TEST_F(ComposeRulesTest, AddressInAPlainPacketStaysInItsConference) {
  SendDlgRules rules = created();
  rules.c.To = "Bob@Example.org";
  rules.ToEditChange();
  EXPECT_EQ(rules.c.To, "bob@example.org");
  EXPECT_EQ(rules.c.Conf, "1 General Chat");
  EXPECT_FALSE(rules.c.EMail);
}

// "abc" is not a number and "70000" is beyond 65535, so both are refused on Ok. "99" is a number
// with no conference: No puts back the starting conference and Yes posts to 99.
TEST_F(ComposeRulesTest, ConferenceTextsThatAreNoConferenceAreRefused) {
  {
    SendDlgRules rules = created();
    rules.c.Conf = "abc";
    messages().expect(MsgResult::Ok, "'abc' is not a valid conference number");
    EXPECT_FALSE(ok(rules));
    EXPECT_FALSE(compose().ComposeAccepted);
    EXPECT_EQ(rules.Focus, SendDlgFocus::ConfComboBox);
  }
  {
    SendDlgRules rules = created();
    rules.c.Conf = "70000";
    messages().expect(MsgResult::Ok, "'70000' is not a valid conference number");
    EXPECT_FALSE(ok(rules));
  }
  {
    SendDlgRules rules = created();
    rules.c.Conf = "99";
    messages().expect(MsgResult::No,
                      "Are you sure you wish to post this message to conf 99");
    EXPECT_FALSE(ok(rules));
    EXPECT_EQ(rules.c.Conf, "1 General Chat");
    rules.c.Conf = "99";
    messages().expect(MsgResult::Yes, "could not find a conference by that number");
    EXPECT_TRUE(ok(rules));
    EXPECT_EQ(compose().ReplyConf, "99");
  }
  {
    SendDlgRules rules = created();
    // When the field is left, text with no leading number counts as conference 0. An unknown "42"
    // is refused and keeps the previous value, while "9" expands to its line.
    rules.c.Conf = "xyz";  // read as conference 0
    rules.ConfComboBoxExit();
    EXPECT_EQ(rules.c.Conf, "0 Main Board");
    rules.c.Conf = "42 Gone";
    messages().expect(MsgResult::Ok, kInvalidConferenceText);
    rules.ConfComboBoxExit();
    EXPECT_EQ(rules.c.Conf, "0 Main Board");
    rules.c.Conf = "9";
    rules.ConfComboBoxExit();
    EXPECT_EQ(rules.c.Conf, "9 Either");
  }
}

TEST_F(ComposeRulesTest, PrivateFollowsTheAreaAndKeepsTheChoiceWhereBothAreAllowed) {
  qwke();
  const struct {
    uint16_t conference;
    bool ticked;
    bool enabled;
  } cases[] = {{7, true, false}, {8, false, false}, {10, false, false}, {1, false, false}};
  for (const auto& c : cases) {
    answered(c.conference, "SAM", "JOHN READER", "Hello");
    SendDlgRules rules = created();
    EXPECT_EQ(rules.c.Private, c.ticked) << c.conference;
    EXPECT_EQ(rules.c.PrivateEnabled, c.enabled) << c.conference;
  }
  // Where both are allowed the box is the user's: a reply to a private
  // message starts private, and a ticked box stays ticked through Ok.
  answered(9, "SAM", "JOHN READER", "Hello", '+');
  EXPECT_TRUE(created().c.Private);
  answered(9, "SAM", "JOHN READER", "Hello");
  SendDlgRules either = created();
  EXPECT_TRUE(either.c.PrivateEnabled);
  EXPECT_FALSE(either.c.Private);
  either.c.Private = true;
  ASSERT_TRUE(ok(either));
  EXPECT_TRUE(compose().ReplyPrivate);
}

// An empty list leaves the tagline blank. A single item is always chosen, even by the drop-down.
TEST_F(ComposeRulesTest, TaglinesArePickedOnlyFromTheList) {
  SendDlgRules rules = created();
  rules.c.TagBox = true;
  rules.TagBoxClick();
  EXPECT_TRUE(rules.c.TagEditEnabled);
  EXPECT_EQ(rules.c.TagIndex, -1);
  EXPECT_EQ(rules.c.Tagline, "");
  rules.TagEditDropDown();
  EXPECT_EQ(rules.c.TagIndex, -1);

  rules.c.TagItems = {"Only one"};
  rules.TagBoxClick();
  EXPECT_EQ(rules.c.Tagline, "Only one");
  rules.c.TagIndex = -1;
  rules.TagEditDropDown();
  EXPECT_EQ(rules.c.Tagline, "Only one");

  rules.c.TagItems = {"First", "Second", "Third"};
  std::vector<int> asked;
  rules.Random = [&asked](int n) {
    asked.push_back(n);
    return 0;
  };
  rules.TagBoxClick();
  EXPECT_EQ(rules.c.Tagline, "First");
  rules.TagEditDropDown();
  EXPECT_EQ(rules.c.Tagline, "Second");  // never the first when there are more
  // With three items the tick asks Random for 3 and takes "First". The drop-down asks for 2 and
  // maps 0 to "Second", so it never lands on the first.
  EXPECT_EQ(asked, (std::vector<int>{3, 2}));
  ASSERT_TRUE(ok(rules));
  EXPECT_EQ(compose().ReplyTagline, "Second");

  rules.c.TagBox = false;
  // Unticking clears the tagline and disables its field.
  rules.TagBoxClick();
  EXPECT_EQ(rules.c.Tagline, "");
  EXPECT_FALSE(rules.c.TagEditEnabled);
}

// The swap alternates between the author and the recipient, both trimmed. Any other text in To
// goes back to the author.
TEST_F(ComposeRulesTest, SwapButtonAlternatesAuthorAndRecipient) {
  SendDlgRules rules = created();
  ASSERT_EQ(rules.c.To, "SAM");
  rules.SpeedButton1Click();
  EXPECT_EQ(rules.c.To, "JOHN READER");
  rules.SpeedButton1Click();
  EXPECT_EQ(rules.c.To, "SAM");
  rules.c.To = "Somebody";
  rules.SpeedButton1Click();
  EXPECT_EQ(rules.c.To, "SAM");
}

// Attach without a file is refused and the box is unticked. Saying No to the notice refuses the
// post, Yes accepts it with the file, and declining the attachment posts without the file.
TEST_F(ComposeRulesTest, AttachedFileIsConfirmedAndTheUserToldItStaysBehind) {
  SendDlgRules rules = created();
  rules.c.Attach = true;
  messages().expect(MsgResult::Ok, kNoFileSelectedText);
  EXPECT_FALSE(ok(rules));
  EXPECT_FALSE(rules.c.Attach);

  rules.c.Attach = true;
  rules.c.SelectedFile = "/home/john/picture.gif";
  messages().expect(MsgResult::Yes, "Attach /home/john/picture.gif to message");
  messages().expect(MsgResult::No, "/home/john/picture.gif will not be sent");
  EXPECT_FALSE(ok(rules));
  EXPECT_EQ(compose().AttachFileName, "");

  messages().expect(MsgResult::Yes, "Attach /home/john/picture.gif to message");
  messages().expect(MsgResult::Yes, "Reply packets carry messages only");
  EXPECT_TRUE(ok(rules));
  EXPECT_EQ(compose().AttachFileName, "/home/john/picture.gif");

  // Declining the attachment posts without it and without the notice.
  SendDlgRules declined = created();
  declined.c.Attach = true;
  declined.c.SelectedFile = "/tmp/x";
  messages().expect(MsgResult::No, "Attach /tmp/x to message");
  EXPECT_TRUE(ok(declined));
  EXPECT_EQ(compose().AttachFileName, "");
}

// The door's AllowAttach creates the file page. The Attach box and the file lists are enabled only
// after moving to conference 11, whose area line carries "&".
TEST_F(ComposeRulesTest, AttachPageFollowsTheDoorAndTheArea) {
  qwke({"AREA 11 a&"});
  packetState().Packet.AllConferences.push_back("11 Files");
  packetState().Packet.DoorSettings.ControlTypes = DoorControl::AllowAttach;
  SendDlgRules rules = created();
  EXPECT_TRUE(rules.c.FilePageExists);
  EXPECT_FALSE(rules.c.AttachEnabled);
  EXPECT_FALSE(rules.c.FileListsEnabled);
  rules.c.Conf = "11";
  rules.ConfComboBoxExit();
  EXPECT_TRUE(rules.c.AttachEnabled);
  EXPECT_TRUE(rules.c.FileListsEnabled);
}

}  // namespace
}  // namespace ov
