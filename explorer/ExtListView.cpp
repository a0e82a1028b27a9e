/*
 * TExtListView shows one ExtListModel through two views that share one selection model: a
 * QListView for large icons, small icons and list, and a QTableView for the report. A stacked
 * layout shows whichever view viewStyle_ picks. Toolkit events become the owner's callbacks:
 * clicks, double clicks and Enter by the activation styles, a hover timer for track-select, and a
 * viewport filter for the marquee. In owner-data mode it also tells the owner which rows to
 * prepare and which spans of rows changed selection. Column order and widths are read from the
 * current user's registry in Loaded and written back in the destructor.
 */
#include "explorer/ExtListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <utility>

#include "components/RegHelpers.h"

namespace ov {
namespace {

constexpr int kSmallIconSize = 16;
constexpr int kLargeIconSize = 32;
// How long the pointer rests on a row before track-select selects it.
constexpr int kHoverTimeMs = 400;
constexpr const char* kColumnsSubkey = "\\Columns";
constexpr const char* kOrderValue = "Order";
constexpr const char* kSizesValue = "Sizes";

// Owner-data rows all take one size, which the list gives, so that laying
// out the icons asks the owner about no row (the toolkit would measure the
// last one).
class IconDelegate : public QStyledItemDelegate {
 public:
  IconDelegate(std::function<std::optional<QSize>()> ownerDataSize, QObject* parent)
      : QStyledItemDelegate(parent), ownerDataSize_(std::move(ownerDataSize)) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Answers the fixed size only while in virtual mode; otherwise each row is measured as usual.
    const std::optional<QSize> size = ownerDataSize_();
    return size ? *size : QStyledItemDelegate::sizeHint(option, index);
  }

 private:
  std::function<std::optional<QSize>()> ownerDataSize_;
};

// The rows a selection holds (its ranges through the caption column), as
// ascending spans that neither overlap nor touch.
std::vector<std::pair<int, int>> RowSpans(const QItemSelection& selection) {
  std::vector<std::pair<int, int>> spans;
  for (const QItemSelectionRange& range : selection)
    if (range.left() == 0) spans.emplace_back(range.top(), range.bottom());
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& span : spans) {
    if (!merged.empty() && span.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, span.second);
    else
      merged.push_back(span);
  }
  return merged;
}

// The first of the rows [0, count) for which goesOn is false, where goesOn
// holds for a first stretch of the rows and not after it.
template <typename Predicate>
int FirstWhereNot(int count, Predicate goesOn) {
  // This is a binary search. With count 10 and goesOn true for rows 0 to 3, it probes row 5
  // (false), row 2 (true), row 4 (false) and row 3 (true), and answers 4; a count of 0 answers 0.
  int low = 0;
  int high = count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (goesOn(middle))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

}  // namespace

// Writes the numbers comma-separated with no blanks: {2,0,1} gives "2,0,1", and an empty vector
// gives an empty string.
std::string JoinColumnNumbers(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(numbers[i]);
  }
  return text;
}

std::vector<int> SplitColumnNumbers(const std::string& text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    const auto parsed = std::from_chars(first, last, value);
    // A field that is empty or not wholly an integer becomes 0, so "3,,x,5" gives {3,0,0,5}; a
    // trailing comma adds no field.
    if (parsed.ec != std::errc() || parsed.ptr != last) value = 0;
    numbers.push_back(value);
    start = end + 1;
  }
  return numbers;
}

// Keeps the stored columns that are in range and not yet placed, in their stored order, then
// appends the rest in ascending order. The result is therefore a permutation of 0..count-1: stored
// {2,2,7,0} with count 4 gives {2,0,1,3}.
std::vector<int> CompleteColumnOrder(const std::vector<int>& stored, int count) {
  std::vector<int> order;
  std::vector<bool> placed(static_cast<std::size_t>(std::max(count, 0)), false);
  for (int column : stored) {
    if (static_cast<int>(order.size()) == count) break;
    if (column < 0 || column >= count || placed[static_cast<std::size_t>(column)]) continue;
    placed[static_cast<std::size_t>(column)] = true;
    order.push_back(column);
  }
  for (int column = 0; column < count; ++column)
    if (!placed[static_cast<std::size_t>(column)]) order.push_back(column);
  return order;
}

