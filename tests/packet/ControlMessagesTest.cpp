/*
 * Checks the control messages the reader writes to ask a door to add or drop a conference. Each
 * fixture test opens a three-block messages.dat, so every control message is appended from block 4
 * on. Setup also puts the user, the mail list and the full list in packetState(). A plain door
 * gets a message whose subject or text carries the command. A QWKE door gets an AREA line in the
 * to-door file, plus a message when the conference added is not yet active. Questions and refusals
 * go through the test message queue, which several tests check is drained.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "packet/ControlMessages.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReplyFile.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::messages;
using test::WorkFolderTest;

// Blank-pads or cuts text to a header field's width.
std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// tm_year counts from 1900 and tm_mon from 0, so 124 and 2 give the date the header shows as
// 03/07/24.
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

// A control message as the door reads it: header and one text block.
std::string ControlMessage(const std::string& door, const std::string& number,
                           const std::string& subject, const std::string& body) {
  // Status +, number, date, time, the door as recipient, the user upper-cased, subject, password,
  // reference 0, and a block count of 2 for the header plus one text block. That is
  // 1+7+8+5+25+25+25+12+8+6 = 122 bytes; one byte, the conference bytes 0 0 and three blanks make
  // 128.
  std::string message = "+" + Field(number, 7) + "03/07/24" + "21:05" + Field(door, 25) +
                        Field("JOHN DOE", 25) + Field(subject, 25) + Field("", 12) + Field("0", 8) +
                        Field("2", 6) + "\xE1" + std::string(2, '\0') + "   ";
  // The text block is blank-padded to 128 even when the body is empty.
  return message + Field(body, kBlockSize);
}

std::string Record(int32_t block) {
  // The reply index record for a block, with conference byte 0.
  const auto record = EncodeIndexRecord(block, 0);
  return std::string(record->begin(), record->end());
}

const std::string kGeneral = Field("007        General", 50);
const std::string kSearchLine = "Search     for text - hello";

// An open packet of one message in conference 7 (blocks 2 and 3), with a
// Search conference at the end of the list.
class ControlMessagesTest : public WorkFolderTest {
 protected:
  void SetUp() override {
    WorkFolderTest::SetUp();
    // Three blocks exist before each test, so Appended() sees only what the test wrote and the
    // first message header lands at block 4.
    writeWorkFile("messages.dat", std::string(3 * kBlockSize, ' '));
    ASSERT_TRUE(OpenMessages());
    PacketState& s = packetState();
    s.Packet.PacketUserName = "John Doe";
    s.Packet.MailConferences = {kGeneral, kSearchLine};
    s.Packet.AllConferences = {"7 General", "12 Chat"};
  }

  static std::string Appended() { return readWorkFile("messages.dat").substr(3 * kBlockSize); }
  // An empty string means no to-door file was written at all.
  static std::string ToDoor() {
    return std::filesystem::exists(workFile(kToDoorFileName)) ? readWorkFile(kToDoorFileName) : "";
  }
  // Writes the to-reader file the QWKE path consults and turns QwkeMode on.
  static void Qwke(const std::vector<std::string>& toReaderLines) {
    std::string text;
    for (const auto& line : toReaderLines) text += line + "\r\n";
    writeWorkFile(kToReaderFileName, text);
    packetState().Packet.QwkeMode = true;
    packetState().Packet.DoorSettings.ControlName = "OLMS";
  }
  static void Door(const std::string& controlName) {
    packetState().Packet.DoorSettings.ControlName = controlName;
  }
  static ConferenceChoice Choice(const std::string& line, int types = 0) {
    return ConferenceChoice{.conferenceLine = line, .messageTypes = types};
  }
};

TEST_F(ControlMessagesTest, GoldenMessagesForEachDoor) {
  const struct {
    const char* door;
    int types;  // -1: a drop
    const char* number;
    std::string message;
  } cases[] = {
      {"MARKMAIL", 0, "7", ControlMessage("MARKMAIL", "7", "ADD", "")},
      {"MARKMAIL", 1, "7", ControlMessage("MARKMAIL", "7", "YOUR", "")},
      {"MARKMAIL", 2, "7", ControlMessage("MARKMAIL", "7", "YA", "")},
      {"MARKMAIL", -1, "007", ControlMessage("MARKMAIL", "007", "DROP 007", "")},
      {"QMAIL", 0, "7", ControlMessage("QMAIL", "7", "CONFIG", "ADD 7\xE3")},
      {"QMAIL", 1, "7", ControlMessage("QMAIL", "7", "CONFIG", "ADD 7 YOURS\xE3")},
      {"QMAIL", 2, "7", ControlMessage("QMAIL", "7", "CONFIG", "ADD 7\xE3")},
      {"QMAIL", -1, "007", ControlMessage("QMAIL", "007", "CONFIG", "DROP 007\xE3")},
  };
  PacketState& s = packetState();
  int32_t block = 4;
  std::string records;
  // Every case appends to the same messages.dat. Each message is two blocks, so headers land at 4,
  // 6, 8 and on, and the reply index gets one record per message in that order.
  for (const auto& c : cases) {
    Door(c.door);
    // Drops are built here. Adds come from PlainAddCommand, which gives ADD, YOUR or YA by type
    // for MARKMAIL, and ADD n for QMAIL with YOURS added for type 1.
    const std::string command =
        c.types < 0 ? std::string("DROP ") + c.number : *PlainAddCommand(c.door, c.types, c.number);
    // Each message is compared from the file size before it, so only that message's bytes are
    // checked.
    const uint64_t before = s.Packet.MessagesFile.size();
    ASSERT_TRUE(WriteControlMessage(command, c.number, s.Packet, FixedTime())) << command;
    // MARKMAIL carries the command as the subject with a blank text block. QMAIL uses the subject
    // CONFIG and puts the command in the text, ended by the 0xE3 line end.
    EXPECT_EQ(readWorkFile("messages.dat").substr(before), c.message) << c.door << c.types;
    records += Record(block);
    block += 2;
  }
  EXPECT_EQ(readWorkFile(kRepliesIndexName), records);
  EXPECT_EQ(s.Packet.ReplyCount, 8);
  // The first one added Replies ahead of the Search line.
  EXPECT_EQ(s.Packet.MailConferences,
            (std::vector<std::string>{kGeneral, Field("Replies", 50), kSearchLine}));
  // A door with no plain add command gives nothing, and type -1 at MARKMAIL falls back to ADD.
  EXPECT_FALSE(PlainAddCommand("OLMS", 0, "7").has_value());
  EXPECT_EQ(*PlainAddCommand("MARKMAIL", -1, "7"), "ADD");
}

TEST_F(ControlMessagesTest, UnwritableRepliesIndexLeavesBothFilesAsTheyWere) {
  Door("MARKMAIL");
  // A folder where the reply index should be makes writing that index fail.
  std::filesystem::create_directory(workFile(kRepliesIndexName));
  messages().expect(MsgResult::Ok);
  // On failure messages.dat is left at three blocks, both on disk and in the in-memory size, and
  // neither the reply count nor the mail list changes.
  EXPECT_FALSE(WriteControlMessage("ADD", "7", packetState().Packet, FixedTime()));
  EXPECT_EQ(readWorkFile("messages.dat").size(), 3 * kBlockSize);
  EXPECT_EQ(packetState().Packet.MessagesFile.size(), 3 * kBlockSize);
  EXPECT_TRUE(std::filesystem::is_directory(workFile(kRepliesIndexName)));
  EXPECT_EQ(packetState().Packet.ReplyCount, 0);
  EXPECT_EQ(packetState().Packet.MailConferences.size(), 2u);
}

TEST_F(ControlMessagesTest, AddAtAPlainDoor) {
  PacketState& s = packetState();
  Door("MARKMAIL");
  // Answering No returns false with nothing appended.
  messages().expect(MsgResult::No, "Add conference 7 General");
  EXPECT_FALSE(AddConference(Choice("7 General", 1), s.Packet));
  EXPECT_EQ(Appended(), "");

  messages().expect(MsgResult::Yes, "Add conference 7 General");
  EXPECT_TRUE(AddConference(Choice("7 General", 1), s.Packet));
  // Type 1 at MARKMAIL sends the subject YOUR.
  EXPECT_EQ(Appended().substr(QwkField::Subject.offset, 25), Field("YOUR", 25));

  // A door the reader does not know is refused before anything is asked.
  Door("SOMEDOOR");
  messages().expect(MsgResult::Ok, "\"SOMEDOOR\" is not known");
  EXPECT_FALSE(AddConference(Choice("12 Chat"), s.Packet));
  // A line with no leading number is refused with a message quoting the line.
  messages().expect(MsgResult::Ok, "Chat General is not a valid conference number");
  EXPECT_FALSE(AddConference(Choice("Chat General"), s.Packet));
  // Only the accepted add counted as a reply, and this plain door wrote no to-door file.
  EXPECT_EQ(s.Packet.ReplyCount, 1);
  EXPECT_EQ(ToDoor(), "");
  EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(ControlMessagesTest, AddAtAQwkeDoor) {
  PacketState& s = packetState();
  // By these to-reader lines, 7 is already active and 12 is not.
  Qwke({"AREA 007 pw", "AREA 012 OB"});
  // Already active: only the AREA line, no question.
  ConferenceChoice choice = Choice("7 General", 2);
  choice.includeOwnMail = choice.filterSearches = true;
  EXPECT_TRUE(AddConference(choice, s.Packet));
  // The letters after the number follow from the choice's type and options: type 2 with own mail
  // and filtered searches gives gwf.
  EXPECT_EQ(ToDoor(), "AREA 007 gwf\r\n");
  EXPECT_EQ(Appended(), "");

  // Not active: asked; No stops before anything is written.
  messages().expect(MsgResult::No, "Add conference 12 Chat");
  EXPECT_FALSE(AddConference(Choice("12 Chat"), s.Packet));
  EXPECT_EQ(ToDoor(), "AREA 007 gwf\r\n");

  messages().expect(MsgResult::Yes, "Add conference 12 Chat");
  choice = Choice("12 Chat", -1);
  choice.keywordSearches = true;
  EXPECT_TRUE(AddConference(choice, s.Packet));
  // Each AREA line is appended to the to-door file after the earlier one.
  EXPECT_EQ(ToDoor(), "AREA 007 gwf\r\nAREA 012 k\r\n");
  // Adding an inactive conference also appends a control message numbered 12 with subject ADD.
  EXPECT_EQ(Appended().substr(0, 8), "+12     ");
  EXPECT_EQ(Appended().substr(QwkField::Subject.offset, 25), Field("ADD", 25));
  EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(ControlMessagesTest, DropRefusalsAndCommands) {
  PacketState& s = packetState();
  // CurrentConference is a 1-based position in this list: 1 Personal, 2 General, 3 Replies, 4
  // Search.
  s.Packet.MailConferences = {Field("Personal", 50), kGeneral, Field("Replies", 50), kSearchLine};
  const struct {
    int32_t conference;
    const char* refusal;
  } refused[] = {{1, "Can not drop personal conference "},
                 {3, "Can not drop replies conference "},
                 {4, "Can not drop search conference "}};
  for (const auto& r : refused) {
    s.Position.CurrentConference = r.conference;
    messages().expect(MsgResult::Ok, r.refusal);
    EXPECT_FALSE(DropConference(s.Packet, s.Position));
    // Each refusal is shown as a warning.
    EXPECT_EQ(messages().shown().back().kind, MsgKind::Warning);
  }

  s.Position.CurrentConference = 2;
  Door("MARKMAIL");
  messages().expect(MsgResult::No, "Drop conference 007");
  EXPECT_FALSE(DropConference(s.Packet, s.Position));
  // The number dropped is the one on the mail line, 007, zeros kept.
  messages().expect(MsgResult::Yes, "Drop conference 007");
  EXPECT_TRUE(DropConference(s.Packet, s.Position));
  EXPECT_EQ(Appended().substr(QwkField::Subject.offset, 25), Field("DROP 007", 25));

  Qwke({"AREA 007 aF"});
  messages().expect(MsgResult::Yes, "Drop conference 007");
  // With these to-reader flags, the forced-read refusal comes only after the user agrees to drop.
  messages().expect(MsgResult::Ok, " it is a forced read conference, set by sysop");
  EXPECT_FALSE(DropConference(s.Packet, s.Position));
  Qwke({"AREA 007 a"});
  messages().expect(MsgResult::Yes, "Drop conference 007");
  EXPECT_TRUE(DropConference(s.Packet, s.Position));
  // A QWKE drop writes only the AREA line ending in D. The reply count stays at the one MARKMAIL
  // drop.
  EXPECT_EQ(ToDoor(), "AREA 007 D\r\n");
  EXPECT_EQ(s.Packet.ReplyCount, 1);
  EXPECT_EQ(messages().pending(), 0u);
}

}  // namespace
}  // namespace ov
