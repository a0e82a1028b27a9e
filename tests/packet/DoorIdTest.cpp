/*
 * Checks ReadDoorId, which reads the door.id file into the packet's door settings: names, control
 * types as bit flags, and four limits. Keys must be upper case and are matched as text within the
 * line. Each value is taken with WordAfter, which picks a word by its position. Every read starts
 * from cleared settings, and a missing file clears them too.
 */
#include <gtest/gtest.h>

#include "packet/DoorId.h"
#include "packet/PacketState.h"
#include "tests/packet/WorkFolderFixture.h"

namespace ov {
namespace {

using test::WorkFolderTest;

class DoorIdTest : public WorkFolderTest {};

TEST_F(DoorIdTest, ReadsNamesCapabilitiesAndLimits) {
  writeWorkFile(
      "DOOR.ID",
      "DOOR = QMAIL-DOOR\r\nVERSION = 4.0\r\nSYSTEM = Board 1.2\r\nCONTROLNAME = QMAIL\r\n"
      "CONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\nCONTROLTYPE = MAXKEYWORDS 10\r\n"
      "CONTROLTYPE = MAXFILTERS 5\r\nCONTROLTYPE = MAXTWITS 7\r\nCONTROLTYPE = MAXREQUESTS 3\r\n"
      "CONTROLTYPE = ALLOWATTACH\r\nCONTROLTYPE = RECEIPT\r\n");
  ASSERT_TRUE(ReadDoorId());
  const DoorSettingsRecord& door = packetState().Packet.DoorSettings;
  EXPECT_EQ(door.DoorName, "QMAIL-DOOR");
  EXPECT_EQ(door.DoorVersion, "4.0");
  // Only the first word of the value is kept.
  EXPECT_EQ(door.System, "Board");
  EXPECT_EQ(door.ControlName, "QMAIL");
  // ADD, DROP; a MAXKEYWORDS line also sets KEYWORD, and so on; ALLOWREQUEST
  // is not a substring of MAXREQUESTS.
  EXPECT_EQ(door.ControlTypes, DoorControl::Add | DoorControl::Drop | DoorControl::Keyword |
                                   DoorControl::Filter | DoorControl::Twit |
                                   DoorControl::AllowAttach | DoorControl::Receipt);
  EXPECT_EQ(door.MaxKeywords, 10);
  EXPECT_EQ(door.MaxFilters, 5);
  EXPECT_EQ(door.MaxTwits, 7);
  EXPECT_EQ(door.MaxRequests, 3);
}

// Each row a door.id and the settings it gives.
TEST_F(DoorIdTest, OddFiles) {
  // A key with no blanks around = yields the whole line as the value. CONTROLNAME = MYDOOR also
  // fills DoorName, because the line contains DOOR. Limits that are not numbers, are negative or
  // are too large still set their flags but leave the limit at 0.
  const struct {
    const char* what;
    std::string file;
    uint16_t controlTypes;
    std::string doorName, controlName;
  } rows[] = {
      {"add and drop", "CONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n", 0x0003, "", ""},
      {"lower-case key ignored", "controlname = QMAIL\r\n", 0, "", ""},
      {"no blanks around the sign", "DOOR=QMAIL\r\n", 0, "DOOR=QMAIL", ""},
      {"no control types", "DOOR = X\r\n", 0, "X", ""},
      {"control name holding DOOR", "CONTROLNAME = MYDOOR\r\n", 0, "MYDOOR", "MYDOOR"},
      {"limits that are no numbers",
       "CONTROLTYPE = MAXKEYWORDS ten\r\nCONTROLTYPE = MAXFILTERS -3\r\nCONTROLTYPE = MAXTWITS\r\n"
       "CONTROLTYPE = MAXREQUESTS 99999999999\r\n",
       DoorControl::Keyword | DoorControl::Filter | DoorControl::Twit, "", ""},
      {"unix line ends", "CONTROLNAME = QMAIL\nCONTROLTYPE = RESET\n", DoorControl::Reset, "",
       "QMAIL"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    packetState().Packet.DoorSettings.MaxKeywords = 42;  // nothing of an earlier door stays
    // Written in lower case here and in upper case above; both are found.
    writeWorkFile("door.id", row.file);
    ASSERT_TRUE(ReadDoorId());
    const DoorSettingsRecord& door = packetState().Packet.DoorSettings;
    EXPECT_EQ(door.ControlTypes, row.controlTypes);
    EXPECT_EQ(door.DoorName, row.doorName);
    EXPECT_EQ(door.ControlName, row.controlName);
    // Every limit is back to 0 after each read, whatever the previous door set.
    EXPECT_EQ(door.MaxKeywords, 0);
    EXPECT_EQ(door.MaxFilters, 0);
    EXPECT_EQ(door.MaxTwits, 0);
    EXPECT_EQ(door.MaxRequests, 0);
  }
}

TEST_F(DoorIdTest, MissingFileIsReported) {
  packetState().Packet.DoorSettings.ControlName = "OLD";
  test::messages().expect(MsgResult::Ok, "Could not read file - Door.id");
  EXPECT_FALSE(ReadDoorId());
  // Settings are cleared even though the read fails.
  EXPECT_EQ(packetState().Packet.DoorSettings.ControlName, "");
}

TEST(DoorId, WordAfter) {
  // Words are blank-separated and counted from 1, with = counted as a word. If there are fewer
  // words, the last one is given, and an empty line gives an empty string.
  EXPECT_EQ(WordAfter("CONTROLNAME = QMAIL", 2), "QMAIL");
  EXPECT_EQ(WordAfter("CONTROLTYPE = MAXKEYWORDS 10", 3), "10");
  EXPECT_EQ(WordAfter("SYSTEM = Big Board", 2), "Big");
  EXPECT_EQ(WordAfter("DOOR=X", 2), "DOOR=X");
  EXPECT_EQ(WordAfter("A B", 5), "B");
  EXPECT_EQ(WordAfter("", 2), "");
}

}  // namespace
}  // namespace ov