TExtListView::TExtListView(QWidget* parent) : QWidget(parent) {
  // The model and the selection model are made before the views, which both take them. With one
  // shared selection model, the selection survives a change of view style.
  model_ = new ExtListModel(*this);
  selection_ = new QItemSelectionModel(model_, this);

  iconView_ = new QListView(this);
  iconView_->setObjectName("IconView");
  reportView_ = new QTableView(this);
  reportView_->setObjectName("ReportView");
  reportView_->setShowGrid(false);
  reportView_->setWordWrap(false);
  reportView_->setCornerButtonEnabled(false);
  reportView_->setTabKeyNavigation(false);
  QHeaderView* rows = reportView_->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The fixed row height is the taller of the text and a small icon, plus 4 pixels, so the report
  // never sizes its rows by their contents.
  rows->setDefaultSectionSize(std::max(fontMetrics().height(), kSmallIconSize) + 4);
  QHeaderView* header = reportView_->horizontalHeader();
  header->setMinimumSectionSize(0);
  header->setStretchLastSection(false);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView_),
                                  static_cast<QAbstractItemView*>(reportView_)}) {
    view->setModel(model_);
    view->setSelectionModel(selection_);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setMouseTracking(true);
    // Both the view and its viewport are filtered, because keys arrive at the view and mouse
    // events at its viewport.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this] { RowClicked(); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this] {
      emit RowDoubleClicked();
      // With one-click activation the click has already activated the row (see RowClicked), so the
      // double click only adds the signal.
      if (!(extendedStyles_ & lvxOneClickActivate)) ItemActivate();
    });
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { emit ContextMenuAt(view->viewport()->mapToGlobal(at)); });
    // entered fires when the pointer moves onto a row, which needs the mouse tracking set above.
    // The timer restarts on each row, so only a row the pointer rests on for kHoverTimeMs gets
    // selected.
    connect(view, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
      if (!(extendedStyles_ & lvxTrackSelect)) return;
      hoverRow_ = index.row();
      hoverTimer_->start();
    });
    // Moving onto empty space cancels a pending hover selection.
    connect(view, &QAbstractItemView::viewportEntered, this, [this] { hoverTimer_->stop(); });
  }
  iconView_->setMovement(QListView::Static);
  iconView_->setResizeMode(QListView::Adjust);
  iconView_->setWordWrap(true);
  iconView_->setItemDelegate(new IconDelegate(
      [this]() -> std::optional<QSize> {
        if (!VirtualMode()) return std::nullopt;
        return OwnerDataItemSize();
      },
      iconView_));
  connect(selection_, &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // The owner hears of the state changes before SelectionChanged goes out.
            TellStateChanges(selected, deselected);
            emit SelectionChanged();
          });

  // The lambdas above use hoverTimer_ only when they run, which is after this line.
  hoverTimer_ = new QTimer(this);
  hoverTimer_->setSingleShot(true);
  hoverTimer_->setInterval(kHoverTimeMs);
  connect(hoverTimer_, &QTimer::timeout, this, &TExtListView::HoverSelect);

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(iconView_);
  stack_->addWidget(reportView_);
  // ApplyViewStyle needs the stack and both views, so it runs last.
  ApplyViewStyle();
}

// Column settings are saved here, while the report view and its header still exist.
TExtListView::~TExtListView() { SaveColumnSettings(); }

// ---------------------------------------------------------------- styles

