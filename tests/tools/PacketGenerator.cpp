/*
 * Checks the seeded packet generator against an independent reading of what it writes.
 * generatePacket writes CONTROL.DAT, MESSAGES.DAT, index files and optional QWKE files into a
 * folder and returns counts and the file list. walkMessages rebuilds the expected index records
 * and statistics from MESSAGES.DAT headers alone, and the parameterised test compares those with
 * the index files, CONTROL.DAT and the returned counts for several sizes and layouts. Further
 * tests cover determinism per seed, rejected conference counts and writeGeneratedQwk, which zips
 * the generated files and removes its staging folder.
 */
#include "tools/PacketGenerator.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/TestSupport.h"
#include "tests/tools/InfoZip.h"
#include "tools/PacketBuilder.h"

namespace ov::builder {
namespace {

namespace fs = std::filesystem;

// Strips trailing spaces only. An all-space field becomes empty, because find_last_not_of gives
// npos and npos + 1 wraps to 0.
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What an independent walk over messages.dat by the Blocks fields finds,
// with the index files that belong to it.
struct Walk {
  uint32_t messages = 0;
  uint32_t quotedMessages = 0;
  uint32_t qwkeHeaderLines = 0;  // messages whose text starts with "To: "
  bool conferencesAscending = true;
  std::vector<uint16_t> conferences;  // of each message, in file order
  // Expected index file bytes per conference, built from the headers in the same way IndexFiles
  // builds them.
  std::map<uint16_t, std::string> indexes;
  std::string personal;
};

// Goes header to header using each header's block count, checks the active flag and records the
// conference of each message. It computes personal mail from the to field and not from any builder
// flag, so a wrong personal flag would show up as a mismatch.
Walk walkMessages(const std::string& bytes, const std::string& userName) {
  Walk walk;
  // Block 1 is the packet header, so the first message header is block 2.
  uint32_t block = 2;
  uint16_t previousConference = 0;
  while (std::size_t{block - 1} * kBlockSize < bytes.size()) {
    const std::string header = bytes.substr((block - 1) * kBlockSize, kBlockSize);
    // Six characters at offset 116 give the message's block count, header included; a count below
    // 1 would stall the walk.
    const int blocks = std::stoi(header.substr(116, 6));
    EXPECT_GE(blocks, 1);
    EXPECT_EQ(header[122], kActive);
    // The conference is stored little-endian in header bytes 123 and 124.
    const auto conference = static_cast<uint16_t>(static_cast<uint8_t>(header[123]) |
                                                  static_cast<uint8_t>(header[124]) << 8);
    walk.conferencesAscending = walk.conferencesAscending && conference >= previousConference;
    previousConference = conference;
    walk.conferences.push_back(conference);
    walk.indexes[conference] += indexRecord(block, static_cast<uint8_t>(conference & 0xFF));
    // The 25-character to field is padded with spaces, so it is trimmed before it is compared with
    // the user name.
    if (trimmed(header.substr(21, 25)) == userName)
      walk.personal += indexRecord(block, static_cast<uint8_t>(conference & 0xFF));
    // The text blocks follow the header, so a 3-block message gives 2 * kBlockSize bytes of text.
    const std::string text = bytes.substr(block * kBlockSize, (blocks - 1) * kBlockSize);
    if (text.find("> ") != std::string::npos) ++walk.quotedMessages;
    if (text.starts_with("To: ")) ++walk.qwkeHeaderLines;
    ++walk.messages;
    block += static_cast<uint32_t>(blocks);
  }
  // The walk must end exactly at the end of the file: ten blocks of data leave block at 11, and
  // (11 - 1) * kBlockSize equals the size.
  EXPECT_EQ(std::size_t{block - 1} * kBlockSize, bytes.size());
  return walk;
}

// Returns only the CRLF-terminated lines, and any text after the last CRLF is dropped.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

struct Shape {
  uint32_t messages;
  uint32_t conferences;
  Layout layout = Layout::Grouped;
  bool qwke = true;
};

class GeneratedShape : public ::testing::TestWithParam<Shape> {};

TEST_P(GeneratedShape, MessagesIndexesAndControlDatAgree) {
  const Shape shape = GetParam();
  const fs::path folder = test::tempDir() / "gen";
  // The third value, 11, is the seed, kept fixed so every shape is reproducible.
  const GeneratedPacket packet = generatePacket(
      {shape.messages, shape.conferences, 11, shape.layout, shape.qwke}, folder);

  const std::string messagesDat = test::readFileBytes(folder / "MESSAGES.DAT");
  EXPECT_EQ(messagesDat.size(), packet.messagesDatBytes);
  const Walk walk = walkMessages(messagesDat, "JOHN READER");
  EXPECT_EQ(walk.messages, shape.messages);
  if (shape.layout == Layout::Grouped) {
    EXPECT_TRUE(walk.conferencesAscending);
  } else {
    // Interleaved puts message i in conference i % conferences, so conferences are numbered from
    // 0.
    for (uint32_t i = 0; i < walk.conferences.size(); ++i)
      EXPECT_EQ(walk.conferences[i], i % shape.conferences) << i;
  }
  // With more conferences than messages some get no mail, and only those with mail get an index
  // file.
  EXPECT_EQ(walk.indexes.size(), packet.conferencesWithMail);
  for (const auto& [conference, records] : walk.indexes)
    EXPECT_EQ(test::readFileBytes(folder / ndxFileName(conference)), records) << conference;
  EXPECT_EQ(walk.personal.size() / 5, packet.personalMessages);
  if (!walk.personal.empty()) {
    EXPECT_EQ(test::readFileBytes(folder / "PERSONAL.NDX"), walk.personal);
  }
  // Four fixed files with QWKE and three without, plus one per index file, plus PERSONAL.NDX only
  // when some message is addressed to the user.
  EXPECT_EQ(packet.files.size(),
            (shape.qwke ? 4 : 3) + walk.indexes.size() + (walk.personal.empty() ? 0 : 1));

  const std::vector<std::string> control = crlfLines(test::readFileBytes(folder / "CONTROL.DAT"));
  ASSERT_GE(control.size(), 11 + 2 * shape.conferences);
  // The tenth CRLF line of CONTROL.DAT is the message count, the eleventh is the highest
  // conference number, and the last pair starts with that same number.
  EXPECT_EQ(control[9], std::to_string(shape.messages));
  EXPECT_EQ(control[10], std::to_string(shape.conferences - 1));
  EXPECT_EQ(control[11 + 2 * (shape.conferences - 1)], std::to_string(shape.conferences - 1));
  if (shape.qwke) {
    EXPECT_EQ(crlfLines(test::readFileBytes(folder / "TOREADER.EXT")).size(), shape.conferences);
  } else {
    EXPECT_FALSE(fs::exists(folder / "TOREADER.EXT"));
    EXPECT_EQ(walk.qwkeHeaderLines, 0u);
  }

  // The size and mix statistics hold only on average, so they are checked just for large packets.
  if (shape.messages >= 1000) {
    const double average = static_cast<double>(messagesDat.size()) / shape.messages;
    EXPECT_GT(average, 400);
    EXPECT_LT(average, 600);
    EXPECT_GT(walk.quotedMessages, shape.messages / 5);
    EXPECT_GT(packet.personalMessages, 0u);
    if (shape.qwke) {
      EXPECT_GT(walk.qwkeHeaderLines, shape.messages / 10);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GeneratedShape,
                         ::testing::Values(Shape{0, 3}, Shape{1, 1}, Shape{2000, 7},
                                           Shape{3000, 2000},
                                           Shape{2000, 7, Layout::Interleaved, false},
                                           Shape{300, 500, Layout::Interleaved}));

TEST(GeneratePacket, SameSeedGivesTheSameBytesAnotherSeedOthers) {
  const GeneratedPacket first = generatePacket({300, 5, 42}, test::tempDir() / "a");
  const GeneratedPacket again = generatePacket({300, 5, 42}, test::tempDir() / "b");
  const GeneratedPacket other = generatePacket({300, 5, 43}, test::tempDir() / "c");
  ASSERT_EQ(first.files.size(), again.files.size());
  for (std::size_t i = 0; i < first.files.size(); ++i)
    EXPECT_EQ(test::readFileBytes(first.files[i].source),
              test::readFileBytes(again.files[i].source))
        << first.files[i].name;
  // A different seed must change at least the first file's bytes.
  EXPECT_NE(test::readFileBytes(first.files[0].source), test::readFileBytes(other.files[0].source));
}

TEST(GeneratePacket, RefusesConferenceCountsOutOfRange) {
  EXPECT_THROW(generatePacket({10, 0, 1}, test::tempDir() / "gen"), BuildError);
  // Conferences are numbered 0 to n - 1, so 65537 would need the number 65536, which uint16_t
  // cannot hold, and 0 leaves no conference for the messages.
  EXPECT_THROW(generatePacket({10, 65537, 1}, test::tempDir() / "gen"), BuildError);
}

TEST(WriteGeneratedQwk, ZipsThePartsAndRemovesTheStagingFolder) {
  const fs::path qwk = test::tempDir() / "BENCH.QWK";
  const GeneratedPacket packet = writeGeneratedQwk({200, 2, 3}, qwk);
  std::vector<std::string> expected;
  for (const PacketFile& file : packet.files) expected.push_back(file.name);
  EXPECT_EQ(test::unzipListNames(qwk), expected);
  std::vector<std::string> left;
  // Listing the temp dir shows the staging folder was removed and only the archive is left.
  for (const fs::directory_entry& entry : fs::directory_iterator(test::tempDir()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"BENCH.QWK"});

  // Regenerating with the same options in another folder must give the zipped MESSAGES.DAT again.
  generatePacket({200, 2, 3}, test::tempDir() / "same");
  EXPECT_EQ(test::unzipEntry(qwk, "MESSAGES.DAT"),
            test::readFileBytes(test::tempDir() / "same" / "MESSAGES.DAT"));
}

}  // namespace
}  // namespace ov::builder
