#pragma once
// TExtListView: the explorer's list control. Rows have a caption, an image,
// sub-items and a data pointer, and show in four view styles: large icons,
// small icons, list, or details with columns. On top of a plain list view it
// keeps the extended list-view styles (as their bits), the column order, the
// icon spacing, and can save and restore the column order and widths in the
// registry (TELVSaveSettings).
//
// One model and one selection feed two views: an icon/list view for the
// first three styles and a table for details, so the rows and the selection
// stay the same whatever the style.
#include <QFlags>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QStandardItemModel;
class QTimer;
class QTreeView;

namespace ov {

enum TLVExtendedStyle : uint32_t {
  lvxGridLines = 0x1,
  lvxSubItemImages = 0x2,
  lvxCheckboxes = 0x4,
  lvxTrackSelect = 0x8,
  lvxHeaderDragDrop = 0x10,
  lvxFullRowSelect = 0x20,
  lvxOneClickActivate = 0x40,
  lvxTwoClickActivate = 0x80,
};
Q_DECLARE_FLAGS(TLVExtendedStyles, TLVExtendedStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLVExtendedStyles)

// Saving the column order and widths under the current user's RegistryKey,
// subkey "Columns". Nothing is read or written unless AutoSave is set.
struct TELVSaveSettings {
  bool AutoSave = false;
  std::string RegistryKey;
  bool SaveColumnOrder = true;
  bool SaveColumnSizes = true;
};

// The widths and order pieces as stored: decimal numbers joined by ",".
std::string JoinColumnNumbers(const std::vector<int>& numbers);
// The numbers from the left, a piece that is not a number counting as 0.
std::vector<int> SplitColumnNumbers(const std::string& text);
// A column order of count columns from the stored pieces: the stored
// positions that name a column not placed yet, then the other columns in
// their own order (so the result is always a permutation).
std::vector<int> CompleteColumnOrder(const std::vector<int>& stored, int count);

// The model role of a row's first cell that holds all its sub-items (the
// columns show only as many as there are columns).
inline constexpr int kSubItemsRole = Qt::UserRole + 1;

class TExtListView : public QWidget {
  Q_OBJECT

 public:
  enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
  struct Column {
    QString caption;
    int width = 50;
  };

  explicit TExtListView(QWidget* parent = nullptr);
  // Saves the column settings first (when AutoSave is set).
  ~TExtListView() override;

  // The extended styles and their list-view bits.
  TLVExtendedStyles ExtendedStyles() const;
  void SetExtendedStyles(TLVExtendedStyles styles);
  uint32_t ExtendedStyleBits() const { return extendedStyles_; }

  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style);
  // The small (16) and large (32) images, by image index.
  void SetImages(const std::vector<QPixmap>& small, const std::vector<QPixmap>& large);

  // Columns (shown in the details style).
  void SetColumns(const std::vector<Column>& columns);
  int ColumnCount() const;
  QString ColumnCaption(int column) const;
  void SetColumnCaption(int column, const QString& caption);
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  // order[i] is the column shown at position i; a repaint follows.
  void SetColumnOrder(int count, const int* order);
  // False (order untouched) unless count is the number of columns.
  bool GetColumnOrder(int count, int* order) const;
  // Only in the large-icon style; otherwise nothing changes.
  void SetIconSpacing(int horizontal, int vertical);
  QSize IconSpacing() const { return iconSpacing_; }

  // Rows.
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  int AddItem(const QString& caption, int imageIndex, const void* data);
  int Count() const;
  QString Caption(int row) const;
  void SetCaption(int row, const QString& caption);
  QStringList SubItems(int row) const;
  void AddSubItem(int row, const QString& text);
  const void* Data(int row) const;
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
  int SelCount() const;
  std::vector<int> SelectedRows() const;
  // Whether the view showing the rows has the keyboard focus, and giving it.
  bool ListHasFocus() const;
  void FocusList();

  TELVSaveSettings SaveSettings;
  // Called once the owner has set the columns: restores the saved settings.
  void Loaded();
  void LoadColumnSettings();
  void SaveColumnSettings();

 signals:
  void SelectionChanged();
  void RowDoubleClicked();
  void ContextMenuAt(const QPoint& globalPos);

 private:
  QWidget* CurrentView() const;
  bool SettingsApply() const;
  void ApplyExtendedStyles();
  void ApplyViewStyle();
  void ShowSubItems(int row);
  void HoverSelect();

  QStandardItemModel* model_ = nullptr;
  QItemSelectionModel* selection_ = nullptr;
  QListView* iconView_ = nullptr;
  QTreeView* reportView_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QTimer* hoverTimer_ = nullptr;
  int hoverRow_ = -1;
  std::vector<QPixmap> small_;
  std::vector<QPixmap> large_;
  uint32_t extendedStyles_ = 0;
  TViewStyle viewStyle_ = vsIcon;
  QSize iconSpacing_;
  int updateDepth_ = 0;
};

}  // namespace ov