TLVExtendedStyles TExtListView::ExtendedStyles() const {
  TLVExtendedStyles styles;
  // Only the known style bits are returned; any other bits held in extendedStyles_ are left out.
  for (TLVExtendedStyle style :
       {lvxGridLines, lvxSubItemImages, lvxCheckboxes, lvxTrackSelect, lvxHeaderDragDrop,
        lvxFullRowSelect, lvxOneClickActivate, lvxTwoClickActivate})
    if (extendedStyles_ & style) styles |= style;
  return styles;
}

void TExtListView::SetExtendedStyles(TLVExtendedStyles styles) {
  extendedStyles_ = static_cast<uint32_t>(styles.toInt());
  ApplyExtendedStyles();
}

// Check boxes, sub-item images and which cells take the selection are the
// model's to answer; the rest is set on the views here.
void TExtListView::ApplyExtendedStyles() {
  const bool fullRow = extendedStyles_ & lvxFullRowSelect;
  reportView_->setSelectionBehavior(fullRow ? QAbstractItemView::SelectRows
                                            : QAbstractItemView::SelectItems);
  reportView_->setShowGrid(extendedStyles_ & lvxGridLines);
  reportView_->horizontalHeader()->setSectionsMovable(extendedStyles_ & lvxHeaderDragDrop);
  model_->StylesChanged();
  // Turning track-select off drops a pending hover selection.
  if (!(extendedStyles_ & lvxTrackSelect)) hoverTimer_->stop();
}

