// The extended list view: its styles and what they do, icon spacing,
// column order, the column settings it saves and restores, owner-data rows,
// activation and the marquee.
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

#include "components/RegHelpers.h"
#include "explorer/ExtListView.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

using test::eventually;

// Key under the current user; its Columns subkey holds the Order and Sizes values.
const std::string kKey = "Software\\Ovrik\\Explorer";

// Builds a view with widths 100, 60 and 80 tied to kKey; autoSave decides whether Loaded reads the
// stored settings and whether destruction writes them.
std::unique_ptr<TExtListView> ThreeColumns(bool autoSave) {
  auto view = std::make_unique<TExtListView>();
  view->SetColumns({{"Name", 100}, {"Size", 60}, {"Date", 80}});
  view->SaveSettings.AutoSave = autoSave;
  view->SaveSettings.RegistryKey = kKey;
  return view;
}

// GetColumnOrder is given exactly the view's column count, so it is expected to succeed.
std::vector<int> Order(const TExtListView& view) {
  std::vector<int> order(static_cast<std::size_t>(view.ColumnCount()));
  EXPECT_TRUE(view.GetColumnOrder(view.ColumnCount(), order.data()));
  return order;
}

// The styles are kept as one bit word, and a new set replaces the old bits rather than adding to
// them: 0x28 becomes 0x81, not their union.
TEST(ExtListViewTest, ExtendedStylesAreTheListViewBits) {
  TExtListView view;
  view.SetExtendedStyles(lvxTrackSelect | lvxFullRowSelect);
  EXPECT_EQ(view.ExtendedStyleBits(), 0x28u);
  EXPECT_EQ(view.ExtendedStyles(), lvxTrackSelect | lvxFullRowSelect);
  view.SetExtendedStyles(lvxGridLines | lvxTwoClickActivate);
  EXPECT_EQ(view.ExtendedStyleBits(), 0x81u);
}

// Spacing set in any style other than vsIcon is dropped, leaving IconSpacing an invalid size; in
// vsIcon it is kept.
TEST(ExtListViewTest, IconSpacingOnlyInTheLargeIconStyle) {
  TExtListView view;
  view.SetViewStyle(TExtListView::vsReport);
  view.SetIconSpacing(96, 64);
  EXPECT_FALSE(view.IconSpacing().isValid());
  view.SetViewStyle(TExtListView::vsIcon);
  view.SetIconSpacing(96, 64);
  EXPECT_EQ(view.IconSpacing(), QSize(96, 64));
}

// Switching styles keeps rows, sub-items, data pointers and selection; sub-items beyond the column
// count are still stored, and Clear empties both rows and selection.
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

// An Order value is stored, but with AutoSave off Loaded ignores it and destroying the view writes
// no Sizes value; the key exists only because the test wrote Order.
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
  // Entries that are not numbers read as 0, so "x,2,1" gives 0,2,1 and "15,y" gives widths 15,0;
  // columns left out follow in their own order, so "2" gives 2,0,1; a repeated column is placed
  // once, so "1,1,0" gives 1,0,2; an empty Sizes keeps the built widths.
  const Case cases[] = {
      {"2,0,1", "10,20,30", {2, 0, 1}, {10, 20, 30}},
      {"x,2,1", "", {0, 2, 1}, {100, 60, 80}},  // no sizes stored: widths stay
      {"2", "15,y", {2, 0, 1}, {15, 0, 80}},    // the rest in their own order
      {"1,1,0", "", {1, 0, 2}, {100, 60, 80}},  // a column is placed once
      {"", "", {0, 1, 2}, {100, 60, 80}},
  };
  // Each case writes both values before building its view, so what Loaded reads is that case's.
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

// The view is destroyed at the end of the block, and that is when Order and Sizes are written: the
// order as set, and the widths with column 2 changed to 44.
TEST(ExtListViewTest, OrderAndSizesAreSavedWhenTheViewGoes) {
  {
    auto view = ThreeColumns(true);
    const int order[] = {1, 2, 0};
    view->SetColumnOrder(3, order);
    view->SetColumnWidth(2, 44);
  }
  EXPECT_EQ(ReadRegString(RegRoot::CurrentUser, kKey + "\\Columns", "Order", ""), "1,2,0");
  EXPECT_EQ(ReadRegString(RegRoot::CurrentUser, kKey + "\\Columns", "Sizes", ""), "100,60,44");
  // GetColumnOrder fails when the count it is given differs from the view's three columns.
  int wrongCount[2];
  EXPECT_FALSE(ThreeColumns(false)->GetColumnOrder(2, wrongCount));
}

