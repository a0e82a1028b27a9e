/*
 * The table model behind both views of TExtListView, in one of two modes. Kept mode stores Row
 * records and answers each cell from them in KeptCell. Owner-data mode stores only ownerCount_;
 * for each value a view asks for, OwnerCell sends a cache hint and then one ODGetItemInfo question
 * through the view. Every change to rows, captions or styles is announced with the insert, remove,
 * dataChanged or headerDataChanged signals, so both views redraw. The view's extended styles
 * decide check boxes, sub-item images and which cells take the selection.
 */
#include "explorer/ExtListModel.h"

#include <QIcon>

#include <algorithm>

#include "explorer/ExtListView.h"

namespace ov {
namespace {

// The mask bit a role asks the owner for.
TLVODMaskItems MaskFor(int role) {
  // A role outside this set maps to an empty mask, and OwnerCell then answers without asking the
  // owner.
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return lvifText;
    case Qt::DecorationRole:
      return lvifImage;
    case kDataRole:
      return lvifParam;
    case Qt::CheckStateRole:
      return lvifState;
    default:
      return {};
  }
}

Qt::CheckState CheckOf(uint32_t state) {
  // Only the state-image bits are compared, so selection or focus bits in state never change the
  // check.
  return (state & lvisStateImageMask) == lvisChecked ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

ExtListModel::ExtListModel(TExtListView& view) : QAbstractTableModel(&view), view_(view) {}

// ---------------------------------------------------------------- columns

void ExtListModel::SetColumnCaptions(const QStringList& captions) {
  const int before = static_cast<int>(captions_.size());
  const int after = static_cast<int>(captions.size());
  // Columns are only ever inserted or removed at the end. Going from 2 to 4 captions inserts
  // columns 2 to 3, and going from 4 to 2 removes columns 2 to 3. The captions are swapped inside
  // the begin/end pair, as Qt requires.
  if (after > before) {
    beginInsertColumns(QModelIndex(), before, after - 1);
    captions_ = captions;
    endInsertColumns();
  } else if (after < before) {
    beginRemoveColumns(QModelIndex(), after, before - 1);
    captions_ = captions;
    endRemoveColumns();
  } else {
    captions_ = captions;
  }
  // Even with the column count unchanged, every header and cell is refreshed, because any caption
  // text may have changed.
  if (after > 0) emit headerDataChanged(Qt::Horizontal, 0, after - 1);
  if (after > 0 && rowCount() > 0) CellsChanged(0, rowCount() - 1);
}

QString ExtListModel::ColumnCaption(int column) const {
  // An out-of-range column reads as an empty caption; both the header and the view use this.
  return column >= 0 && column < captions_.size() ? captions_[column] : QString();
}

void ExtListModel::SetColumnCaption(int column, const QString& caption) {
  if (column < 0 || column >= captions_.size()) return;
  captions_[column] = caption;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

// ---------------------------------------------------------------- kept rows

bool ExtListModel::ValidRow(int row) const {
  // Every kept-row accessor goes through this check, so in owner-data mode they all do nothing.
  return !ownerData_ && row >= 0 && row < static_cast<int>(rows_.size());
}

int ExtListModel::AddRow(const QString& caption, int image, const void* data) {
  if (ownerData_) return -1;
  const int row = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), row, row);
  // A new row starts with no sub-items, no sub-item images and unchecked.
  rows_.push_back(Row{caption, image, data, {}, {}, Qt::Unchecked});
  endInsertRows();
  return row;
}

void ExtListModel::Clear() {
  // Nothing is emitted for an empty list, because removing rows 0 to -1 would be an invalid range.
  if (rows_.empty()) return;
  beginRemoveRows(QModelIndex(), 0, static_cast<int>(rows_.size()) - 1);
  rows_.clear();
  endRemoveRows();
}

QString ExtListModel::Caption(int row) const {
  // In owner-data mode the caption comes from the owner through data(), at the cost of one
  // question per call.
  if (ownerData_) return data(index(row, 0), Qt::DisplayRole).toString();
  return ValidRow(row) ? rows_[static_cast<std::size_t>(row)].caption : QString();
}

void ExtListModel::SetCaption(int row, const QString& caption) {
  if (!ValidRow(row)) return;
  rows_[static_cast<std::size_t>(row)].caption = caption;
  CellsChanged(row, row);
}

QStringList ExtListModel::SubItems(int row) const {
  if (!ownerData_)
    return ValidRow(row) ? rows_[static_cast<std::size_t>(row)].subItems : QStringList();
  QStringList subItems;
  // Owner-data sub-items are one per column after the first, so their number follows the column
  // count. Kept rows instead return every stored sub-item, even those beyond the columns.
  for (int column = 1; column < columnCount(); ++column)
    subItems << data(index(row, column), Qt::DisplayRole).toString();
  return subItems;
}

void ExtListModel::AddSubItem(int row, const QString& text) {
  if (!ValidRow(row)) return;
  rows_[static_cast<std::size_t>(row)].subItems.append(text);
  CellsChanged(row, row);
}

void ExtListModel::SetSubItemImage(int row, int subItem, int image) {
  if (!ValidRow(row) || subItem < 1) return;
  std::vector<int>& images = rows_[static_cast<std::size_t>(row)].subItemImages;
  // Sub-items are numbered from 1 but stored from index 0, and the vector is padded with -1 (no
  // image). Setting sub-item 3 on an empty vector gives {-1, -1, image}.
  if (images.size() < static_cast<std::size_t>(subItem))
    images.resize(static_cast<std::size_t>(subItem), -1);
  images[static_cast<std::size_t>(subItem - 1)] = image;
  CellsChanged(row, row);
}

const void* ExtListModel::Data(int row) const {
  if (ownerData_) {
    const QVariant param = data(index(row, 0), kDataRole);
    // The owner's pointer crosses as a quintptr; an empty answer converts to 0, that is, null.
    return reinterpret_cast<const void*>(param.value<quintptr>());
  }
  return ValidRow(row) ? rows_[static_cast<std::size_t>(row)].data : nullptr;
}

// ---------------------------------------------------------------- owner data

// The rows go as rows, not by a reset, so that the columns keep their
// widths and order.
void ExtListModel::SetOwnerData(bool ownerData) {
  if (ownerData == ownerData_) return;
  // Leaving owner-data mode removes its rows by count, and leaving kept mode clears the stored
  // rows. The flag flips only afterwards, so each call still runs in the old mode;
  // SetOwnerDataCount needs ownerData_ to be true.
  if (ownerData_)
    SetOwnerDataCount(0);
  else
    Clear();
  ownerData_ = ownerData;
}

void ExtListModel::SetOwnerDataCount(int count) {
  if (!ownerData_) return;
  // A negative count is taken as 0.
  count = std::max(count, 0);
  if (count > ownerCount_) {
    // Rows change only at the end: going from 10 to 15 inserts rows 10 to 14, and going from 15 to
    // 10 removes rows 10 to 14.
    beginInsertRows(QModelIndex(), ownerCount_, count - 1);
    ownerCount_ = count;
    endInsertRows();
  } else if (count < ownerCount_) {
    beginRemoveRows(QModelIndex(), count, ownerCount_ - 1);
    ownerCount_ = count;
    endRemoveRows();
  }
  // The remaining rows are then all refreshed, because the owner's data behind the same row
  // numbers may have changed.
  if (count > 0) CellsChanged(0, count - 1);
}

// Only the cells a view asks for reach the owner, one question per value.
QVariant ExtListModel::OwnerCell(int row, int column, int role) const {
  const TLVODMaskItems mask = MaskFor(role);
  // Roles the owner cannot answer never reach it.
  if (!mask) return {};
  // Check states exist only in the first column and only with lvxCheckboxes, and sub-item icons
  // only with lvxSubItemImages; this matches what KeptCell answers.
  if (role == Qt::CheckStateRole && (column > 0 || !(view_.ExtendedStyles() & lvxCheckboxes)))
    return {};
  if (role == Qt::DecorationRole && column > 0 && !(view_.ExtendedStyles() & lvxSubItemImages))
    return {};
  int image = -1;
  const void* param = nullptr;
  // The owner starts from the row's current selection and focus bits, so it can add check bits on
  // top of them.
  uint32_t state = view_.RowState(row);
  int indent = 0;
  QString text;
  // First tells the owner which rows to prepare; CacheHintFor sends nothing while the row lies
  // inside the last hint.
  view_.CacheHintFor(row);
  // If the owner leaves an out value alone, the defaults above hold: image -1 gives an empty icon
  // and the text stays empty.
  view_.ODGetItemInfo(row, column, mask, image, param, state, indent, text);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return text;
    case Qt::DecorationRole:
      return view_.ImageIcon(image);
    case kDataRole:
      return QVariant::fromValue(reinterpret_cast<quintptr>(param));
    case Qt::CheckStateRole:
      return CheckOf(state);
    default:
      return {};
  }
}