void TExtListView::HoverSelect() {
  // The hovered row may have gone since the timer started, for example after Clear or a shrink.
  if (hoverRow_ < 0 || hoverRow_ >= Count()) return;
  const QWidget* view = CurrentView();
  // If the pointer has left the view by the time the timer fires, nothing is selected.
  if (!view->underMouse()) return;
  // Holding Ctrl or Shift adds the hovered row to the selection instead of replacing it.
  const bool adding = QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  if (!adding) selection_->clearSelection();
  const QModelIndex index = model_->index(hoverRow_, 0);
  // setCurrentIndex also moves the current row, so RowState reports the hovered row as focused.
  selection_->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TExtListView::SetViewStyle(TViewStyle style) {
  if (style == viewStyle_) return;
  viewStyle_ = style;
  ApplyViewStyle();
}

// Owner-data rows all take one size, so that laying out the icons measures
// one row, not every row (and the delegate answers it without the owner).
void TExtListView::ApplyViewStyle() {
  // Focus is noted before the switch, because the view that had it may be hidden and the shown
  // view takes it back.
  const bool hadFocus = ListHasFocus();
  iconView_->setUniformItemSizes(VirtualMode());
  if (viewStyle_ == vsReport) {
    reportView_->setIconSize(QSize(kSmallIconSize, kSmallIconSize));
    stack_->setCurrentWidget(reportView_);
  } else {
    const bool large = viewStyle_ == vsIcon;
    iconView_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    iconView_->setIconSize(large ? QSize(kLargeIconSize, kLargeIconSize)
                                 : QSize(kSmallIconSize, kSmallIconSize));
    iconView_->setFlow(viewStyle_ == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    iconView_->setWrapping(true);
    iconView_->setMovement(QListView::Static);
    // A grid size is set only for large icons with a spacing given; an empty QSize leaves the
    // layout to the toolkit.
    iconView_->setGridSize(large && iconSpacing_.isValid() ? iconSpacing_ : QSize());
    stack_->setCurrentWidget(iconView_);
  }
  if (hadFocus) FocusList();
}

void TExtListView::SetImages(const std::vector<QPixmap>& small, const std::vector<QPixmap>& large) {
  // Icon i combines small[i] and large[i], so one QIcon serves both sizes and the view picks the
  // pixmap for its icon size.
  icons_.assign(std::max(small.size(), large.size()), QIcon());
  for (std::size_t i = 0; i < small.size(); ++i) icons_[i].addPixmap(small[i]);
  for (std::size_t i = 0; i < large.size(); ++i) icons_[i].addPixmap(large[i]);
}

QIcon TExtListView::ImageIcon(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < icons_.size()
             ? icons_[static_cast<std::size_t>(index)]
             : QIcon();
}

// ---------------------------------------------------------------- columns

void TExtListView::SetColumns(const std::vector<Column>& columns) {
  QStringList captions;
  for (const Column& column : columns) captions << column.caption;
  model_->SetColumnCaptions(captions);
  // Widths are set after the captions, so the header sections already exist.
  for (int i = 0; i < static_cast<int>(columns.size()); ++i)
    SetColumnWidth(i, columns[static_cast<std::size_t>(i)].width);
}

int TExtListView::ColumnCount() const { return model_->ColumnCaptionCount(); }

QString TExtListView::ColumnCaption(int column) const { return model_->ColumnCaption(column); }

void TExtListView::SetColumnCaption(int column, const QString& caption) {
  model_->SetColumnCaption(column, caption);
}

int TExtListView::ColumnWidth(int column) const {
  return reportView_->horizontalHeader()->sectionSize(column);
}

void TExtListView::SetColumnWidth(int column, int width) {
  reportView_->horizontalHeader()->resizeSection(column, std::max(width, 0));
}

void TExtListView::SetColumnOrder(int count, const int* order) {
  QHeaderView* header = reportView_->horizontalHeader();
  // The requested order is first completed to a full permutation, so a short or faulty order still
  // places every column.
  const std::vector<int> wanted = CompleteColumnOrder(std::vector<int>(order, order + count),
                                                      ColumnCount());
  for (int position = 0; position < static_cast<int>(wanted.size()); ++position)
    header->moveSection(header->visualIndex(wanted[static_cast<std::size_t>(position)]), position);
  reportView_->viewport()->update();
}

bool TExtListView::GetColumnOrder(int count, int* order) const {
  // Unless the caller's buffer is sized for exactly the current columns, nothing is written and
  // false is returned.
  if (count != ColumnCount()) return false;
  for (int position = 0; position < count; ++position)
    order[position] = reportView_->horizontalHeader()->logicalIndex(position);
  return true;
}

void TExtListView::SetIconSpacing(int horizontal, int vertical) {
  // Spacing is taken only in large-icon style; it then sets the grid and the owner-data item size.
  if (viewStyle_ != vsIcon) return;
  iconSpacing_ = QSize(horizontal, vertical);
  iconView_->setGridSize(iconSpacing_);
}

// ---------------------------------------------------------------- rows

void TExtListView::BeginUpdate() {
  // Calls nest and are counted, so only the outermost pair turns painting off and on; a surplus
  // EndUpdate is ignored.
  if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void TExtListView::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) setUpdatesEnabled(true);
}

void TExtListView::Clear() {
  // The pending hover row is dropped, so the timer cannot select a row of the new contents.
  hoverRow_ = -1;
  if (VirtualMode())
    SetItemCount(0);
  else
    model_->Clear();
}

int TExtListView::AddItem(const QString& caption, int imageIndex, const void* data) {
  return model_->AddRow(caption, imageIndex, data);
}

int TExtListView::Count() const { return model_->rowCount(); }

QString TExtListView::Caption(int row) const { return model_->Caption(row); }

void TExtListView::SetCaption(int row, const QString& caption) { model_->SetCaption(row, caption); }

QStringList TExtListView::SubItems(int row) const { return model_->SubItems(row); }

void TExtListView::AddSubItem(int row, const QString& text) { model_->AddSubItem(row, text); }

void TExtListView::SetSubItemImage(int row, int subItem, int imageIndex) {
  model_->SetSubItemImage(row, subItem, imageIndex);
}

const void* TExtListView::Data(int row) const { return model_->Data(row); }

bool TExtListView::Selected(int row) const {
  // Column 0 is asked because the selection counts a row by its caption cell.
  return selection_->isSelected(model_->index(row, 0));
}

void TExtListView::SetSelected(int row, bool selected) {
  selection_->select(model_->index(row, 0), (selected ? QItemSelectionModel::Select
                                                       : QItemSelectionModel::Deselect) |
                                                QItemSelectionModel::Rows);
}

// Counted by spans, so that a whole owner-data list selected costs nothing.
int TExtListView::SelCount() const {
  int count = 0;
  // With rows 0 to 99999 selected, this adds 100000 in one step instead of visiting each row.
  for (const auto& [first, last] : RowSpans(selection_->selection())) count += last - first + 1;
  return count;
}

std::vector<int> TExtListView::SelectedRows() const {
  std::vector<int> rows;
  // Rows come out ascending and without duplicates.
  for (const auto& [first, last] : RowSpans(selection_->selection()))
    for (int row = first; row <= last; ++row) rows.push_back(row);
  return rows;
}

QAbstractItemView* TExtListView::CurrentView() const {
  return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(reportView_)
                                : static_cast<QAbstractItemView*>(iconView_);
}

bool TExtListView::ListHasFocus() const { return CurrentView()->hasFocus(); }

void TExtListView::FocusList() { CurrentView()->setFocus(Qt::OtherFocusReason); }

uint32_t TExtListView::RowState(int row) const {
  const QModelIndex index = model_->index(row, 0);
  // Only the selected and focused bits are produced; any check bits come from the owner.
  return (selection_->isSelected(index) ? lvisSelected : 0) |
         (selection_->currentIndex().row() == row ? lvisFocused : 0);
}

// ---------------------------------------------------------------- owner data

void TExtListView::SetVirtualMode(bool virtualMode) {
  // Switching drops the hover row and the cache hint, then reapplies the view style, so the icon
  // view's uniform item sizes follow the mode.
  if (virtualMode == VirtualMode()) return;
  hoverRow_ = -1;
  hinted_ = TLVCacheHint();
  model_->SetOwnerData(virtualMode);
  ApplyViewStyle();
}

// The large icons take the icon spacing, or three icons' width and their
// own height with two lines of text; the small icons and the list a line of
// twenty characters beside the small icon.
QSize TExtListView::OwnerDataItemSize() const {
  const QFontMetrics metrics = iconView_->fontMetrics();
  if (viewStyle_ == vsIcon)
    return iconSpacing_.isValid()
               ? iconSpacing_
               : QSize(3 * kLargeIconSize, kLargeIconSize + 2 * metrics.height() + 8);
  // With a 6-pixel average character width and a 14-pixel line, the small icons and the list take
  // 16+4+120 = 140 by 20 pixels, and large icons without spacing take 96 by 32+28+8 = 68 pixels.
  return QSize(kSmallIconSize + 4 + 20 * metrics.averageCharWidth(),
               std::max(kSmallIconSize, metrics.height()) + 4);
}

void TExtListView::SetItemCount(int count) {
  // The hint is forgotten because the rows it named may no longer hold the same data.
  hinted_ = TLVCacheHint();
  model_->SetOwnerDataCount(count);
}

TLVCacheHint TExtListView::VisibleRows() const {
  const int count = Count();
  if (count == 0) return {};
  if (viewStyle_ == vsReport) {
    const int first = reportView_->rowAt(0);
    // rowAt answers -1 where there is no row. With none at the top, nothing is laid out; with none
    // at the bottom, the list ends above it and runs to its last row.
    if (first < 0) return {};
    const int last = reportView_->rowAt(reportView_->viewport()->height() - 1);
    return {first, last < 0 ? count - 1 : last};
  }
  // The icons and the list lay the rows out in their order, in lines from
  // the top or in columns from the left.
  const auto place = [this](int row) { return iconView_->visualRect(model_->index(row, 0)); };
  // An invalid first rectangle means the view has not laid out its rows yet.
  if (!place(0).isValid()) return {};
  const QRect area = iconView_->viewport()->rect();
  const bool columns = iconView_->flow() == QListView::TopToBottom;
  // first is the first row not wholly above the viewport, or left of it when the rows run in
  // columns. end is the first row that starts below it, or to its right.
  const int first = FirstWhereNot(count, [&](int row) {
    return columns ? place(row).right() < area.left() : place(row).bottom() < area.top();
  });
  const int end = FirstWhereNot(count, [&](int row) {
    return columns ? place(row).left() <= area.right() : place(row).top() <= area.bottom();
  });
  // If no row is visible, To falls below From, and CacheHintFor then hints the asked row alone.
  return {first, end - 1};
}

void TExtListView::CacheHintFor(int row) {
  // Rows inside the last hint get no new hint, so repainting the visible rows sends one hint
  // rather than one per cell.
  if (row >= hinted_.From && row <= hinted_.To) return;
  TLVCacheHint hint = VisibleRows();
  // A row off screen, such as one read through Caption or Data, is hinted alone.
  if (row < hint.From || row > hint.To) hint = {row, row};
  hinted_ = hint;
  ODCacheHint(hint);
}

void TExtListView::TellStateChanges(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
  // In kept mode the owner has nothing to hear.
  if (!VirtualMode()) return;
  for (const auto& [first, last] : RowSpans(selected))
    ODStateChanged(TLVODStateChange{first, last, lvisSelected, 0});
  for (const auto& [first, last] : RowSpans(deselected))
    ODStateChanged(TLVODStateChange{first, last, 0, lvisSelected});
}

// ---------------------------------------------------------------- events

void TExtListView::MarqueeBegin(bool& canBegin) {
  if (OnMarqueeBegin) OnMarqueeBegin(*this, canBegin);
}

void TExtListView::ItemActivate() {
  if (OnItemActivate) OnItemActivate(*this);
}

void TExtListView::ODGetItemInfo(int item, int subItem, TLVODMaskItems mask, int& image,
                                 const void*& param, uint32_t& state, int& indent,
                                 QString& text) {
  // Row -1 never reaches the owner; the out values then keep what the caller set.
  if (item == -1 || !OnODGetItemInfo) return;
  OnODGetItemInfo(*this, item, subItem, mask, image, param, state, indent, text);
}

void TExtListView::ODCacheHint(const TLVCacheHint& hint) {
  if (OnODCacheHint) OnODCacheHint(*this, hint);
}

bool TExtListView::ODFindItem(TLVFindItem& findInfo) {
  // Without a handler nothing is found.
  bool found = false;
  if (OnODFindItem) OnODFindItem(*this, findInfo, found);
  return found;
}

void TExtListView::ODStateChanged(const TLVODStateChange& stateInfo) {
  if (OnODStateChanged) OnODStateChanged(*this, stateInfo);
}

// With one-click activation a click activates its row, once also when it
// is the first of a double click; otherwise a double click activates.
void TExtListView::RowClicked() {
  // A click that ends a double click finds doubleClicking_ set by the double-click event and does
  // not activate a second time; the flag is cleared for the next click.
  const bool endsDoubleClick = doubleClicking_;
  doubleClicking_ = false;
  if ((extendedStyles_ & lvxOneClickActivate) && !endsDoubleClick) ItemActivate();
}

bool TExtListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == iconView_ || watched == reportView_) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      const auto* view = static_cast<QAbstractItemView*>(watched);
      // Enter activates only when there is a current row, and the key still goes on to the view.
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentIndex().isValid())
        ItemActivate();
    }
    // Key events are never consumed here.
    return false;
  }
  if (watched == iconView_->viewport()) return ViewportEvent(iconView_, event);
  if (watched == reportView_->viewport()) return ViewportEvent(reportView_, event);
  return false;
}