// ---------------------------------------------------------------- owner data

constexpr int kMillion = 1'000'000;

// An owner of a million rows that remembers what it was asked.
struct MillionRows {
  // In virtual mode the view holds only a count of a million rows; it asks for each cell's text
  // through OnODGetItemInfo and announces the range it is about to fetch through OnODCacheHint.
  explicit MillionRows(TExtListView& view) {
    view.SetColumns({{"Name", 100}, {"Size", 60}});
    view.OnODCacheHint = [this](TExtListView&, const TLVCacheHint& hint) { hints.push_back(hint); };
    view.OnODGetItemInfo = [this](TExtListView&, int item, int subItem, TLVODMaskItems mask,
                                  int&, const void*&, uint32_t&, int&, QString& text) {
      asked.insert(item);
      // Any request for a row outside the From..To range of the latest hint is counted; the tests
      // expect none.
      if (hints.empty() || item < hints.back().From || item > hints.back().To) ++unhinted;
      // Text is filled only when the mask asks for it: "Row n" for the caption and the bare number
      // for the other column.
      if (mask & lvifText)
        text = subItem == 0 ? QString("Row %1").arg(item) : QString::number(item);
    };
    view.OnODStateChanged = [this](TExtListView&, const TLVODStateChange& change) {
      changes.push_back(change);
    };
    view.SetVirtualMode(true);
    view.SetItemCount(kMillion);
    view.resize(320, 240);
  }
  // Clears only the asked rows; hints, unhinted and changes keep accumulating across a test.
  void Forget() { asked.clear(); }
  std::set<int> asked;
  std::vector<TLVCacheHint> hints;
  int unhinted = 0;
  std::vector<TLVODStateChange> changes;
};

TEST(ExtListViewTest, AMillionOwnerDataRowsCostOnlyTheRowsOnScreen) {
  TExtListView view;
  MillionRows owner(view);
  view.SetViewStyle(TExtListView::vsReport);
  view.show();
  // Cells are fetched lazily once the view shows, so the test waits for the first request and then
  // runs queued events until the whole screen is fetched.
  ASSERT_TRUE(eventually([&] { return !owner.asked.empty(); }));
  test::runQueuedEvents();
  EXPECT_EQ(view.Count(), kMillion);
  // The visible range must start at row 0 and end after a few rows but below 50, every asked row
  // must lie inside it, and the first hint must cover exactly that range.
  const TLVCacheHint top = view.VisibleRows();
  EXPECT_EQ(top.From, 0);
  EXPECT_GT(top.To, 3);
  EXPECT_LT(top.To, 50);
  EXPECT_EQ(*owner.asked.begin(), 0);
  EXPECT_LE(*owner.asked.rbegin(), top.To);
  ASSERT_FALSE(owner.hints.empty());
  EXPECT_EQ(owner.hints.front().From, 0);
  EXPECT_EQ(owner.hints.front().To, top.To);
  // The cell in column 1 of row 7 comes from the owner as the plain number, "7".
  EXPECT_EQ(view.CurrentView()->model()->index(7, 1).data().toString(), "7");

  owner.Forget();
  view.CurrentView()->scrollToBottom();
  // After scrolling to the bottom, only rows within 50 of the last one are asked for, and the
  // latest hint ends at row 999999.
  ASSERT_TRUE(eventually([&] { return owner.asked.count(kMillion - 1) > 0; }));
  test::runQueuedEvents();
  EXPECT_GT(*owner.asked.begin(), kMillion - 50);
  ASSERT_FALSE(owner.hints.empty());
  EXPECT_EQ(owner.hints.back().To, kMillion - 1);

  // The same bound holds in the list and icon styles, where more rows fit but fewer than 500 are
  // shown.
  for (const auto style : {TExtListView::vsList, TExtListView::vsSmallIcon, TExtListView::vsIcon}) {
    SCOPED_TRACE(style);
    owner.Forget();
    view.SetViewStyle(style);
    view.CurrentView()->scrollToTop();
    ASSERT_TRUE(eventually([&] { return owner.asked.count(0) > 0 && owner.asked.size() > 1; }));
    test::runQueuedEvents();
    const TLVCacheHint shown = view.VisibleRows();
    EXPECT_EQ(shown.From, 0);
    EXPECT_LE(*owner.asked.rbegin(), shown.To);
    EXPECT_LT(shown.To, 500);
  }
  EXPECT_EQ(owner.unhinted, 0) << "the owner was asked about a row outside its last cache hint";
  // The caption of a row far off screen is fetched from the owner on demand, here "Row 123456".
  EXPECT_EQ(view.Caption(123456), "Row 123456");
}

