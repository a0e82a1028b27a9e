#include "reader/TabListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QPainter>

namespace ov {
namespace {

// The header's height is fixed, so its size hint needs no measuring of the
// column titles; the view asks for it at every change of model or size.
class FixedHeightHeader : public QHeaderView {
 public:
  explicit FixedHeightHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  QSize sizeHint() const override { return {length(), TabListView::kHeaderHeight}; }
};

}  // namespace

TabFieldDelegate::TabFieldDelegate(std::vector<int> textOffsets, QObject* parent)
    : QStyledItemDelegate(parent), offsets_(std::move(textOffsets)) {}

// Only the cell's text comes from the model: the rest of the look is the
// view's (its font and palette, the row's selection). The text is one line
// drawn at its baseline in the middle of the cell; the rectangle form of
// drawText would lay it out as a paragraph first, the larger part of the
// cost of painting a list.
void TabFieldDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QRect& cell = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  const bool enabled = option.state & QStyle::State_Enabled;
  const std::size_t column = static_cast<std::size_t>(index.column());
  const int offset = column < offsets_.size() ? offsets_[column] : 0;

  painter->save();
  painter->setClipRect(cell);
  painter->fillRect(cell, selected ? option.palette.highlight() : option.palette.base());
  const QColor text = !enabled   ? option.palette.color(QPalette::Disabled, QPalette::Text)
                      : selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text);
  painter->setPen(text);
  painter->setFont(option.font);
  const QFontMetrics metrics(option.font);
  const int baseline = cell.top() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
  painter->drawText(QPoint(cell.left() + offset, baseline),
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

TabListView::TabListView(std::vector<int> textOffsets, QWidget* parent) : QTableView(parent) {
  setItemDelegate(new TabFieldDelegate(std::move(textOffsets), this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  QFont listFont = font();
  listFont.setPixelSize(kFontPixels);
  setFont(listFont);
  QPalette colours = palette();
  colours.setColor(QPalette::Active, QPalette::Text, Qt::black);
  colours.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
  setPalette(colours);

  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(kRowHeight);
  rows->setDefaultSectionSize(kRowHeight);

  setHorizontalHeader(new FixedHeightHeader(this));
  QHeaderView* header = horizontalHeader();
  header->setFixedHeight(kHeaderHeight);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setStretchLastSection(true);
  header->setMinimumSectionSize(4);

  connect(this, &QAbstractItemView::clicked, this, [this] { emit RowClicked(); });
}

void TabListView::SetSectionWidths(const std::vector<int>& widths) {
  QHeaderView* header = horizontalHeader();
  for (std::size_t i = 0; i < widths.size(); ++i)
    header->resizeSection(static_cast<int>(i), widths[i]);
}

void TabListView::SelectRow(int row) {
  selecting_ = true;
  if (model() && row >= 0 && row < model()->rowCount()) {
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    selectRow(row);
    scrollTo(index);
  } else {
    clearSelection();
    setCurrentIndex(QModelIndex());
  }
  selecting_ = false;
}

int TabListView::SelectedRow() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !selectionModel()->isRowSelected(current.row(), QModelIndex()))
    return -1;
  return current.row();
}

// Home and End go to the first and last row, as in a list box; the columns
// are parts of one row, not places of their own.
QModelIndex TabListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
  return QTableView::moveCursor(action, modifiers);
}

void TabListView::keyPressEvent(QKeyEvent* event) {
  if (!OnKeyDown || !OnKeyDown(event)) QTableView::keyPressEvent(event);
  event->accept();
  if (OnKeyDone) OnKeyDone();
}

void TabListView::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (!selecting_ && !selected.isEmpty()) emit RowClicked();
}

}  // namespace ov
