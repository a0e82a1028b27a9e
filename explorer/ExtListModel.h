#pragma once
// ExtListModel: the rows of a TExtListView, which both of its views show.
// Normally the rows are kept here: caption, image, data pointer, sub-items
// with their images, check state. In owner-data mode only their number is:
// each cell a view shows is asked of the list view's owner when the view
// asks for it, so a list of any length costs only the rows on screen.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace ov {

class TExtListView;

// The model roles of a row's first cell beyond the toolkit's: its data
// pointer, and all its sub-items (the columns show only as many as there
// are columns).
inline constexpr int kDataRole = Qt::UserRole;
inline constexpr int kSubItemsRole = Qt::UserRole + 1;

class ExtListModel : public QAbstractTableModel {
 public:
  explicit ExtListModel(TExtListView& view);

  // Columns.
  void SetColumnCaptions(const QStringList& captions);
  int ColumnCaptionCount() const { return static_cast<int>(captions_.size()); }
  QString ColumnCaption(int column) const;
  void SetColumnCaption(int column, const QString& caption);

  // Rows kept here; AddRow answers -1 in owner-data mode.
  int AddRow(const QString& caption, int image, const void* data);
  void Clear();
  QString Caption(int row) const;
  void SetCaption(int row, const QString& caption);
  QStringList SubItems(int row) const;
  void AddSubItem(int row, const QString& text);
  void SetSubItemImage(int row, int subItem, int image);
  const void* Data(int row) const;

  // Owner-data mode: switching drops every row; the owner then says how
  // many there are.
  bool OwnerData() const { return ownerData_; }
  void SetOwnerData(bool ownerData);
  void SetOwnerDataCount(int count);

  // The extended styles changed what cells show.
  void StylesChanged();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // In owner-data mode the owner finds the row a typed text starts.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                        Qt::MatchFlags flags) const override;

 private:
  struct Row {
    QString caption;
    int image = -1;
    const void* data = nullptr;
    QStringList subItems;
    std::vector<int> subItemImages;  // by sub-item, -1 for none
    Qt::CheckState check = Qt::Unchecked;
  };

  QVariant KeptCell(const Row& row, int column, int role) const;
  QVariant OwnerCell(int row, int column, int role) const;
  bool ValidRow(int row) const;
  void CellsChanged(int firstRow, int lastRow);

  TExtListView& view_;
  QStringList captions_;
  std::vector<Row> rows_;
  bool ownerData_ = false;
  int ownerCount_ = 0;
};

}  // namespace ov