// ---------------------------------------------------------------- the model

QVariant ExtListModel::KeptCell(const Row& row, int column, int role) const {
  const TLVExtendedStyles styles = view_.ExtendedStyles();
  if (column == 0) {
    switch (role) {
      case Qt::DisplayRole:
        return row.caption;
      case Qt::DecorationRole:
        return view_.ImageIcon(row.image);
      case kDataRole:
        return QVariant::fromValue(reinterpret_cast<quintptr>(row.data));
      case kSubItemsRole:
        return row.subItems;
      case Qt::CheckStateRole:
        // When check boxes are on, an unchecked row still reports a check state, so the view draws
        // the box; with them off, no state means no box.
        return styles & lvxCheckboxes ? QVariant(row.check) : QVariant();
      default:
        return {};
    }
  }
  // Column n shows sub-item n-1, and a column beyond the stored sub-items shows empty text.
  // Casting to size_t keeps the comparison with size() unsigned.
  const auto subItem = static_cast<std::size_t>(column - 1);
  if (role == Qt::DisplayRole)
    return subItem < static_cast<std::size_t>(row.subItems.size()) ? row.subItems[column - 1]
                                                                   : QString();
  if (role == Qt::DecorationRole && (styles & lvxSubItemImages) &&
      subItem < row.subItemImages.size())
    return view_.ImageIcon(row.subItemImages[subItem]);
  return {};
}

int ExtListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return ownerData_ ? ownerCount_ : static_cast<int>(rows_.size());
}

int ExtListModel::columnCount(const QModelIndex& parent) const {
  // A list without columns still shows its captions.
  return parent.isValid() ? 0 : std::max(static_cast<int>(captions_.size()), 1);
}

QVariant ExtListModel::data(const QModelIndex& index, int role) const {
  // A row past the count can be asked for while a view catches up with a shrink; it answers
  // nothing.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (ownerData_) return OwnerCell(index.row(), index.column(), role);
  return KeptCell(rows_[static_cast<std::size_t>(index.row())], index.column(), role);
}

bool ExtListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0) return false;
  const auto check = static_cast<Qt::CheckState>(value.toInt());
  // In owner-data mode the check is not stored here. The owner is told the old and the new state,
  // each being the row's selection bits plus its check bits, and must keep the change so that
  // ODGetItemInfo reports it next time.
  if (ownerData_) {
    const auto checkBits = [](int checked) {
      return checked == Qt::Checked ? lvisChecked : lvisUnchecked;
    };
    const uint32_t selection = view_.RowState(index.row());
    // The old check is read back through data(), which is one more question to the owner.
    const uint32_t old = selection | checkBits(data(index, Qt::CheckStateRole).toInt());
    const uint32_t now = selection | checkBits(check);
    view_.ODStateChanged(TLVODStateChange{index.row(), index.row(), now, old});
  } else {
    rows_[static_cast<std::size_t>(index.row())].check = check;
  }
  // The row is refreshed in both modes, so the box shown reflects what the model answers next.
  CellsChanged(index.row(), index.row());
  return true;
}

// Without full-row selection only the caption takes the selection.
Qt::ItemFlags ExtListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const TLVExtendedStyles styles = view_.ExtendedStyles();
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (index.column() == 0 || (styles & lvxFullRowSelect)) flags |= Qt::ItemIsSelectable;
  // Only the first column gets a check box.
  if (index.column() == 0 && (styles & lvxCheckboxes)) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant ExtListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return ColumnCaption(section);
}

QModelIndexList ExtListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                    int hits, Qt::MatchFlags flags) const {
  // Kept rows use Qt's own search over the model's data.
  if (!ownerData_) return QAbstractTableModel::match(start, role, value, hits, flags);
  TLVFindItem find;
  find.Start = start.isValid() ? start.row() : 0;
  find.Text = value.toString();
  // Only MatchStartsWith asks the owner for a partial match; any other match type asks for the
  // whole text.
  find.Partial = (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith;
  find.Wrap = flags & Qt::MatchWrap;
  // An answer outside the rows is treated as not found.
  if (!view_.ODFindItem(find) || find.Item < 0 || find.Item >= ownerCount_) return {};
  return {index(find.Item, 0)};
}

void ExtListModel::StylesChanged() {
  if (rowCount() > 0) CellsChanged(0, rowCount() - 1);
}

void ExtListModel::CellsChanged(int firstRow, int lastRow) {
  // The range always runs from column 0 to the last column; columnCount is never below 1, so it is
  // never empty.
  emit dataChanged(index(firstRow, 0), index(lastRow, columnCount() - 1));
}

}  // namespace ov
