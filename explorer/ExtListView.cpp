#include "explorer/ExtListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <charconv>

#include "components/RegHelpers.h"

namespace ov {
namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kSmallIconSize = 16;
constexpr int kLargeIconSize = 32;
// How long the pointer rests on a row before track-select selects it.
constexpr int kHoverTimeMs = 400;
constexpr const char* kColumnsSubkey = "\\Columns";
constexpr const char* kOrderValue = "Order";
constexpr const char* kSizesValue = "Sizes";

}  // namespace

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
    if (parsed.ec != std::errc() || parsed.ptr != last) value = 0;
    numbers.push_back(value);
    start = end + 1;
  }
  return numbers;
}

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
  model_ = new QStandardItemModel(this);
  selection_ = new QItemSelectionModel(model_, this);

  iconView_ = new QListView(this);
  iconView_->setObjectName("IconView");
  reportView_ = new QTreeView(this);
  reportView_->setObjectName("ReportView");
  reportView_->setRootIsDecorated(false);
  reportView_->setItemsExpandable(false);
  reportView_->setUniformRowHeights(true);
  reportView_->header()->setMinimumSectionSize(0);
  reportView_->header()->setStretchLastSection(false);
  reportView_->header()->setSectionsClickable(false);
  reportView_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView_),
                                  static_cast<QAbstractItemView*>(reportView_)}) {
    view->setModel(model_);
    view->setSelectionModel(selection_);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setMouseTracking(true);
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { emit RowDoubleClicked(); });
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { emit ContextMenuAt(view->viewport()->mapToGlobal(at)); });
    connect(view, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
      if (!(extendedStyles_ & lvxTrackSelect)) return;
      hoverRow_ = index.row();
      hoverTimer_->start();
    });
    connect(view, &QAbstractItemView::viewportEntered, this, [this] { hoverTimer_->stop(); });
  }
  iconView_->setMovement(QListView::Static);
  iconView_->setResizeMode(QListView::Adjust);
  iconView_->setWordWrap(true);
  iconView_->setUniformItemSizes(false);
  connect(selection_, &QItemSelectionModel::selectionChanged, this,
          [this] { emit SelectionChanged(); });

  hoverTimer_ = new QTimer(this);
  hoverTimer_->setSingleShot(true);
  hoverTimer_->setInterval(kHoverTimeMs);
  connect(hoverTimer_, &QTimer::timeout, this, &TExtListView::HoverSelect);

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(iconView_);
  stack_->addWidget(reportView_);
  ApplyViewStyle();
}

TExtListView::~TExtListView() { SaveColumnSettings(); }

// ---------------------------------------------------------------- styles

TLVExtendedStyles TExtListView::ExtendedStyles() const {
  TLVExtendedStyles styles;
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

// The styles with a counterpart here: full-row selection, movable headers,
// check boxes and hover selection. The others are kept as bits only.
void TExtListView::ApplyExtendedStyles() {
  const bool fullRow = extendedStyles_ & lvxFullRowSelect;
  reportView_->setSelectionBehavior(fullRow ? QAbstractItemView::SelectRows
                                            : QAbstractItemView::SelectItems);
  reportView_->setAllColumnsShowFocus(fullRow);
  reportView_->header()->setSectionsMovable(extendedStyles_ & lvxHeaderDragDrop);
  for (int row = 0; row < Count(); ++row) ShowSubItems(row);
  if (!(extendedStyles_ & lvxTrackSelect)) hoverTimer_->stop();
}

void TExtListView::HoverSelect() {
  if (hoverRow_ < 0 || hoverRow_ >= Count()) return;
  const QWidget* view = CurrentView();
  if (!view->underMouse()) return;
  const bool adding = QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  if (!adding) selection_->clearSelection();
  const QModelIndex index = model_->index(hoverRow_, 0);
  selection_->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TExtListView::SetViewStyle(TViewStyle style) {
  if (style == viewStyle_) return;
  viewStyle_ = style;
  ApplyViewStyle();
}

void TExtListView::ApplyViewStyle() {
  const bool hadFocus = ListHasFocus();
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
    iconView_->setGridSize(large && iconSpacing_.isValid() ? iconSpacing_ : QSize());
    stack_->setCurrentWidget(iconView_);
  }
  if (hadFocus) FocusList();
}

void TExtListView::SetImages(const std::vector<QPixmap>& small, const std::vector<QPixmap>& large) {
  small_ = small;
  large_ = large;
}

// ---------------------------------------------------------------- columns

void TExtListView::SetColumns(const std::vector<Column>& columns) {
  model_->setColumnCount(static_cast<int>(columns.size()));
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    model_->setHeaderData(i, Qt::Horizontal, columns[static_cast<std::size_t>(i)].caption);
    reportView_->header()->resizeSection(i, columns[static_cast<std::size_t>(i)].width);
  }
  for (int row = 0; row < Count(); ++row) ShowSubItems(row);
}

