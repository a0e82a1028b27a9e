// The explorer's commands on many files at once: the packet is read once
// for all of them, however many entries it holds; and a file named like a
// mail or reply packet is never written where the reader looks for packets.
#include "components/RegHelpers.h"
#include "packet/Settings.h"
#include "tests/explorer/ExplorerFixture.h"
#include "tests/support/FileOpenCounter.h"
#include "tests/tools/InfoZip.h"

namespace ov::test {
namespace {

class ExplorerPacketReadsTest : public ExplorerFixture {
 protected:
  static void SetDestination(const fs::path& folder) {
    Part<QLineEdit>("DestEdit")->setText(QString::fromStdString(folder.string()));
  }
};

TEST_F(ExplorerPacketReadsTest, FilesAreExtractedAndOpenedInOneReadingOfThePacket) {
  constexpr int kEntries = 2000;
  constexpr int kChosen = 30;
  const auto name = [](int entry) { return "F" + std::to_string(1000 + entry) + ".TXT"; };
  std::vector<builder::PacketFile> entries;
  for (int entry = 0; entry < kEntries; ++entry) entries.push_back({name(entry), "x"});
  WritePacket(entries);
  FileOpenCounter reads(packetPath());
  ASSERT_TRUE(reads.watching());

  Create();
  for (int i = 0; i < kChosen; ++i) {
    library().AFExplorerAddAttachedFile("12", "3 General", name(2 * i), "SYSOP", "Files");
    library().AFExplorerAddDownload(name(2 * i + 1));
  }
  library().AFExplorerSelect("Downloads");
  EXPECT_LE(reads.opens(), 1) << "filled and shown";

  const fs::path out = tempDir() / "out";
  fs::create_directories(out);
  SetDestination(out);
  Trigger("SelectAll1");
  Trigger("Extract1");
  EXPECT_LE(reads.opens(), 2) << "extracted";
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), kChosen);

  for (int i = 0; i < kChosen; ++i) messages().expect(MsgResult::No, "Open \"");
  Trigger("Open1");
  EXPECT_LE(reads.opens(), 1) << "opened";
  EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(ExplorerPacketReadsTest, NamesOfPacketsAreNeverExtractedWhereTheReaderLooksForPackets) {
  const fs::path replies = tempDir() / "replies";
  const fs::path out = tempDir() / "out";
  for (const fs::path& folder : {replies, out}) fs::create_directories(folder);
  WriteRegString(RegRoot::LocalMachine, kDirectoriesKey, "Replies", replies.string());
  WritePacket({{"OVRIK.REP", "board text"}, {"OTHER.QWK", "board text"}, {"NOTES.TXT", "notes"}});
  Create();
  for (const char* download : {"OVRIK.REP", "Other.qwk", "NOTES.TXT"})
    library().AFExplorerAddDownload(download);
  library().AFExplorerSelect("Downloads");

  // The replies folder, and the packet's own folder.
  for (const fs::path& folder : {replies, tempDir()}) {
    SCOPED_TRACE(folder.string());
    SetDestination(folder);
    messages().clear();
    messages().expect(MsgResult::Ok, "The attached file OVRIK.REP was not extracted into " +
                                         folder.string());
    Trigger("SelectAll1");
    Trigger("Extract1");
    ASSERT_EQ(messages().shown().size(), 1u);
    EXPECT_NE(messages().shown()[0].text.find("The attached file Other.qwk was not extracted"),
              std::string::npos);
    EXPECT_EQ(readFileBytes(folder / "NOTES.TXT"), "notes");
    EXPECT_FALSE(fs::exists(folder / "OVRIK.REP"));
    EXPECT_FALSE(fs::exists(folder / "OTHER.QWK"));
  }

  SetDestination(out);
  Trigger("SelectAll1");
  Trigger("Extract1");
  EXPECT_EQ(readFileBytes(out / "OVRIK.REP"), "board text");
  EXPECT_EQ(readFileBytes(out / "OTHER.QWK"), "board text");
}

}  // namespace
}  // namespace ov::test
