/*
 * Drives the qwkbuild command through runQwkbuild with string arguments and captured output
 * streams. A "demo" or "generate" line writes a packet, a malformed line returns 2 and prints the
 * usage, and a failed write returns 1 with the file named on the error stream. A last test checks
 * that the demonstration data agrees with itself so that it can be edited with care.
 */
#include "tools/QwkbuildCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "tests/tools/InfoZip.h"
#include "tools/PacketBuilder.h"

namespace ov::builder {
namespace {

namespace fs = std::filesystem;

// Captures both streams and hands back only the error text when asked, because the tests check
// just the status and the errors.
int run(const std::vector<std::string>& args, std::string* err = nullptr) {
  std::ostringstream out, errors;
  const int status = runQwkbuild(args, out, errors);
  if (err) *err = errors.str();
  return status;
}

TEST(Qwkbuild, DemoWritesTheDemonstrationPacket) {
  const fs::path qwk = test::tempDir() / "LPOINT.QWK";
  ASSERT_EQ(run({"demo", qwk.string()}), 0);
  EXPECT_EQ(test::unzipListNames(qwk),
            (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT", "000.NDX", "001.NDX",
                                      "002.NDX", "003.NDX", "PERSONAL.NDX", "DOOR.ID",
                                      "TOREADER.EXT", "NEWFILES.DAT", "MODEM.TXT"}));
}

TEST(Qwkbuild, GenerateIsDeterministicForASeed) {
  const fs::path a = test::tempDir() / "A.QWK", b = test::tempDir() / "B.QWK";
  // Arguments are message count, conference count, output path and an optional seed (9 here).
  ASSERT_EQ(run({"generate", "50", "3", a.string(), "9"}), 0);
  ASSERT_EQ(run({"generate", "50", "3", b.string(), "9"}), 0);
  const std::string messages = test::unzipEntry(a, "MESSAGES.DAT");
  EXPECT_GT(messages.size(), 50 * kBlockSize);
  EXPECT_EQ(messages, test::unzipEntry(b, "MESSAGES.DAT"));
}

TEST(Qwkbuild, BadCommandLinesShowTheUsage) {
  // Each of these is malformed: no arguments, a missing path, an unknown command, a non-numeric or
  // negative count, a non-numeric seed or a missing output path.
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"demo"},
                                                     {"frob", "x"},
                                                     {"generate", "x", "1", "o.qwk"},
                                                     {"generate", "5", "1", "o.qwk", "seed"},
                                                     {"generate", "-5", "1", "o.qwk"},
                                                     {"generate", "5", "1"}};
  for (const auto& args : bad) {
    std::string err;
    EXPECT_EQ(run(args, &err), 2) << ::testing::PrintToString(args);
    EXPECT_NE(err.find("usage: qwkbuild"), std::string::npos);
  }
}

TEST(Qwkbuild, WriteFailuresAreReported) {
  std::string err;
  EXPECT_EQ(run({"demo", (test::tempDir() / "no" / "such" / "X.QWK").string()}, &err), 1);
  EXPECT_NE(err.find("X.QWK"), std::string::npos) << err;
  // Zero conferences passes argument parsing but the generator refuses it, so it counts as a
  // failure (1) and not as a usage error.
  EXPECT_EQ(run({"generate", "5", "0", (test::tempDir() / "Y.QWK").string()}, &err), 1);
}

// The demonstration data stays consistent when someone edits it.
TEST(DemoPacket, PersonalMailQuotesAndAttachmentsAreConsistent) {
  const Packet packet = demoPacket();
  bool quoted = false;
  for (const Message& message : packet.messages) {
    // The personal flag must match whether the message is addressed to the board's user.
    EXPECT_EQ(message.personal, message.to == packet.board.userName) << message.number;
    EXPECT_TRUE(std::any_of(packet.conferences.begin(), packet.conferences.end(),
                            [&](const Conference& c) { return c.number == message.conference; }));
    quoted = quoted ||
             std::any_of(message.lines.begin(), message.lines.end(), [](const std::string& line) {
               return line.find("> ") != std::string::npos;
             });
  }
  EXPECT_TRUE(quoted);
  for (const std::string& line : packet.toReaderExt) {
    // Keeps only lines that start with "ATTACH ". An rfind at position 0 can only match at the
    // start.
    if (line.rfind("ATTACH ", 0) != 0) continue;
    // The name runs from after "ATTACH " to the next space; with no further space npos - 7 takes
    // the rest of the line.
    const std::string name = line.substr(7, line.find(' ', 7) - 7);
    EXPECT_TRUE(std::any_of(packet.attachments.begin(), packet.attachments.end(),
                            [&](const PacketFile& file) { return file.name == name; }))
        << name;
  }
}

}  // namespace
}  // namespace ov::builder