int TExtListView::ColumnCount() const { return model_->columnCount(); }

QString TExtListView::ColumnCaption(int column) const {
  return model_->headerData(column, Qt::Horizontal).toString();
}

void TExtListView::SetColumnCaption(int column, const QString& caption) {
  model_->setHeaderData(column, Qt::Horizontal, caption);
}

int TExtListView::ColumnWidth(int column) const {
  return reportView_->header()->sectionSize(column);
}

void TExtListView::SetColumnWidth(int column, int width) {
  reportView_->header()->resizeSection(column, std::max(width, 0));
}

void TExtListView::SetColumnOrder(int count, const int* order) {
  QHeaderView* header = reportView_->header();
  const std::vector<int> wanted = CompleteColumnOrder(std::vector<int>(order, order + count),
                                                      ColumnCount());
  for (int position = 0; position < static_cast<int>(wanted.size()); ++position)
    header->moveSection(header->visualIndex(wanted[static_cast<std::size_t>(position)]), position);
  reportView_->viewport()->update();
}

bool TExtListView::GetColumnOrder(int count, int* order) const {
  if (count != ColumnCount()) return false;
  for (int position = 0; position < count; ++position)
    order[position] = reportView_->header()->logicalIndex(position);
  return true;
}

void TExtListView::SetIconSpacing(int horizontal, int vertical) {
  if (viewStyle_ != vsIcon) return;
  iconSpacing_ = QSize(horizontal, vertical);
  iconView_->setGridSize(iconSpacing_);
}

// ---------------------------------------------------------------- rows

void TExtListView::BeginUpdate() {
  if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void TExtListView::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) setUpdatesEnabled(true);
}

void TExtListView::Clear() {
  hoverRow_ = -1;
  model_->removeRows(0, model_->rowCount());
}

int TExtListView::AddItem(const QString& caption, int imageIndex, const void* data) {
  auto* item = new QStandardItem(caption);
  QIcon icon;
  const auto index = static_cast<std::size_t>(imageIndex);
  if (imageIndex >= 0 && index < small_.size()) icon.addPixmap(small_[index]);
  if (imageIndex >= 0 && index < large_.size()) icon.addPixmap(large_[index]);
  item->setIcon(icon);
  item->setData(QVariant::fromValue(reinterpret_cast<quintptr>(data)), kDataRole);
  item->setData(QStringList(), kSubItemsRole);
  QList<QStandardItem*> row{item};
  for (int column = 1; column < ColumnCount(); ++column) row.append(new QStandardItem);
  model_->appendRow(row);
  const int added = model_->rowCount() - 1;
  ShowSubItems(added);
  return added;
}

int TExtListView::Count() const { return model_->rowCount(); }

QString TExtListView::Caption(int row) const { return model_->item(row, 0)->text(); }

void TExtListView::SetCaption(int row, const QString& caption) {
  model_->item(row, 0)->setText(caption);
}

