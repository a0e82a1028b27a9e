/*
 * Tests how the compose rules keep the address book. Each accepted post writes or updates one
 * section for its recipient in a file stored under the board's folder in the data directory. The
 * next compose dialog then offers those names back and restores the saved choices. The fixture
 * resets the global packet state before and after each test so the board, user and shown
 * conference do not carry over between tests. post() performs one full dialog run (create, fill,
 * Ok, close query), and the scripted message service answers each notice the book raises.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "message/AddressBook.h"
#include "message/ComposeRules.h"
#include "packet/PacketState.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::messages;

class AddressBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // packetState() is global, so it is reset before this fixture sets its own board, user and
    // conference values.
    packetState() = PacketState{};
    PacketState& s = packetState();
    s.Settings.WorkDir = test::tempDir().string();
    s.Packet.BbsId = "OVRIK";
    s.Packet.AllConferences = {"1 General Chat", "2 Fido Echo", "3 Sysop"};
    s.Settings.UserName = "John Reader";
    s.Settings.UserAlias = "Jay";
    s.Compose.OrigRecipient = "JOHN READER";
    // Puts the shown message in conference 1, the conference the rules start from.
    SetHeaderConference(s.Position.HeaderBuffer, 1);
  }
  void TearDown() override { packetState() = PacketState{}; }

  // The BbsId set in SetUp names the folder that holds the book.
  static fs::path bookPath() { return test::dataDir() / "OVRIK" / kAddressBookName; }
  static std::string bookBytes() { return test::readFileBytes(bookPath()); }

  // One compose dialog run that posts to the recipient.
  static void post(const std::string& to, const std::string& conf, const std::string& from,
                   const std::string& net, bool priv) {
    SendDlgRules rules;
    rules.FormCreate();
    rules.c.To = to;
    rules.c.Conf = conf;
    rules.c.From = from;
    rules.c.NetMail = net;
    rules.c.Private = priv;
    rules.c.Subject = "Subject";
    rules.OKBtnClick();
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on and
    // is still marked as failed.
    ASSERT_TRUE(rules.FormCloseQuery());
  }
};

// The first post gives SAM Rec1 and ANN takes Rec2. The third post finds SAM and rewrites Rec1 in
// place with the latest conference, sender, net address and private flag, so no Rec3 appears.
// Sections are separated by one blank CRLF line, and the last one has none.
TEST_F(AddressBookTest, PostsKeepOneSectionPerRecipientAtTheFirstFreeNumber) {
  post("SAM", "1 General Chat", "John Reader", "", false);
  post("ANN", "3 Sysop", "Jay", "", true);
  post("SAM", "2 Fido Echo", "Jay", "@1:2/3", true);
  EXPECT_EQ(bookBytes(),
            "[Rec1]\r\nName=SAM\r\nConf=2 Fido Echo\r\nFrom=Jay\r\nNet=@1:2/3\r\nPriv=1\r\n\r\n"
            "[Rec2]\r\nName=ANN\r\nConf=3 Sysop\r\nFrom=Jay\r\nNet=\r\nPriv=1\r\n");
}

// Commas, semicolons, quotes and leading or trailing blanks are written unquoted and read back
// unchanged. Posting the same values again leaves the file byte for byte the same.
TEST_F(AddressBookTest, ValuesWithCommasSemicolonsAndBlanksSurviveByteForByte) {
  const std::string name = "Smith, John; \"Jr\" ";
  const std::string from = " Reader;  J., Esq";
  post(name, "1 General Chat", from, "", false);
  const std::string first = bookBytes();
  EXPECT_NE(first.find("Name=" + name + "\r\n"), std::string::npos);
  EXPECT_NE(first.find("From=" + from + "\r\n"), std::string::npos);
  AddressBook book(bookPath().string());
  ASSERT_EQ(book.Names(), std::vector<std::string>{name});
  EXPECT_EQ(book.Entry(1, {}).From, from);
  post(name, "1 General Chat", from, "", false);
  EXPECT_EQ(bookBytes(), first);
}

// ToItems lists the names in section order. Picking one restores its conference, net address and
// private flag. Typing a name not in the list (ToIndex -1) clears the net address and private flag
// but keeps the conference.
TEST_F(AddressBookTest, PickingANameRestoresItsChoicesAndTypingClearsThem) {
  post("ANN", "3 Sysop", "Jay", "@2:3/4", true);
  post("SAM", "2 Fido Echo", "John Reader", "", false);
  SendDlgRules rules;
  rules.FormCreate();
  ASSERT_EQ(rules.c.ToItems, (std::vector<std::string>{"ANN", "SAM"}));
  rules.c.ToIndex = 0;
  rules.c.To = "ANN";
  rules.ToEditChange();
  EXPECT_EQ(rules.c.Conf, "3 Sysop");
  EXPECT_EQ(rules.c.From, "John Reader");  // a name without "@" is sent from the user's name
  EXPECT_EQ(rules.c.NetMail, "@2:3/4");
  EXPECT_TRUE(rules.c.Private);
  rules.c.ToIndex = -1;
  rules.c.To = "ANNE";
  rules.ToEditChange();
  EXPECT_EQ(rules.c.Conf, "3 Sysop");
  EXPECT_EQ(rules.c.NetMail, "");
  EXPECT_FALSE(rules.c.Private);
}

// The file is filled with kAddressBookSize sections. A new name is refused with a notice and the
// file stays unchanged, but the post itself is still accepted.
TEST_F(AddressBookTest, FullBookSaysSoAndKeepsEveryEntry) {
  std::string bytes;
  for (int n = 1; n <= kAddressBookSize; ++n)
    bytes += "[Rec" + std::to_string(n) + "]\r\nName=Person " + std::to_string(n) + "\r\n";
  test::writeFileBytes(bookPath(), bytes);
  messages().expect(MsgResult::Ok, "is full (100 names): NEWCOMER was not added.");
  post("NEWCOMER", "1 General Chat", "John Reader", "", false);
  EXPECT_EQ(bookBytes(), bytes);
  EXPECT_TRUE(packetState().Compose.ComposeAccepted);  // the message itself goes on
  // A known name is still updated in a full book.
  post("Person 100", "3 Sysop", "Jay", "", false);
  EXPECT_NE(bookBytes().find("Name=Person 100\r\nConf=3 Sysop\r\n"), std::string::npos);
}

TEST_F(AddressBookTest, BookThatCannotBeReadIsNeverOverwritten) {
  // A directory at the book's path makes reading the book fail, and the test checks that the post
  // reports it and leaves the directory in place.
  fs::create_directories(bookPath());  // stands where the file should be
  messages().expect(MsgResult::Ok, "Unable to write to " + bookPath().string());
  post("SAM", "1 General Chat", "John Reader", "", false);
  EXPECT_TRUE(fs::is_directory(bookPath()));
}

}  // namespace
}  // namespace ov
