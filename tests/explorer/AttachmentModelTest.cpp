// The attachment data model and the size texts of the explorer's list.
#include <gtest/gtest.h>

#include "explorer/AFEMain.h"
#include "explorer/AFObj.h"

namespace ov {
namespace {

// The record's first field becomes Name and the other five become Details reordered as the 2nd,
// 3rd, 6th, 4th and 5th fields ("2","3","6","4","5"). An all-empty record still yields five empty
// details, never fewer.
TEST(AttachmentModelTest, ItemKeepsItsNameAndDetailsInTheirOrder) {
  const TAttachItem item(AttachDataRec{"REPORT.TXT", "2", "3", "4", "5", "6"});
  EXPECT_EQ(item.Name, "REPORT.TXT");
  EXPECT_EQ(item.Details, (std::vector<std::string>{"2", "3", "6", "4", "5"}));
  const TAttachItem bare(AttachDataRec{"A", "", "", "", "", ""});
  EXPECT_EQ(bare.Details, std::vector<std::string>(5));
}

// Deleting index 0 shifts B to index 0 as the same object, not a copy. Indexes 2 and -1 are
// outside a two-entry list and change nothing.
TEST(AttachmentModelTest, DeletingMovesTheLaterEntriesUp) {
  TAttachedFileList lists;
  TAttachlist* list = lists.Add(nullptr, nullptr, kMessageNode);
  for (const char* name : {"A", "B", "C"}) list->Add(AttachDataRec{name, "", "", "", "", ""});
  const TAttachItem* b = list->Item(1);
  list->Delete(0);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Item(0), b);
  EXPECT_EQ(list->Item(1)->Name, "C");
  list->Delete(2);
  list->Delete(-1);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->IndexOf(b), 0);

  lists.Add(nullptr, nullptr, kConferenceNode);
  lists.Delete(0);
  ASSERT_EQ(lists.Count(), 1);
  EXPECT_EQ(lists.Item(0)->Kind(), kConferenceNode);
}

// Up to 1024 bytes stay in bytes, padded to four places. 1025 / 1024 gives "1.0 k", and 1048575 is
// still "1024.0 k" before 1048576 becomes "1.0 meg". Text that is not a plain number ("12 k", "",
// "inf") comes back unchanged.
TEST(AttachmentModelTest, FormatSize) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "   0 bytes"},     {"1024", "1024 bytes"},    {"1025", "  1.0 k"},
      {"1536", "  1.5 k"},     {"1048575", "1024.0 k"},   {"1048576", "  1.0 meg"},
      {"5242880", "  5.0 meg"}, {"12 k", "12 k"},        {"", ""},
      {"inf", "inf"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(FormatSize(text), shown) << text;
}

}  // namespace
}  // namespace ov
