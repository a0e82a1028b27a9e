#pragma once
// The list of the conference and message list windows: one row per line of
// tab-separated fields, drawn in columns that follow the header's sections.
// Each field sits at its own offset into its cell and is clipped to it; rows
// have one fixed height, so a list of any length costs only its visible rows.
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <vector>

class QKeyEvent;

namespace ov {

class TabFieldDelegate : public QStyledItemDelegate {
 public:
  // The text's offset from the left of its cell, per column.
  TabFieldDelegate(std::vector<int> textOffsets, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  std::vector<int> offsets_;
};

class TabListView : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 15;
  static constexpr int kHeaderHeight = 22;
  static constexpr int kFontPixels = 13;

  TabListView(std::vector<int> textOffsets, QWidget* parent);

  // Widths of the header's sections after the model is set; the last
  // section takes the rest of the width.
  void SetSectionWidths(const std::vector<int>& widths);

  // Selects a row as the program does, without the click handler; a row
  // outside the list selects nothing.
  void SelectRow(int row);
  // The selected row; -1 when none is.
  int SelectedRow() const;

  // Runs ahead of the list's own handling of a key; true when it used the
  // key. Keys never travel on to the window: the list keeps them all.
  std::function<bool(QKeyEvent*)> OnKeyDown;
  // Runs after every key the list received.
  std::function<void()> OnKeyDone;

 signals:
  // The user chose a row: a click, or the keys moved the selection.
  void RowClicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void selectionChanged(const QItemSelection& selected,
                        const QItemSelection& deselected) override;

 private:
  bool selecting_ = false;
};

}  // namespace ov
