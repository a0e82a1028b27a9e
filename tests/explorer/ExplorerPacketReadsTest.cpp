// The explorer's commands on many files at once: the packet is read once
// for all of them, however many entries it holds, and its listing gives
// each file of the list its figures without going through the list for
// every entry; and a file named like a mail or reply packet is never
// written where the reader looks for packets.
#include "components/RegHelpers.h"
#include "explorer/AFEMain.h"
#include "packet/FileNames.h"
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
  const auto name = [](int entry) {
    return std::to_string(1000 + entry).insert(0, 1, 'F') + ".TXT";
  };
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

// A board may send tens of thousands of files: the rows of the list are
// looked at a bounded number of times, whatever the packet holds. A longer
// run: OVQWK_LISTING_ENTRIES=20000 OVQWK_LISTING_ROWS=30 (or 2000)
// test_explorer_ExplorerPacketReadsTest --gtest_filter='*Listing*'
TEST_F(ExplorerPacketReadsTest, TheListingLooksAtEachRowOnceHoweverManyEntriesThePacketHolds) {
  const int entries = fromEnvironment("OVQWK_LISTING_ENTRIES", 2000);
  const int downloads = fromEnvironment("OVQWK_LISTING_ROWS", 100);
  const auto name = [](int entry) {
    return std::to_string(10000 + entry).insert(0, 1, 'F') + ".TXT";
  };
  std::vector<builder::PacketFile> files;
  for (int entry = 0; entry < entries; ++entry) files.push_back({name(entry), "x"});
  // A case twin after its file: the first entry of a name gives the figures.
  files.push_back({LowerCase(name(0)), std::string(3000, 't')});
  WritePacket(files, {.names = builder::NameCase::AsGiven});

  TAFMainForm form;
  form.Zipper.ZipFileName = packetPath().string();
  for (int i = 0; i < downloads; ++i) {
    const std::string download = name(i * (entries / downloads));
    form.AddDownload(i % 2 ? LowerCase(download) : download);
  }
  form.AddDownload(name(0));  // listed twice
  form.AddDownload("GONE.TXT");
  form.SelectNodeByName("Downloads");

  const TExtListView& list = *form.ListView1;
  const int rows = downloads + 2;
  ASSERT_EQ(list.Count(), rows);
  EXPECT_LE(form.ListingRowVisits(), 2 * rows);
  for (int row = 0; row < rows - 1; ++row) {
    SCOPED_TRACE(list.Caption(row).toStdString());
    ASSERT_EQ(list.SubItems(row).size(), 6);
    EXPECT_EQ(list.SubItems(row)[5], "1");
  }
  EXPECT_EQ(list.Caption(rows - 1), " Deleted GONE.TXT");
  EXPECT_TRUE(list.SubItems(rows - 1).isEmpty());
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