TEST(ExtListViewTest, OwnerDataSelectionAndFinding) {
  TExtListView view;
  MillionRows owner(view);
  std::vector<TLVFindItem> finds;
  // The handler parses the digits after "Row " and reports the row if it is below a million: "Row
  // 4242" sets Item to 4242, while "nothing" fails the prefix check and the current row stays.
  view.OnODFindItem = [&](TExtListView&, TLVFindItem& find, bool& found) {
    finds.push_back(find);
    bool number = false;
    const int row = find.Text.mid(4).toInt(&number);
    found = find.Text.startsWith("Row ") && number && row < kMillion;
    if (found) find.Item = row;
  };
  view.SetViewStyle(TExtListView::vsReport);
  view.SetExtendedStyles(lvxFullRowSelect);
  view.show();

  // Selecting everything is reported as one state change over 0..999999 rather than a million
  // changes, and deselecting row 5 as one change from selected to none over 5..5; neither asks the
  // owner about more than 200 rows.
  view.CurrentView()->selectAll();
  EXPECT_EQ(view.SelCount(), kMillion);
  ASSERT_EQ(owner.changes.size(), 1u);
  EXPECT_EQ(owner.changes[0].From, 0);
  EXPECT_EQ(owner.changes[0].To, kMillion - 1);
  EXPECT_EQ(owner.changes[0].NewState, lvisSelected);
  view.SetSelected(5, false);
  EXPECT_EQ(view.SelCount(), kMillion - 1);
  ASSERT_EQ(owner.changes.size(), 2u);
  EXPECT_EQ(owner.changes[1].From, 5);
  EXPECT_EQ(owner.changes[1].To, 5);
  EXPECT_EQ(owner.changes[1].OldState, lvisSelected);
  EXPECT_EQ(owner.changes[1].NewState, 0u);
  EXPECT_LT(owner.asked.size(), 200u) << "selecting asked the owner about the rows";

  view.CurrentView()->keyboardSearch("Row 4242");
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].Text, "Row 4242");
  // keyboardSearch passes the typed text as a partial match.
  EXPECT_TRUE(finds[0].Partial);
  EXPECT_EQ(view.CurrentView()->currentIndex().row(), 4242);
  view.CurrentView()->keyboardSearch("nothing");
  EXPECT_EQ(view.CurrentView()->currentIndex().row(), 4242);
}

// ---------------------------------------------------------------- activation

QPoint RowCentre(TExtListView& view, int row) {
  // Centre of the row's first cell in the current child view, in viewport coordinates.
  return view.CurrentView()->visualRect(view.CurrentView()->model()->index(row, 0)).center();
}