// One- and two-click activation track the row under the pointer: it shows
// the pointing hand.
void TExtListView::TrackHotRow(QAbstractItemView* view, const QPoint& at) {
  // The row under the pointer is tracked only with one of the activation styles.
  const bool tracking = extendedStyles_ & (lvxOneClickActivate | lvxTwoClickActivate);
  if (tracking && view->indexAt(at).isValid())
    view->viewport()->setCursor(Qt::PointingHandCursor);
  else
    view->viewport()->unsetCursor();
}

// A drag that starts on no row draws a marquee, unless the owner refuses
// it; then the drag selects nothing.
bool TExtListView::ViewportEvent(QAbstractItemView* view, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      pressPos_ = mouse->position().toPoint();
      // A press on empty space arms the marquee watch; a press on a row never asks the owner.
      marqueeWatch_ = !view->indexAt(pressPos_).isValid();
      marqueeRefused_ = false;
      doubleClicking_ = false;
      return false;
    }
    case QEvent::MouseButtonDblClick:
      doubleClicking_ = true;
      return false;
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      TrackHotRow(view, mouse->position().toPoint());
      if (!(mouse->buttons() & Qt::LeftButton)) return false;
      // After a refusal, every further move with the button held is swallowed until release, so
      // the view never selects by dragging.
      if (marqueeRefused_) return true;
      // The owner is asked only once the pointer has moved the platform's drag distance from the
      // press; 10 pixels right and 2 down is 12 in Manhattan length.
      if (!marqueeWatch_ || (mouse->position().toPoint() - pressPos_).manhattanLength() <
                                QApplication::startDragDistance())
        return false;
      marqueeWatch_ = false;
      bool canBegin = true;
      MarqueeBegin(canBegin);
      marqueeRefused_ = !canBegin;
      // Consuming this move keeps the view from starting its own drag selection.
      return marqueeRefused_;
    }
    case QEvent::MouseButtonRelease:
      marqueeWatch_ = false;
      marqueeRefused_ = false;
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- settings