QStringList TExtListView::SubItems(int row) const {
  return model_->item(row, 0)->data(kSubItemsRole).toStringList();
}

void TExtListView::AddSubItem(int row, const QString& text) {
  QStandardItem* item = model_->item(row, 0);
  QStringList subItems = item->data(kSubItemsRole).toStringList();
  subItems.append(text);
  item->setData(subItems, kSubItemsRole);
  ShowSubItems(row);
}

// Sub-item i shows in column i + 1 of the details style.
void TExtListView::ShowSubItems(int row) {
  const QStringList subItems = SubItems(row);
  const bool checkable = extendedStyles_ & lvxCheckboxes;
  const bool fullRow = extendedStyles_ & lvxFullRowSelect;
  QStandardItem* first = model_->item(row, 0);
  first->setCheckable(checkable);
  if (checkable && !first->data(Qt::CheckStateRole).isValid()) first->setCheckState(Qt::Unchecked);
  for (int column = 1; column < ColumnCount(); ++column) {
    QStandardItem* cell = model_->item(row, column);
    if (!cell) {
      cell = new QStandardItem;
      model_->setItem(row, column, cell);
    }
    cell->setText(column - 1 < subItems.size() ? subItems[column - 1] : QString());
    // Without full-row selection only the caption takes the selection.
    cell->setSelectable(fullRow);
  }
}

const void* TExtListView::Data(int row) const {
  return reinterpret_cast<const void*>(model_->item(row, 0)->data(kDataRole).value<quintptr>());
}

bool TExtListView::Selected(int row) const {
  return selection_->isSelected(model_->index(row, 0));
}

void TExtListView::SetSelected(int row, bool selected) {
  selection_->select(model_->index(row, 0), (selected ? QItemSelectionModel::Select
                                                       : QItemSelectionModel::Deselect) |
                                                QItemSelectionModel::Rows);
}

int TExtListView::SelCount() const { return static_cast<int>(SelectedRows().size()); }

std::vector<int> TExtListView::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < Count(); ++row)
    if (Selected(row)) rows.push_back(row);
  return rows;
}

QWidget* TExtListView::CurrentView() const {
  return viewStyle_ == vsReport ? static_cast<QWidget*>(reportView_)
                                : static_cast<QWidget*>(iconView_);
}

bool TExtListView::ListHasFocus() const { return CurrentView()->hasFocus(); }

void TExtListView::FocusList() { CurrentView()->setFocus(Qt::OtherFocusReason); }

// ---------------------------------------------------------------- settings

bool TExtListView::SettingsApply() const {
  return SaveSettings.AutoSave && ColumnCount() > 0;
}

void TExtListView::Loaded() { LoadColumnSettings(); }

void TExtListView::LoadColumnSettings() {
  if (!SettingsApply()) return;
  const std::string key = SaveSettings.RegistryKey + kColumnsSubkey;
  if (SaveSettings.SaveColumnOrder) {
    const std::string text = ReadRegString(RegRoot::CurrentUser, key, kOrderValue, "");
    const std::vector<int> order = CompleteColumnOrder(SplitColumnNumbers(text), ColumnCount());
    SetColumnOrder(static_cast<int>(order.size()), order.data());
  }
  if (SaveSettings.SaveColumnSizes) {
    const std::string text = ReadRegString(RegRoot::CurrentUser, key, kSizesValue, "");
    const std::vector<int> sizes = SplitColumnNumbers(text);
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
    GetColumnOrder(count, order.data());
    WriteRegString(RegRoot::CurrentUser, key, kOrderValue, JoinColumnNumbers(order));
  }
  if (SaveSettings.SaveColumnSizes) {
    std::vector<int> sizes;
    for (int column = 0; column < count; ++column) sizes.push_back(ColumnWidth(column));
    WriteRegString(RegRoot::CurrentUser, key, kSizesValue, JoinColumnNumbers(sizes));
  }
}

}  // namespace ov
