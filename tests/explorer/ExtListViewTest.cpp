// The extended list view: its styles, icon spacing, column order and the
// column settings it saves and restores.
#include <QTreeView>
#include <gtest/gtest.h>

#include "components/RegHelpers.h"
#include "explorer/ExtListView.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

const std::string kKey = "Software\\Ovrik\\Explorer";

std::unique_ptr<TExtListView> ThreeColumns(bool autoSave) {
  auto view = std::make_unique<TExtListView>();
  view->SetColumns({{"Name", 100}, {"Size", 60}, {"Date", 80}});
  view->SaveSettings.AutoSave = autoSave;
  view->SaveSettings.RegistryKey = kKey;
  return view;
}

std::vector<int> Order(const TExtListView& view) {
  std::vector<int> order(static_cast<std::size_t>(view.ColumnCount()));
  EXPECT_TRUE(view.GetColumnOrder(view.ColumnCount(), order.data()));
  return order;
}

TEST(ExtListViewTest, ExtendedStylesAreTheListViewBits) {
  TExtListView view;
  view.SetExtendedStyles(lvxTrackSelect | lvxFullRowSelect);
  EXPECT_EQ(view.ExtendedStyleBits(), 0x28u);
  EXPECT_EQ(view.ExtendedStyles(), lvxTrackSelect | lvxFullRowSelect);
  view.SetExtendedStyles(lvxGridLines | lvxTwoClickActivate);
  EXPECT_EQ(view.ExtendedStyleBits(), 0x81u);
}

TEST(ExtListViewTest, IconSpacingOnlyInTheLargeIconStyle) {
  TExtListView view;
  view.SetViewStyle(TExtListView::vsReport);
  view.SetIconSpacing(96, 64);
  EXPECT_FALSE(view.IconSpacing().isValid());
  view.SetViewStyle(TExtListView::vsIcon);
  view.SetIconSpacing(96, 64);
  EXPECT_EQ(view.IconSpacing(), QSize(96, 64));
}

TEST(ExtListViewTest, RowsAndSelectionAreTheSameInEveryStyle) {
  TExtListView view;
  view.SetColumns({{"Name", 100}, {"Size", 60}});
  int data = 0;
  const int row = view.AddItem("A.TXT", 0, &data);
  view.AddItem("B.TXT", 0, nullptr);
  view.AddSubItem(row, "1 k");
  view.AddSubItem(row, "more than the columns");
  view.SetSelected(1, true);
  view.SetViewStyle(TExtListView::vsReport);
  EXPECT_EQ(view.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(view.SubItems(row), (QStringList{"1 k", "more than the columns"}));
  EXPECT_EQ(view.Data(row), &data);
  view.SetViewStyle(TExtListView::vsList);
  EXPECT_EQ(view.SelCount(), 1);
  view.Clear();
  EXPECT_EQ(view.Count(), 0);
  EXPECT_EQ(view.SelCount(), 0);
}

TEST(ExtListViewTest, NothingIsSavedOrReadWithoutAutoSave) {
  WriteRegString(RegRoot::CurrentUser, kKey + "\\Columns", "Order", "2,0,1");
  {
    auto view = ThreeColumns(false);
    view->Loaded();
    EXPECT_EQ(Order(*view), (std::vector<int>{0, 1, 2}));
    view->SetColumnWidth(0, 33);
  }
  Registry registry;
  registry.setRootKey(RegRoot::CurrentUser);
  ASSERT_TRUE(registry.openKey(kKey + "\\Columns", false));
  EXPECT_FALSE(registry.valueExists("Sizes"));
}

TEST(ExtListViewTest, StoredOrderAndSizesAreRestored) {
  struct Case {
    const char* order;
    const char* sizes;
    std::vector<int> wantOrder;
    std::vector<int> wantWidths;
  };
  const Case cases[] = {
      {"2,0,1", "10,20,30", {2, 0, 1}, {10, 20, 30}},
      {"x,2,1", "", {0, 2, 1}, {100, 60, 80}},  // no sizes stored: widths stay
      {"2", "15,y", {2, 0, 1}, {15, 0, 80}},    // the rest in their own order
      {"1,1,0", "", {1, 0, 2}, {100, 60, 80}},  // a column is placed once
      {"", "", {0, 1, 2}, {100, 60, 80}},
  };
  for (const Case& c : cases) {
    WriteRegString(RegRoot::CurrentUser, kKey + "\\Columns", "Order", c.order);
    WriteRegString(RegRoot::CurrentUser, kKey + "\\Columns", "Sizes", c.sizes);
    auto view = ThreeColumns(true);
    view->Loaded();
    EXPECT_EQ(Order(*view), c.wantOrder) << c.order;
    std::vector<int> widths;
    for (int column = 0; column < 3; ++column) widths.push_back(view->ColumnWidth(column));
    EXPECT_EQ(widths, c.wantWidths) << c.sizes;
    view->SaveSettings.AutoSave = false;  // the next case reads what it stored
  }
}

TEST(ExtListViewTest, OrderAndSizesAreSavedWhenTheViewGoes) {
  {
    auto view = ThreeColumns(true);
    const int order[] = {1, 2, 0};
    view->SetColumnOrder(3, order);
    view->SetColumnWidth(2, 44);
  }
  EXPECT_EQ(ReadRegString(RegRoot::CurrentUser, kKey + "\\Columns", "Order", ""), "1,2,0");
  EXPECT_EQ(ReadRegString(RegRoot::CurrentUser, kKey + "\\Columns", "Sizes", ""), "100,60,44");
  int wrongCount[2];
  EXPECT_FALSE(ThreeColumns(false)->GetColumnOrder(2, wrongCount));
}

}  // namespace
}  // namespace ov
