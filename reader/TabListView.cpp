#include "reader/TabListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "reader/BandedPaintStyle.h"

namespace ov {

TabFieldDelegate::TabFieldDelegate(std::vector<int> textOffsets, QObject* parent)
    : QStyledItemDelegate(parent), offsets_(std::move(textOffsets)) {}

void TabFieldDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem item(option);
  initStyleOption(&item, index);
  const bool selected = item.state & QStyle::State_Selected;
  const bool enabled = item.state & QStyle::State_Enabled;
  const std::size_t column = static_cast<std::size_t>(index.column());
  const int offset = column < offsets_.size() ? offsets_[column] : 0;

  painter->save();
  painter->setClipRect(item.rect);
  painter->fillRect(item.rect, selected ? item.palette.highlight() : item.palette.base());
  const QColor text = !enabled   ? item.palette.color(QPalette::Disabled, QPalette::Text)
                      : selected ? item.palette.color(QPalette::HighlightedText)
                                 : item.palette.color(QPalette::Text);
  painter->setPen(text);
  painter->setFont(item.font);
  painter->drawText(item.rect.adjusted(offset, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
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

  QHeaderView* header = horizontalHeader();
  header->setFixedHeight(kHeaderHeight);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setStretchLastSection(true);
  header->setMinimumSectionSize(4);

  verticalScrollBar()->setStyle(BandedStyle());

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
