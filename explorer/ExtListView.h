#pragma once
// TExtListView: the explorer's list control. Rows have a caption, an image,
// sub-items (with images of their own) and a data pointer, and show in four
// view styles: large icons, small icons, list, or details with columns. On
// top of a plain list view it keeps the extended list-view styles (as their
// bits) and acts on them, the column order, the icon spacing, an owner-data
// ("virtual") mode in which the owner is asked for the rows shown, the
// marquee and item-activation events, and can save and restore the column
// order and widths in the registry (TELVSaveSettings).
//
// One model and one selection feed two views: an icon/list view for the
// first three styles and a table for details, so the rows and the selection
// stay the same whatever the style.
#include <QFlags>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "explorer/ExtListModel.h"

class QAbstractItemView;
class QItemSelection;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTableView;
class QTimer;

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

// What the owner is asked for about one cell of an owner-data row.
enum TLVODMaskItem : uint32_t {
  lvifText = 0x1,
  lvifImage = 0x2,
  lvifParam = 0x4,
  lvifState = 0x8,
  lvifIndent = 0x10,
};
Q_DECLARE_FLAGS(TLVODMaskItems, TLVODMaskItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLVODMaskItems)

// Item state bits: focus, selection, and the check box as a state image.
inline constexpr uint32_t lvisFocused = 0x1;
inline constexpr uint32_t lvisSelected = 0x2;
inline constexpr uint32_t lvisStateImageMask = 0xF000;
inline constexpr uint32_t lvisUnchecked = 0x1000;
inline constexpr uint32_t lvisChecked = 0x2000;

// The rows the owner is about to be asked for, first to last.
struct TLVCacheHint {
  int From = 0;
  int To = -1;
};

// A typed text to find among the owner's rows: from Start, a row whose
// caption is Text (or starts with it when Partial), going on from the top
// when Wrap. The owner sets Item to the row it found.
struct TLVFindItem {
  int Start = 0;
  QString Text;
  bool Partial = false;
  bool Wrap = false;
  int Item = -1;
};

// The rows From to To changed their state from OldState to NewState.
struct TLVODStateChange {
  int From = 0;
  int To = 0;
  uint32_t NewState = 0;
  uint32_t OldState = 0;
};

class TExtListView;
using TLVMarqueeBeginEvent = std::function<void(TExtListView& sender, bool& canBegin)>;
using TLVNotifyEvent = std::function<void(TExtListView& sender)>;
using TLVODGetItemInfoEvent =
    std::function<void(TExtListView& sender, int item, int subItem, TLVODMaskItems mask, int& image,
                       const void*& param, uint32_t& state, int& indent, QString& text)>;
using TLVODCacheHintEvent = std::function<void(TExtListView& sender, const TLVCacheHint& hint)>;
using TLVODFindItemEvent =
    std::function<void(TExtListView& sender, TLVFindItem& findInfo, bool& found)>;
using TLVODStateChangedEvent =
    std::function<void(TExtListView& sender, const TLVODStateChange& stateInfo)>;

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
  // Both sizes of one image; none for an index without an image.
  QIcon ImageIcon(int index) const;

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

  // Rows. In owner-data mode rows are not added but counted (SetItemCount),
  // and what a row shows is asked of the owner.
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  int AddItem(const QString& caption, int imageIndex, const void* data);
  int Count() const;
  QString Caption(int row) const;
  void SetCaption(int row, const QString& caption);
  QStringList SubItems(int row) const;
  void AddSubItem(int row, const QString& text);
  // Shown in the details style with lvxSubItemImages; sub-items count from 1.
  void SetSubItemImage(int row, int subItem, int imageIndex);
  const void* Data(int row) const;
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
  int SelCount() const;
  std::vector<int> SelectedRows() const;
  // Whether the view showing the rows has the keyboard focus, and giving it.
  bool ListHasFocus() const;
  void FocusList();
  // The view showing the rows now.
  QAbstractItemView* CurrentView() const;

  // Owner-data mode. Switching drops the rows.
  bool VirtualMode() const { return model_->OwnerData(); }
  void SetVirtualMode(bool virtualMode);
  void SetItemCount(int count);
  // The rows on screen now; To < From when none is.
  TLVCacheHint VisibleRows() const;
  // Before the owner is asked about a row: a cache hint unless the last one
  // holds it (the rows on screen when they hold it, else the row alone).
  void CacheHintFor(int row);
  // A row's focus and selection as item state bits.
  uint32_t RowState(int row) const;

  // Events, and the operations that call them.
  TLVMarqueeBeginEvent OnMarqueeBegin;
  TLVNotifyEvent OnItemActivate;
  TLVODGetItemInfoEvent OnODGetItemInfo;
  TLVODCacheHintEvent OnODCacheHint;
  TLVODFindItemEvent OnODFindItem;
  TLVODStateChangedEvent OnODStateChanged;
  virtual void MarqueeBegin(bool& canBegin);
  virtual void ItemActivate();
  // Nothing is asked for row -1 or without OnODGetItemInfo.
  virtual void ODGetItemInfo(int item, int subItem, TLVODMaskItems mask, int& image,
                             const void*& param, uint32_t& state, int& indent, QString& text);
  virtual void ODCacheHint(const TLVCacheHint& hint);
  // False when the owner found nothing.
  virtual bool ODFindItem(TLVFindItem& findInfo);
  virtual void ODStateChanged(const TLVODStateChange& stateInfo);

  TELVSaveSettings SaveSettings;
  // Called once the owner has set the columns: restores the saved settings.
  void Loaded();
  void LoadColumnSettings();
  void SaveColumnSettings();

 signals:
  void SelectionChanged();
  void RowDoubleClicked();
  void ContextMenuAt(const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SettingsApply() const;
  QSize OwnerDataItemSize() const;
  void ApplyExtendedStyles();
  void ApplyViewStyle();
  void HoverSelect();
  void TellStateChanges(const QItemSelection& selected, const QItemSelection& deselected);
  void RowClicked();
  bool ViewportEvent(QAbstractItemView* view, QEvent* event);
  void TrackHotRow(QAbstractItemView* view, const QPoint& at);

  ExtListModel* model_ = nullptr;
  QItemSelectionModel* selection_ = nullptr;
  QListView* iconView_ = nullptr;
  QTableView* reportView_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QTimer* hoverTimer_ = nullptr;
  int hoverRow_ = -1;
  std::vector<QIcon> icons_;
  uint32_t extendedStyles_ = 0;
  TViewStyle viewStyle_ = vsIcon;
  QSize iconSpacing_;
  int updateDepth_ = 0;
  TLVCacheHint hinted_;
  QPoint pressPos_;               // where the left button went down
  bool doubleClicking_ = false;   // the release to come ends a double click
  bool marqueeWatch_ = false;     // pressed on no row: a drag is a marquee
  bool marqueeRefused_ = false;   // the owner refused it: the drag does nothing
};

}  // namespace ov