bool TExtListView::SettingsApply() const {
  // Nothing is loaded or saved without auto-save, or while the list has no columns.
  return SaveSettings.AutoSave && ColumnCount() > 0;
}

void TExtListView::Loaded() { LoadColumnSettings(); }

void TExtListView::LoadColumnSettings() {
  if (!SettingsApply()) return;
  const std::string key = SaveSettings.RegistryKey + kColumnsSubkey;
  if (SaveSettings.SaveColumnOrder) {
    const std::string text = ReadRegString(RegRoot::CurrentUser, key, kOrderValue, "");
    // A missing or damaged value still yields a full order, since CompleteColumnOrder fills in the
    // rest.
    const std::vector<int> order = CompleteColumnOrder(SplitColumnNumbers(text), ColumnCount());
    SetColumnOrder(static_cast<int>(order.size()), order.data());
  }
  if (SaveSettings.SaveColumnSizes) {
    const std::string text = ReadRegString(RegRoot::CurrentUser, key, kSizesValue, "");
    const std::vector<int> sizes = SplitColumnNumbers(text);
    // Widths apply to as many columns as both the stored text and the list have; a missing value
    // leaves every width as it was.
    for (int column = 0; column < ColumnCount() && column < static_cast<int>(sizes.size()); ++column)
      SetColumnWidth(column, sizes[static_cast<std::size_t>(column)]);
  }
}

void TExtListView::SaveColumnSettings() {
  if (!SettingsApply()) return;
  const std::string key = SaveSettings.RegistryKey + kColumnsSubkey;
  const int count = ColumnCount();
  if (SaveSettings.SaveColumnOrder) {
    std::vector<int> order(static_cast<std::size_t>(count));
    // count equals ColumnCount here, so GetColumnOrder fills the whole vector.
    GetColumnOrder(count, order.data());
    WriteRegString(RegRoot::CurrentUser, key, kOrderValue, JoinColumnNumbers(order));
  }
  if (SaveSettings.SaveColumnSizes) {
    std::vector<int> sizes;
    // Widths are stored by logical column, so they load back onto the same columns whatever their
    // order.
    for (int column = 0; column < count; ++column) sizes.push_back(ColumnWidth(column));
    WriteRegString(RegRoot::CurrentUser, key, kSizesValue, JoinColumnNumbers(sizes));
  }
}

}  // namespace ov