// The button field is Left for presses and releases and none for moves; held is the buttons still
// down after the event, so a release passes NoButton.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
  QMouseEvent event(type, at, target->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Two rows in the details style.
void ShowTwoRows(TExtListView& view, TExtListView::TViewStyle style) {
  view.SetColumns({{"Name", 100}});
  view.SetViewStyle(style);
  view.AddItem("A", -1, nullptr);
  view.AddItem("B", -1, nullptr);
  view.resize(200, 200);
  view.show();
}

void Click(TExtListView& view, int row) {
  QWidget* viewport = view.CurrentView()->viewport();
  SendMouse(viewport, QEvent::MouseButtonPress, RowCentre(view, row), Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, RowCentre(view, row), Qt::NoButton);
}

// As the window system delivers one: a click, then a press that is a double click.
void DoubleClick(TExtListView& view, int row) {
  // A full click comes first, then a DblClick event in place of the second press, followed by its
  // release.
  Click(view, row);
  QWidget* viewport = view.CurrentView()->viewport();
  SendMouse(viewport, QEvent::MouseButtonDblClick, RowCentre(view, row), Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, RowCentre(view, row), Qt::NoButton);
}

TEST(ExtListViewTest, ItemsActivateByTheirActivationStyle) {
  struct Case {
    const char* name;
    TLVExtendedStyles styles;
    int afterClick, afterDoubleClick;
    Qt::CursorShape overARow;
  };
  // The default style activates only on a double click, giving 0 then 1; one-click activates on
  // the click and again on the double click, giving 1 then 2; two-click gives 0 then 1. Both click
  // styles show a pointing hand over a row.
  const Case cases[] = {
      {"double click", {}, 0, 1, Qt::ArrowCursor},
      {"one click", lvxOneClickActivate, 1, 2, Qt::PointingHandCursor},
      {"two clicks", lvxTwoClickActivate, 0, 1, Qt::PointingHandCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExtListView view;
    ShowTwoRows(view, TExtListView::vsReport);
    view.SetExtendedStyles(c.styles);
    int activated = 0;
    view.OnItemActivate = [&](TExtListView&) { ++activated; };
    Click(view, 1);
    EXPECT_EQ(activated, c.afterClick);
    DoubleClick(view, 0);
    EXPECT_EQ(activated, c.afterDoubleClick);
    QWidget* viewport = view.CurrentView()->viewport();
    SendMouse(viewport, QEvent::MouseMove, RowCentre(view, 0), Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), c.overARow);
    activated = 0;
    // Return goes to the current child view, so the list is given focus first.
    view.FocusList();
    QTest::keyClick(view.CurrentView(), Qt::Key_Return);
    EXPECT_EQ(activated, 1) << "Enter activates the current row";
  }
}

// A drag from below the icons up to the second one draws a marquee over it.
TEST(ExtListViewTest, TheOwnerMayRefuseTheMarquee) {
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    TExtListView view;
    ShowTwoRows(view, TExtListView::vsSmallIcon);
    int asked = 0;
    view.OnMarqueeBegin = [&](TExtListView&, bool& canBegin) {
      ++asked;
      canBegin = allowed;
    };
    QWidget* viewport = view.CurrentView()->viewport();
    const QPoint second = RowCentre(view, 1);
    // The press starts 5 px above the bottom of the viewport, a point checked to lie on no item,
    // so the drag draws a marquee rather than moving an icon.
    const QPoint below(second.x(), viewport->height() - 5);
    ASSERT_FALSE(view.CurrentView()->indexAt(below).isValid());
    SendMouse(viewport, QEvent::MouseButtonPress, below, Qt::LeftButton);
    // The first small move starts the marquee and asks OnMarqueeBegin exactly once; if it is
    // refused, moving over the second row selects nothing.
    SendMouse(viewport, QEvent::MouseMove, below - QPoint(0, 2), Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, second, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, second, Qt::NoButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view.SelectedRows(), allowed ? std::vector<int>{1} : std::vector<int>{});
  }
}

TEST(ExtListViewTest, GridLinesAndSubItemImagesShowWithTheirStyles) {
  TExtListView view;
  // One red 16 by 16 pixmap serves as both the large and the small image.
  QPixmap image(16, 16);
  image.fill(Qt::red);
  view.SetImages({image}, {image});
  view.SetColumns({{"Name", 100}, {"Size", 60}});
  view.SetViewStyle(TExtListView::vsReport);
  const int row = view.AddItem("A", 0, nullptr);
  view.AddSubItem(row, "1 k");
  view.SetSubItemImage(row, 1, 0);
  // The report child is found by its object name, so the grid and the cell decoration can be read
  // directly.
  auto* table = view.findChild<QTableView*>("ReportView");
  const auto subItemIcon = [&] {
    return table->model()->index(row, 1).data(Qt::DecorationRole).value<QIcon>();
  };
  // Without lvxGridLines and lvxSubItemImages the grid is off and the image set by SetSubItemImage
  // is not shown; turning both styles on shows both.
  EXPECT_FALSE(table->showGrid());
  EXPECT_TRUE(subItemIcon().isNull());
  view.SetExtendedStyles(lvxGridLines | lvxSubItemImages);
  EXPECT_TRUE(table->showGrid());
  EXPECT_FALSE(subItemIcon().isNull());
}

}  // namespace
}  // namespace ov
