/*
 * Tests the packet builder from data model down to bytes on disk. packetFiles and replyPacketFiles
 * turn a Packet or ReplyPacket into an ordered list of named in-memory files, writeFolder and
 * writeZip put such a list on disk, and writeQwk and writeRep do both steps in one call. Most
 * tests build the same five-message smallPacket and check the exact CONTROL.DAT text, the header
 * block offsets in MESSAGES.DAT and the index records that point at those blocks. The zip tests
 * read each archive back through the unzip test helpers, so entry names, entry order and stored
 * bytes are checked as an outside tool sees them.
 */
#include "tools/PacketBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestSupport.h"
#include "tests/tools/InfoZip.h"

namespace ov::builder {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Keeps the builder's file order, so comparing Names checks the order of the files as well as
// which files exist.
Names namesOf(const std::vector<PacketFile>& files) {
  Names names;
  for (const PacketFile& file : files) names.push_back(file.name);
  return names;
}

// Throws instead of returning end(), so a missing file fails the test with its name and nothing
// dereferences past the vector.
const PacketFile& fileNamed(const std::vector<PacketFile>& files, const std::string& name) {
  auto found =
      std::find_if(files.begin(), files.end(), [&](const PacketFile& f) { return f.name == name; });
  if (found == files.end()) throw std::runtime_error("no file " + name);
  return *found;
}

// Fields not set here keep the Message defaults, so tests set to, reference, personal or indexed
// afterwards where they need them.
Message message(uint16_t conference, uint32_t number, std::vector<std::string> lines) {
  Message m;
  m.conference = conference;
  m.number = number;
  m.lines = std::move(lines);
  return m;
}

// Headers land at blocks 2 (2 blocks), 4 (1), 5 (3), 8 (2) and 10 (1).
Packet smallPacket() {
  Packet packet;
  // Conference 300 does not fit in one byte, so its index records show only its low byte.
  packet.conferences = {{1, "General"}, {7, "Seven"}, {300, "Three hundred"}};
  packet.messages = {message(1, 10, {"Hello"}), message(300, 11, {}),
                     message(1, 12, {std::string(200, 'x')}), message(7, 13, {"x"}),
                     message(1, 14, {})};
  // Message 11 is the only personal one, so PERSONAL.NDX holds just its record. Message 14 stays
  // in MESSAGES.DAT but is kept out of 001.NDX.
  packet.messages[1].personal = true;
  packet.messages[4].indexed = false;
  return packet;
}

TEST(PacketFiles, ControlDatHoldsTheBoardCountsAndConferencePairs) {
  const std::vector<PacketFile> files = packetFiles(smallPacket());
  // The tenth CRLF line, "5", is the message count. The next, "2", is the conference count minus
  // one (three conferences here). Then come number and name pairs in the order given, and the
  // three fixed file names.
  EXPECT_EQ(fileNamed(files, "CONTROL.DAT").bytes,
            "Ovrik Test BBS\r\nSpringfield, IL\r\n555-555-0100\r\nSam Sysop, Sysop\r\n0,OVRIK\r\n"
            "01-15-2024,12:00:00\r\nJOHN READER\r\n\r\n0\r\n5\r\n2\r\n"
            "1\r\nGeneral\r\n7\r\nSeven\r\n300\r\nThree hundred\r\nWELCOME\r\nNEWS\r\nGOODBYE\r\n");
}

TEST(PacketFiles, IndexesPointAtTheHeaderBlocksOfEachConference) {
  const std::vector<PacketFile> files = packetFiles(smallPacket());
  EXPECT_EQ(namesOf(files), (Names{"CONTROL.DAT", "MESSAGES.DAT", "001.NDX", "007.NDX", "300.NDX",
                                   "PERSONAL.NDX"}));

  const std::string& messages = fileNamed(files, "MESSAGES.DAT").bytes;
  // Ten blocks: the packet header block plus the nine message blocks listed above smallPacket,
  // ending with message 14's single block at block 10.
  ASSERT_EQ(messages.size(), 10 * kBlockSize);
  EXPECT_EQ(messages.substr(0, kBlockSize), paddedBlock("Produced by OvrikQWK packet builder"));
  // The message number field starts at header offset 1, so two characters there read the number,
  // e.g. "12" for the message whose header sits at block 5.
  for (auto [block, number] : {std::pair{2, "10"}, {4, "11"}, {5, "12"}, {8, "13"}, {10, "14"}})
    EXPECT_EQ(messages.substr((block - 1) * kBlockSize + 1, 2), number) << "block " << block;

  // Block 5 is 101 in binary: exponent 0x83, fraction 0x200000.
  EXPECT_EQ(fileNamed(files, "001.NDX").bytes,
            std::string("\x00\x00\x00\x82\x01\x00\x00\x20\x83\x01", 10));
  // Each index record is five bytes, and its last byte is the conference's low byte: 7 gives 0x07,
  // and 300 & 0xFF gives 44, which is 0x2C.
  EXPECT_EQ(fileNamed(files, "007.NDX").bytes, std::string("\x00\x00\x00\x84\x07", 5));
  EXPECT_EQ(fileNamed(files, "300.NDX").bytes, std::string("\x00\x00\x00\x83\x2C", 5));
  // Same record as 300.NDX, because the personal message 11 is the one whose header is at block 4
  // in conference 300.
  EXPECT_EQ(fileNamed(files, "PERSONAL.NDX").bytes, std::string("\x00\x00\x00\x83\x2C", 5));
}

TEST(PacketFiles, IndexNamesArePaddedToThreeDigits) {
  // The name is padded to at least three digits but never cut, so 1234 and 65535 keep every digit.
  for (auto [conference, name] : {std::pair<uint16_t, const char*>{0, "000.NDX"},
                                  {7, "007.NDX"},
                                  {42, "042.NDX"},
                                  {300, "300.NDX"},
                                  {1234, "1234.NDX"},
                                  {65535, "65535.NDX"}})
    EXPECT_EQ(ndxFileName(conference), name);
}

TEST(PacketFiles, EmptyPacketHasOnlyControlDatAndTheHeaderBlock) {
  // With no messages, MESSAGES.DAT still holds its header block. CONTROL.DAT gives a count of 0
  // and a conference count minus one of -1, so no number and name pairs come before WELCOME.
  const std::vector<PacketFile> files = packetFiles(Packet{});
  EXPECT_EQ(namesOf(files), (Names{"CONTROL.DAT", "MESSAGES.DAT"}));
  EXPECT_EQ(fileNamed(files, "MESSAGES.DAT").bytes.size(), kBlockSize);
  EXPECT_NE(fileNamed(files, "CONTROL.DAT").bytes.find("\r\n0\r\n-1\r\nWELCOME\r\n"),
            std::string::npos);
}

TEST(PacketFiles, OptionalTextFilesAndAttachmentsFollowTheIndexes) {
  Packet packet = smallPacket();
  // A key with an empty value, as RECEIPT here, is written as the bare key, and the others are
  // written as "KEY = value".
  packet.doorId = {{"DOOR", "BAYMAIL"}, {"CONTROLTYPE", "MAXKEYWORDS 10"}, {"RECEIPT", ""}};
  packet.toReaderExt = {areaLine(1, "apF"), "KEYWORD MODEM", attachLine("NOTES.TXT", 1, 10)};
  packet.newFiles = {{"LPTERM.ZIP", 184320, "03-10-24", {"Terminal.", "Second line."}},
                     {"A.TXT", 5, "03-11-24", {}}};
  packet.attachments = {{"NOTES.TXT", "notes", {}}};
  const std::vector<PacketFile> files = packetFiles(packet);

  // Order: CONTROL.DAT and MESSAGES.DAT, the indexes, then DOOR.ID, TOREADER.EXT and NEWFILES.DAT,
  // and the attachments last.
  EXPECT_EQ(namesOf(files),
            (Names{"CONTROL.DAT", "MESSAGES.DAT", "001.NDX", "007.NDX", "300.NDX", "PERSONAL.NDX",
                   "DOOR.ID", "TOREADER.EXT", "NEWFILES.DAT", "NOTES.TXT"}));
  EXPECT_EQ(fileNamed(files, "DOOR.ID").bytes,
            "DOOR = BAYMAIL\r\nCONTROLTYPE = MAXKEYWORDS 10\r\nRECEIPT\r\n");
  EXPECT_EQ(fileNamed(files, "TOREADER.EXT").bytes,
            "AREA 1 apF\r\nKEYWORD MODEM\r\nATTACH NOTES.TXT 1 10\r\n");
  // Name from column 1, size right-aligned to column 21, date at column 24,
  // description from column 33; continuation lines blank up to column 32.
  EXPECT_EQ(fileNamed(files, "NEWFILES.DAT").bytes,
            "LPTERM.ZIP     184320  03-10-24 Terminal.\r\n" + std::string(32, ' ') +
                "Second line.\r\n" + "A.TXT               5  03-11-24 \r\n");
  EXPECT_EQ(fileNamed(files, "NOTES.TXT").bytes, "notes");
}

TEST(PacketFiles, ExtraFilesReplaceOrAddAndOmittedFilesGo) {
  Packet packet = smallPacket();
  // Omitted names match without regard to case: "messages.dat" removes MESSAGES.DAT and
  // "Personal.Ndx" removes PERSONAL.NDX.
  packet.omittedFiles = {"messages.dat", "Personal.Ndx"};
  packet.extraFiles = {{"control.dat", "odd", {}}, {"../evil", "x", {}}};
  const std::vector<PacketFile> files = packetFiles(packet);
  // An extra file whose name matches an existing one takes that file's place and keeps its own
  // spelling. One that matches nothing goes on the end, and packetFiles does not reject "../evil"
  // (writeFolder does).
  EXPECT_EQ(namesOf(files), (Names{"control.dat", "001.NDX", "007.NDX", "300.NDX", "../evil"}));
  EXPECT_EQ(files[0].bytes, "odd");
}

TEST(ReplyPacketFiles, HoldTheBbsIdBlockRepliesAndTodoorExt) {
  ReplyPacket reply;
  reply.bbsId = "LPOINT";
  Message answer = message(2, 999, {"Thanks"});
  answer.to = "RAY SIMMONS";
  answer.reference = 512;
  reply.replies = {answer, message(300, 5, {})};
  reply.toDoorExt = {"AREA 5 D"};
  const std::vector<PacketFile> files = replyPacketFiles(reply);

  ASSERT_EQ(namesOf(files), (Names{"LPOINT.MSG", "TODOOR.EXT"}));
  const std::string& msg = files[0].bytes;
  // Four blocks: the bbsId block, a header and one text block for "Thanks", and a lone header for
  // the empty reply.
  ASSERT_EQ(msg.size(), 4 * kBlockSize);
  EXPECT_EQ(msg.substr(0, kBlockSize), "LPOINT" + std::string(kBlockSize - 6, ' '));
  // In a reply header the field at offset 1 holds the conference, 2 here, and not the message
  // number 999.
  EXPECT_EQ(msg.substr(kBlockSize + 1, 7), "2      ");
  // Offset 108 holds the referenced message number (512), and offset 116 holds the block count,
  // which counts the header (2).
  EXPECT_EQ(msg.substr(kBlockSize + 108, 8), "512     ");
  EXPECT_EQ(msg.substr(kBlockSize + 116, 6), "2     ");
  // The second reply's header is block 4, right after the first reply's two blocks, so it starts
  // at 3 * kBlockSize.
  EXPECT_EQ(msg.substr(3 * kBlockSize + 1, 7), "300    ");
  EXPECT_EQ(files[1].bytes, "AREA 5 D\r\n");
}

TEST(WriteFolder, WritesEveryFileUnderTheChosenCase) {
  const fs::path folder = test::tempDir() / "work";
  const std::vector<PacketFile> files = packetFiles(smallPacket());
  // With NameCase::Lower every name is written lowercased, so upper-case names from packetFiles
  // appear as control.dat and so on.
  writeFolder(files, folder, NameCase::Lower);
  for (const char* name :
       {"control.dat", "messages.dat", "001.ndx", "007.ndx", "300.ndx", "personal.ndx"})
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  EXPECT_EQ(test::readFileBytes(folder / "messages.dat"), fileNamed(files, "MESSAGES.DAT").bytes);
}

TEST(WriteFolder, RefusesNamesThatAreNotPlainFileNames) {
  // Each name has a path separator of either kind, is the parent directory or is empty, and each
  // one must throw before anything is written.
  for (const char* name : {"../evil", "sub/file", "a\\b", "..", ""})
    EXPECT_THROW(writeFolder({{name, "x", {}}}, test::tempDir() / "work", NameCase::AsGiven),
                 BuildError)
        << name;
  // Nothing from the "../evil" attempt landed one level above the work folder.
  EXPECT_FALSE(fs::exists(test::tempDir() / "evil"));
  // A file with no bytes and a source path that does not exist also throws. The NameCase argument
  // is left out here, so the default applies.
  EXPECT_THROW(
      writeFolder({{"GONE.DAT", {}, test::tempDir() / "missing"}}, test::tempDir() / "work"),
      BuildError);
}

TEST(WriteZip, UnzipListsUpperCaseEntriesWithTheSameBytes) {
  const fs::path qwk = test::tempDir() / "OVRIK.QWK";
  Packet packet = smallPacket();
  packet.attachments = {{"Notes.txt", "notes", {}}};
  // writeQwk upper-cases entry names, so "Notes.txt" goes in as NOTES.TXT. packetFiles keeps it as
  // given, which is why the loop below maps the name.
  writeQwk(packet, qwk);
  EXPECT_EQ(test::unzipListNames(qwk), (Names{"CONTROL.DAT", "MESSAGES.DAT", "001.NDX", "007.NDX",
                                              "300.NDX", "PERSONAL.NDX", "NOTES.TXT"}));
  const std::vector<PacketFile> files = packetFiles(packet);
  for (const PacketFile& file : files)
    EXPECT_EQ(test::unzipEntry(qwk, file.name == "Notes.txt" ? "NOTES.TXT" : file.name), file.bytes)
        << file.name;
}

TEST(WriteZip, KeepsHostileNamesExactlyWhenAsked) {
  const fs::path zip = test::tempDir() / "HOSTILE.QWK";
  const std::vector<PacketFile> files = {
      {"../evil", "x", {}}, {"/tmp/abs", "y", {}}, {"Mixed.Txt", "z", {}}};
  // writeZip does no path checks of its own: AsGiven keeps "../" and absolute names, and Lower
  // changes only the letters.
  writeZip(files, zip, {NameCase::AsGiven});
  EXPECT_EQ(test::unzipListNames(zip), (Names{"../evil", "/tmp/abs", "Mixed.Txt"}));
  writeZip(files, zip, {NameCase::Lower});
  EXPECT_EQ(test::unzipListNames(zip), (Names{"../evil", "/tmp/abs", "mixed.txt"}));
}

TEST(WriteZip, StoresWhenTheLevelIsZeroAndDeflatesOtherwise) {
  const fs::path zip = test::tempDir() / "LEVEL.QWK";
  const std::vector<PacketFile> files = packetFiles(smallPacket());
  // The second option is the compression level. With level 0 every entry is stored, so the verbose
  // listing must not mention deflation.
  writeZip(files, zip, {NameCase::Upper, 0});
  std::string verbose = test::runUnzip({"-v", QString::fromStdString(zip.string())}).output;
  EXPECT_NE(verbose.find("Stored"), std::string::npos);
  EXPECT_EQ(verbose.find("Defl"), std::string::npos);
  writeZip(files, zip, {NameCase::Upper, 9});
  verbose = test::runUnzip({"-v", QString::fromStdString(zip.string())}).output;
  // "Defl:X" is Info-ZIP's verbose label for maximum deflation, which level 9 gives.
  EXPECT_NE(verbose.find("Defl:X"), std::string::npos);
}

TEST(WriteZip, StreamsFilesFromDiskAndWritesAnEmptyArchive) {
  const fs::path source = test::tempDir() / "big.dat";
  test::writeFileBytes(source, std::string(100000, 'q'));
  const fs::path zip = test::tempDir() / "DISK.QWK";
  // An entry with empty bytes and a source path is read from that file, and the default case
  // upper-cases "messages.dat".
  writeZip({{"messages.dat", {}, source}}, zip);
  EXPECT_EQ(test::unzipEntry(zip, "MESSAGES.DAT"), std::string(100000, 'q'));

  const fs::path empty = test::tempDir() / "EMPTY.QWK";
  // An empty file list still gives an archive that unzip opens and reports as empty.
  writeZip({}, empty);
  const test::UnzipResult listing = test::runUnzip({"-l", QString::fromStdString(empty.string())});
  EXPECT_NE(listing.output.find("zipfile is empty"), std::string::npos) << listing.output;
}

TEST(WriteZip, FailuresNameTheFile) {
  const fs::path unwritable = test::tempDir() / "no" / "such" / "folder" / "X.QWK";
  try {
    // The target's parent folders do not exist, and the error text must contain the target file
    // name.
    writeQwk(smallPacket(), unwritable);
    FAIL() << "no error";
  } catch (const BuildError& error) {
    EXPECT_NE(std::string(error.what()).find("X.QWK"), std::string::npos) << error.what();
  }
  EXPECT_THROW(writeZip({{"A", {}, test::tempDir() / "missing"}}, test::tempDir() / "Y.QWK"),
               BuildError);
}

TEST(WriteRep, ZipsTheReplyFileAndTodoorExt) {
  ReplyPacket reply;
  // No bbsId is set, and the reply file comes out named OVRIK.MSG.
  reply.replies = {{.conference = 1, .number = 1, .lines = {"Hi"}}};
  reply.toDoorExt = {"AREA 2 D"};
  const fs::path rep = test::tempDir() / "OVRIK.REP";
  writeRep(reply, rep);
  EXPECT_EQ(test::unzipListNames(rep), (Names{"OVRIK.MSG", "TODOOR.EXT"}));
  // The zipped reply file must match replyPacketFiles byte for byte.
  EXPECT_EQ(test::unzipEntry(rep, "OVRIK.MSG"), replyPacketFiles(reply)[0].bytes);
}

}  // namespace
}  // namespace ov::builder
