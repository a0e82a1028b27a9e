// The explorer window: its controls, the tree and the list, the status line,
// the view commands, and the library-wide life cycle behind the entry
// points. The archive commands are in AFEArchive.cpp.
#include "explorer/AFEMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "components/AppPaths.h"
#include "components/Gauge95.h"
#include "components/RegHelpers.h"
#include "explorer/ExplorerHost.h"
#include "explorer/ExplorerImages.h"
#include "explorer/ExtListView.h"
#include "explorer/ToolButtonHints.h"
#include "packet/FileNames.h"
#include "packet/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/DialogService.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "platform/UpdatesLocked.h"

namespace fs = std::filesystem;

namespace ov {

// Guarded pointer to the current explorer window: it becomes null on its own once that widget is
// destroyed. OpenForm trusts it only together with ExplorerValid.
QPointer<TAFMainForm> ExplorerForm;
// 1 from CreateAFExplorer until the current form's FormClose or FormDestroy, else 0. It is needed
// beside the pointer because a closed form stays alive until its deleteLater runs.
// IsAFExplorerValid hands it to the host.
uint8_t ExplorerValid = 0;

namespace {

// Starting window size in pixels, given to resize in the constructor.
constexpr int kFormWidth = 493;
constexpr int kFormHeight = 330;
// Fixed height of the toolbar row that holds the destination edit and the buttons.
constexpr int kTopPanelHeight = 33;
// Height of the two header labels; LayoutCenter puts the tree and list panels directly below it.
constexpr int kHeaderHeight = 24;
// Only the starting tree width: FormCreate copies it into treeWidth_, and a splitter drag changes
// it after that.
constexpr int kTreePanelWidth = 169;
constexpr int kTreeIndent = 19;
constexpr int kGaugeHeight = 7;
// Number of boxes the progress gauge is split into.
constexpr int kGaugeBoxes = 40;
// Milliseconds between Timer1Timer ticks, which refresh the header, the commands and the status
// line. This is also how a finished hint gives way again.
constexpr int kTimerInterval = 100;
// Width of the black bar that is drawn only while the split is being dragged.
constexpr int kSplitterWidth = 2;
// The gap between the tree and the list that the splitter is dragged by.
constexpr int kPanelGap = 4;
// FormCreate spaces the icons 3 times this across and 2 times it down, so 96 by 64.
constexpr int kSystemIconWidth = 32;

// Each tree node keeps the address of its TAttachlist under this role, stored as a quintptr;
// ListOf turns it back into a pointer.
constexpr int kNodeListRole = Qt::UserRole;
// Name of the registry value that ReadDestination reads under kAttachedFilesKey.
constexpr const char* kDestinationValue = "Path";
// Joined to the resource folder in FormCreate to give the help file path.
constexpr const char* kHelpFileName = "OVQWK32.HLP";

// A hint: the tool tip before "|", the status-line text after it.
struct Hint {
  // Text shown as the button's tool tip; MakeButton also uses it as the caption when no icon is
  // available.
  const char* tip;
  // Text for the status line; the explorer takes it from the status-tip event in event().
  const char* status;
};

// Menu actions get only a status tip, which reaches the window as a QEvent::StatusTip and ends in
// ExplorerHint.
void SetStatusHint(QAction* action, const char* status) { action->setStatusTip(status); }

// Buttons get both parts: a tool tip on hover and a status tip for the status line.
void SetButtonHint(QToolButton* button, Hint hint) {
  button->setToolTip(hint.tip);
  button->setStatusTip(hint.status);
}

// The reader's own default for its folders, so that a fresh home (without a
// desktop folder) still gets a destination that exists.
std::string ReadDestination() {
  // Worked out before the read so that it serves both as the read's default for a missing value
  // and as the result when the registry throws.
  const std::string fallback = DesktopFolder();
  try {
    return ReadRegString(RegRoot::LocalMachine, kAttachedFilesKey, kDestinationValue, fallback);
  } catch (const ERegistryException&) {
    return fallback;
  }
}

// Treats the argument as days since 30 Dec 1899, with the fraction as the time of day, and rounds
// it to the nearest millisecond. For example 1.5 gives 31 Dec 1899 12:00.
QDateTime FromDateTime(double days) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return epoch.addMSecs(static_cast<qint64>(std::llround(days * 86400000.0)));
}

// The locale's long time format without a time zone: entry times are local.
QString LongTimeText(const QTime& time) {
  // Qt writes the time zone as "t" in a format string. Removing it together with the spaces before
  // it turns "HH:mm:ss t" into "HH:mm:ss".
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression("\\s*t+"));
  // trimmed drops any spaces the removal left at either end of the format.
  return QLocale().toString(time, format.trimmed());
}

// The centre panel: it lays out the headers, the tree and the list itself
// and is grabbed in the gap between them to move the split.
class CenterPanelWidget : public QWidget {
 public:
  using MouseHandler = std::function<void(QMouseEvent*)>;
  using ResizeHandler = std::function<void()>;
  explicit CenterPanelWidget(QWidget* parent) : QWidget(parent) {}
  // Set by CreateControls; when one is empty the event is simply dropped.
  MouseHandler onDown, onMove, onUp;
  ResizeHandler onResize;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (onDown) onDown(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (onMove) onMove(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onUp) onUp(event);
  }
  // A resize re-lays out the headers, tree and list through CenterPanelResize.
  void resizeEvent(QResizeEvent*) override {
    if (onResize) onResize();
  }
};

// A sunken panel label, used both for the headers and for the status-bar panels.
QLabel* MakePanelLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return label;
}

QToolButton* MakeButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        Hint hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setText(hint.tip);
  // The caption is the hint's tip, so when the style has no icon for this pixmap the button shows
  // its text and still has a face.
  button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly
                                                     : Qt::ToolButtonIconOnly);
  button->setAutoRaise(true);
  SetButtonHint(button, hint);
  return button;
}

}  // namespace

// Returns the input unchanged unless the whole string parses as a finite number. Otherwise the
// number is shown in bytes up to 1024, in k below 1024 k, and in meg above that. So "512" becomes
// " 512 bytes", "1024" becomes "1024 bytes", "2048" becomes "  2.0 k", and "1048576" becomes "
// 1.0 meg".
std::string FormatSize(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto parsed = std::from_chars(first, last, value);
  if (parsed.ec != std::errc() || parsed.ptr != last || !std::isfinite(value)) return text;
  char buffer[64];
  if (value <= 1024) {
    std::snprintf(buffer, sizeof buffer, "%4.0f bytes", value);
  } else if (value / 1024 < 1024) {
    std::snprintf(buffer, sizeof buffer, "%5.1f k", value / 1024);
  } else {
    std::snprintf(buffer, sizeof buffer, "%5.1f meg", value / 1024 / 1024);
  }
  return buffer;
}

// ---------------------------------------------------------------- creation

TAFMainForm::TAFMainForm(QWidget* parent) : QMainWindow(parent) {
  // Order matters here: the popup copies status tips from the menus, ConnectHandlers needs every
  // widget and action, and FormCreate uses the tree and the list.
  setObjectName("AFMainForm");
  setWindowTitle("Attached File Explorer");
  // The host's own windows decide when the host ends.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(kFormWidth, kFormHeight);
  CreateControls();
  CreateMenus();
  CreatePopupMenu();
  ConnectHandlers();
  FormCreate();
}

// Runs FormDestroy, whether the window went through FormClose and deleteLater or was deleted
// directly.
TAFMainForm::~TAFMainForm() { FormDestroy(); }

void TAFMainForm::CreateControls() {
  // The client is one column: toolbar, then the centre panel (stretch 1), then the progress gauge;
  // the status bar sits outside it.
  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setCentralWidget(client);

  TopPanel = new QWidget(client);
  TopPanel->setObjectName("TopPanel");
  TopPanel->setFixedHeight(kTopPanelHeight);
  auto* bar = new QHBoxLayout(TopPanel);
  bar->setContentsMargins(4, 2, 4, 2);
  bar->setSpacing(2);
  bar->addWidget(new QLabel("Destination", TopPanel));
  DestEdit = new QLineEdit(TopPanel);
  DestEdit->setObjectName("DestEdit");
  // Stretch 1 gives the destination edit all the width the buttons leave over.
  bar->addWidget(DestEdit, 1);
  SpeedButton6 = MakeButton(TopPanel, "SpeedButton6", QStyle::SP_DirOpenIcon,
                            {"Select Destination", ""});
  ExtractBtn = MakeButton(TopPanel, "ExtractBtn", QStyle::SP_ArrowDown, {"Extract", ""});
  DeleteBtn = MakeButton(TopPanel, "DeleteBtn", QStyle::SP_TrashIcon, {"Delete", ""});
  SpeedButton5 = MakeButton(TopPanel, "SpeedButton5", QStyle::SP_FileDialogContentsView,
                            {"Large Icons", ""});
  SpeedButton2 = MakeButton(TopPanel, "SpeedButton2", QStyle::SP_FileDialogInfoView,
                            {"Small Icons", ""});
  SpeedButton3 = MakeButton(TopPanel, "SpeedButton3", QStyle::SP_FileDialogListView,
                            {"List", ""});
  SpeedButton4 = MakeButton(TopPanel, "SpeedButton4", QStyle::SP_FileDialogDetailedView,
                            {"Details", ""});
  auto* hints = new ToolButtonHints(this);
  // Spacing goes in before Extract and before Large Icons, which splits the row into three groups:
  // destination, archive commands and views.
  for (QToolButton* button : {SpeedButton6, ExtractBtn, DeleteBtn, SpeedButton5, SpeedButton2,
                              SpeedButton3, SpeedButton4}) {
    if (button == ExtractBtn || button == SpeedButton5) bar->addSpacing(8);
    bar->addWidget(button);
    // ToolButtonHints is given each button to watch.
    hints->Watch(button);
  }
  column->addWidget(TopPanel);

  auto* center = new CenterPanelWidget(client);
  CenterPanel = center;
  CenterPanel->setObjectName("CenterPanel");
  // Panel1, the tree panel and the list panel set the arrow cursor, so the split cursor shows only
  // in the gap between them, where drags begin.
  CenterPanel->setCursor(Qt::SplitHCursor);
  center->onDown = [this](QMouseEvent* e) { CenterPanelMouseDown(e); };
  center->onMove = [this](QMouseEvent* e) { CenterPanelMouseMove(e); };
  center->onUp = [this](QMouseEvent* e) { CenterPanelMouseUp(e); };
  center->onResize = [this] { CenterPanelResize(); };
  column->addWidget(CenterPanel, 1);

  // Holds the two header labels; LayoutCenter sets its geometry by hand instead of through a
  // layout.
  Panel1 = new QWidget(CenterPanel);
  Panel1->setObjectName("Panel1");
  Panel1->setCursor(Qt::ArrowCursor);
  TreeHdr = MakePanelLabel(Panel1, "TreeHdr");
  TreeHdr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ListHdr = MakePanelLabel(Panel1, "ListHdr");

  TreePanel = new QWidget(CenterPanel);
  TreePanel->setObjectName("TreePanel");
  TreePanel->setCursor(Qt::ArrowCursor);
  TreeView1 = new QTreeWidget(TreePanel);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setIndentation(kTreeIndent);
  TreeView1->setIconSize(QSize(16, 16));
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* treeLayout = new QVBoxLayout(TreePanel);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->addWidget(TreeView1);

  ListPanel = new QWidget(CenterPanel);
  ListPanel->setObjectName("ListPanel");
  ListPanel->setCursor(Qt::ArrowCursor);
  ListView1 = new TExtListView(ListPanel);
  ListView1->setObjectName("ListView1");
  ListView1->SetExtendedStyles(lvxTrackSelect | lvxFullRowSelect);
  ListView1->SetImages(ExplorerImages(16), ExplorerImages(32));
  // These six captions stay in place in the other column sets too, because SetColumnsFor replaces
  // only the first three.
  ListView1->SetColumns({{"Name", 150}, {"Size", 75}, {"Packed", 75}, {"Ratio", 50},
                         {"Date", 75}, {"Time", 350}});
  ListView1->Loaded();
  auto* listLayout = new QVBoxLayout(ListPanel);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(ListView1);

  // Hidden until a mouse-down in the gap; it marks where the split will land and is raised above
  // the panels while shown.
  SplitterBar = new QFrame(CenterPanel);
  SplitterBar->setObjectName("SplitterBar");
  SplitterBar->setAutoFillBackground(true);
  QPalette black = SplitterBar->palette();
  black.setColor(QPalette::Window, Qt::black);
  SplitterBar->setPalette(black);
  SplitterBar->setCursor(Qt::SplitHCursor);
  SplitterBar->hide();

  // Hidden until an ArchiveRun that asks for the gauge shows it; ArchiveRun's destructor hides it
  // again and sets it back to 0.
  Status = new TGauge95(client);
  Status->setObjectName("Status");
  Status->setAlign(TGauge95::alBottom);
  Status->setFixedHeight(kGaugeHeight);
  Status->setBoxCount(kGaugeBoxes);
  Status->setBoxColor(Qt::yellow);
  Status->setColor(Qt::black);
  Status->setBevelStyle(TGauge95::bsNone);
  Status->hide();
  column->addWidget(Status);

  StatusBar1 = statusBar();
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(true);
  // Panel 0 shows the object count or the hint; panel 1 shows the selected size. SetHint changes
  // their frames and the width of panel 0.
  StatusPanel0 = MakePanelLabel(StatusBar1, "StatusPanel0");
  StatusPanel0->setFixedWidth(kStatusPanelWidth);
  StatusPanel1 = MakePanelLabel(StatusBar1, "StatusPanel1");
  StatusPanel1->setFixedWidth(kHintPanelWidth);
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1);

  // Started at the end of FormCreate and stopped in FormClose.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTimerInterval);
}

void TAFMainForm::CreateMenus() {
  // Every menu item gets the window's help context and a status hint, so both F1 and the status
  // line work on it.
  auto add = [](QMenu* menu, const char* name, const char* caption, const char* hint) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    SetHelpContext(action, kHelpContext);
    SetStatusHint(action, hint);
    return action;
  };
  File1 = menuBar()->addMenu("&File");
  File1->setObjectName("File1");
  Open1 = add(File1, "Open1", "&Open", "Opens the selected items.");
  Extract1 = add(File1, "Extract1", "&Extract", "Extracts selected items to the destination folder.");
  Delete1 = add(File1, "Delete1", "&Delete", "Deletes the selected items from the mail packet.");
  DeleteAll1 = add(File1, "DeleteAll1", "Delete &All",
                   "Deletes every file of this folder from the mail packet.");
  File1->addSeparator();
  Exit1 = add(File1, "Exit1", "&Close", "Closes the Attached File Explorer.");

  Edit1 = menuBar()->addMenu("&Edit");
  Edit1->setObjectName("Edit1");
  SelectDestination1 = add(Edit1, "SelectDestination1", "Select &Destination",
                           "Selects the folder that files are extracted to.");
  Edit1->addSeparator();
  SelectAll1 = add(Edit1, "SelectAll1", "&Select All", "Selects all items in the window.");
  InvertSelection1 = add(Edit1, "InvertSelection1", "&Invert Selection",
                         "Reverses which items are selected and which are not.");

  View1 = menuBar()->addMenu("&View");
  View1->setObjectName("View1");
  Toolbar1 = add(View1, "Toolbar1", "&Toolbar", "Shows or hides the toolbar.");
  Statusline1 = add(View1, "Statusline1", "&Status bar", "Shows or hides the status bar.");
  // Checked at the start to match ToolbarVisible and StatusVisible, which FormCreate sets to true.
  for (QAction* item : {Toolbar1, Statusline1}) {
    item->setCheckable(true);
    item->setChecked(true);
  }
  View1->addSeparator();
  LargeIcons1 = add(View1, "LargeIcons1", "Lar&ge Icons", "Displays items by using large icons.");
  SmallIcons1 = add(View1, "SmallIcons1", "S&mall Icons", "Displays items by using small icons.");
  List1 = add(View1, "List1", "&List", "Displays items in a list.");
  Details1 = add(View1, "Details1", "&Details",
                 "Displays information about each item in the window.");
  // The group makes the four view items exclusive, so exactly one of them is checked; Large Icons
  // starts checked.
  auto* views = new QActionGroup(this);
  for (QAction* item : {LargeIcons1, SmallIcons1, List1, Details1}) {
    item->setCheckable(true);
    views->addAction(item);
  }
  LargeIcons1->setChecked(true);
  View1->addSeparator();
  Refresh1 = add(View1, "Refresh1", "&Refresh", "Refreshes the list.");

  Help1 = menuBar()->addMenu("&Help");
  Help1->setObjectName("Help1");
  HelpTopics1 = add(Help1, "HelpTopics1", "Help &Topics", "Opens the help.");
  Help1->addSeparator();
  About1 = add(Help1, "About1", "&About", "Displays information about the explorer.");
}

void TAFMainForm::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // Each popup item borrows the status tip of its menu counterpart, so this must run after
  // CreateMenus.
  auto add = [this](const char* name, const char* caption, QAction* like) {
    QAction* action = PopupMenu1->addAction(caption);
    action->setObjectName(name);
    action->setStatusTip(like->statusTip());
    return action;
  };
  Open2 = add("Open2", "Open", Open1);
  Extract2 = add("Extract2", "Extract", Extract1);
  Delete2 = add("Delete2", "Delete", Delete1);
  DeleteAll2 = add("DeleteAll2", "Delete All", DeleteAll1);
  PopupMenu1->addSeparator();
  SelectAll2 = add("SelectAll2", "Select All", SelectAll1);
  InvertSelection2 = add("InvertSelection2", "Invert Selection", InvertSelection1);
}

void TAFMainForm::ConnectHandlers() {
  // Menu items, popup items and toolbar buttons for the same command all run one member function
  // through these wrappers.
  auto bind = [this](QAction* action, void (TAFMainForm::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  auto click = [this](QToolButton* button, void (TAFMainForm::*handler)()) {
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  bind(Open1, &TAFMainForm::Open1Click);
  bind(Open2, &TAFMainForm::Open1Click);
  bind(Extract1, &TAFMainForm::ExtractBtnClick);
  bind(Extract2, &TAFMainForm::ExtractBtnClick);
  click(ExtractBtn, &TAFMainForm::ExtractBtnClick);
  bind(Delete1, &TAFMainForm::DeleteBtnClick);
  bind(Delete2, &TAFMainForm::DeleteBtnClick);
  click(DeleteBtn, &TAFMainForm::DeleteBtnClick);
  bind(DeleteAll1, &TAFMainForm::DeleteAll1Click);
  bind(DeleteAll2, &TAFMainForm::DeleteAll1Click);
  bind(Exit1, &TAFMainForm::Exit1Click);
  bind(SelectDestination1, &TAFMainForm::SpeedButton6Click);
  click(SpeedButton6, &TAFMainForm::SpeedButton6Click);
  bind(SelectAll1, &TAFMainForm::SelectAll1Click);
  bind(SelectAll2, &TAFMainForm::SelectAll1Click);
  bind(InvertSelection1, &TAFMainForm::InvertSelection1Click);
  bind(InvertSelection2, &TAFMainForm::InvertSelection1Click);
  bind(Toolbar1, &TAFMainForm::Toolbar1Click);
  bind(Statusline1, &TAFMainForm::Statusline1Click);
  bind(LargeIcons1, &TAFMainForm::SpeedButton5Click);
  click(SpeedButton5, &TAFMainForm::SpeedButton5Click);
  bind(SmallIcons1, &TAFMainForm::SpeedButton2Click);
  click(SpeedButton2, &TAFMainForm::SpeedButton2Click);
  bind(List1, &TAFMainForm::SpeedButton3Click);
  click(SpeedButton3, &TAFMainForm::SpeedButton3Click);
  bind(Details1, &TAFMainForm::SpeedButton4Click);
  click(SpeedButton4, &TAFMainForm::SpeedButton4Click);
  bind(Refresh1, &TAFMainForm::Refresh1Click);
  bind(HelpTopics1, &TAFMainForm::HelpTopics1Click);
  bind(About1, &TAFMainForm::About1Click);

  InstallContextHelp();

  // Before a menu opens, its items are enabled again to match the node and selection as they are
  // now.
  connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(); });
  connect(View1, &QMenu::aboutToShow, this, [this] { View1Click(); });
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  connect(ListView1, &TExtListView::ContextMenuAt, this,
          [this](const QPoint& at) { PopupMenu1->popup(at); });
  connect(ListView1, &TExtListView::RowDoubleClicked, this, [this] { ListView1DblClick(); });
  connect(ListView1, &TExtListView::SelectionChanged, this, [this] { ListView1Change(); });
  // Selecting a node runs TreeView1Change. PruneEmptyNodes blocks these signals while it moves the
  // selection.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { TreeView1Change(current); });
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
  // Expanding or collapsing a node switches its icon between the open and closed images.
  connect(TreeView1, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* node) { TreeView1GetImageIndex(node); });
  connect(TreeView1, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* node) { TreeView1GetImageIndex(node); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // The one listing callback serves both callers: ArchiveNames collects names through
  // collectedNames_, and RefreshList fills rows through fileRowsByName_.
  Zipper.OnListing = [this](TXceedZip&, const TXcdFileStats& entry) { ZipperListing(entry); };
  Zipper.OnReplace = [this](TXceedZip&, TXcdReplace& replace) { ZipperReplace(replace); };
  Zipper.OnStatus = [this](TXceedZip&, const TXcdFileStats& entry) { ZipperStatus(entry); };
  Zipper.OnExtracting = [this](TXceedZip&, const TXcdFileStats& entry) {
    ZipperExtracting(entry);
  };
}

void TAFMainForm::FormCreate() {
  // The hourglass stays for the whole setup and goes when the function returns.
  BusyCursor hourglass;
  SelectedTotal = 0;
  ToolbarVisible = true;
  StatusVisible = true;
  Dragging = false;
  SetHelpContext(this, kHelpContext);
  SetHelpFile((fs::path(AppPaths::resourceDir()) / kHelpFileName).string());
  Zipper.Compression = 6;
  // UseTempFile is set to false here.
  Zipper.UseTempFile = false;

  // The root's list is created with the root as its own parent, and like every node it is stored
  // under kNodeListRole.
  AttachedFiles = std::make_unique<TAttachedFileList>();
  RootNode = new QTreeWidgetItem(TreeView1, QStringList("Mail Packet"));
  RootNode->setData(0, kNodeListRole,
                    QVariant::fromValue(reinterpret_cast<quintptr>(
                        AttachedFiles->Add(RootNode, RootNode, kFolderNode))));
  TreeView1GetImageIndex(RootNode);
  // Downloads is added before Attached, so it is the root's first child. CountFiles relies on that
  // order when it starts the sum again at Downloads.
  DownloadsNode = AddNode(RootNode, "Downloads", kDownloadsNode);
  AttachedNode = AddNode(RootNode, "Attached", kFolderNode);
  RootNode->setExpanded(true);

  treeWidth_ = kTreePanelWidth;
  // Puts the tree at kTreePanelWidth before anything is shown; later resizes keep treeWidth_.
  LayoutCenter();
  // The signals are already connected, so this also runs TreeView1Change for the root.
  SelectNode(RootNode);
  // Destination from the registry, or the desktop folder when that fails.
  DestEdit->setText(QString::fromStdString(ReadDestination()));
  TreeHdr->setText(" BBS Name");
  // At this point the root list holds no files, so no archive listing runs. The packet path is set
  // only later, by CreateAFExplorer.
  RefreshList(RootNode);
  ListView1->SetIconSpacing(3 * kSystemIconWidth, 2 * kSystemIconWidth);
  Timer1->start();
  // Commands become available only from here on; UpdateCommands and RefreshList check busy_.
  busy_ = false;
}

// Files opened from the packet are copies in the work folder: they go with
// the window, as the work folder's files go with the packet.
void TAFMainForm::FormDestroy() {
  // Only the current form clears the flag. An older form that is destroyed after a newer one was
  // created leaves the newer form's state alone.
  if (ExplorerForm == this) ExplorerValid = 0;
  // WorkDir stays empty unless CreateAFExplorer set it; errors while removing the opened copies
  // are ignored.
  if (!WorkDir.empty()) {
    std::error_code ignored;
    fs::remove_all(fs::path(WorkDir) / kOpenedFilesFolder, ignored);
  }
  // Lists are freed after the tree-related cleanup above; they are owned here, not by the tree
  // nodes.
  AttachedFiles.reset();
}

// Closing is refused while an archive command runs. The host's CreateAFExplorer and
// DestroyAFExplorer both depend on that refusal.
bool TAFMainForm::FormCloseQuery() { return !busy_; }

// Destruction is put off to the event loop, so a close that comes from inside a handler does not
// delete the window under it.
void TAFMainForm::FormClose() {
  if (ExplorerForm == this) ExplorerValid = 0;
  Timer1->stop();
  deleteLater();
}

// Because an ignored event makes close() return false, callers can tell that a busy window stayed
// open.
void TAFMainForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  FormClose();
}

// Status tips from menus and buttons go to ExplorerHint rather than to QMainWindow's own status
// message. Returning true keeps the default from drawing over the panels.
bool TAFMainForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    ExplorerHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

// ---------------------------------------------------------------- tree

QTreeWidgetItem* TAFMainForm::AddNode(QTreeWidgetItem* parent, const QString& text, uint8_t kind) {
  // Each new node gets its own list, recorded with its parent and kind, and its icon at once.
  auto* node = new QTreeWidgetItem(parent, QStringList(text));
  TAttachlist* list = AttachedFiles->Add(node, parent, kind);
  node->setData(0, kNodeListRole, QVariant::fromValue(reinterpret_cast<quintptr>(list)));
  TreeView1GetImageIndex(node);
  return node;
}

// Exact, case-sensitive text match; the first matching child wins, and only direct children of the
// parent are searched.
QTreeWidgetItem* TAFMainForm::FindChildNode(const QString& text, QTreeWidgetItem* parent) const {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

// A null node gives null. A node without the role's data reads as 0 and so also gives null.
TAttachlist* TAFMainForm::ListOf(const QTreeWidgetItem* node) {
  if (!node) return nullptr;
  return reinterpret_cast<TAttachlist*>(node->data(0, kNodeListRole).value<quintptr>());
}

QTreeWidgetItem* TAFMainForm::SelectedNode() const { return TreeView1->currentItem(); }

// Drives the file commands: they need a selected node whose own list holds files.
bool TAFMainForm::NodeHasFiles() const {
  const TAttachlist* list = ListOf(SelectedNode());
  return list && list->Count() > 0;
}

// Selecting a node shows it: its parents are expanded.
void TAFMainForm::SelectNode(QTreeWidgetItem* node) {
  // Expanding every ancestor first makes sure scrollToItem can actually bring the node into view.
  if (!node) return;
  for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
    parent->setExpanded(true);
  TreeView1->setCurrentItem(node);
  TreeView1->scrollToItem(node);
}

void TAFMainForm::TreeView1GetImageIndex(QTreeWidgetItem* node) {
  const TAttachlist* list = ListOf(node);
  // Folders show open or closed; the root shows an envelope by its state; message nodes always
  // show a page.
  int image = node->isExpanded() ? kOpenFolderImage : kClosedFolderImage;
  if (node == RootNode)
    image = node->isExpanded() ? kOpenEnvelopeImage : kClosedEnvelopeImage;
  else if (list && list->Kind() == kMessageNode)
    image = kPageImage;
  // The 16-pixel images are loaded once, on the first call, and shared by every node after that.
  static const std::vector<QPixmap> images = ExplorerImages(16);
  node->setIcon(0, QIcon(images[static_cast<std::size_t>(image)]));
}

void TAFMainForm::TreeView1Change(QTreeWidgetItem* node) {
  UpdateListHeader();
  RefreshList(node);
  UpdateCommands();
  UpdateStatus();
}

// Conference and message nodes are found by their text, or created when missing. A second file for
// the same message adds to that node's list, and From and Subject are overwritten each time.
void TAFMainForm::AddAttachedFile(const std::string& msgNumber, const std::string& conference,
                                  const std::string& fileName, const std::string& from,
                                  const std::string& subject) {
  // Only the file name is known here; the other fields stay empty, and the sizes in the list come
  // from the archive listing.
  const AttachDataRec record{fileName, "", "", "", "", ""};
  const QString conferenceText = FromCp437(conference);
  QTreeWidgetItem* conferenceNode = FindChildNode(conferenceText, AttachedNode);
  if (!conferenceNode) conferenceNode = AddNode(AttachedNode, conferenceText, kConferenceNode);
  const QString messageText = FromCp437(msgNumber);
  QTreeWidgetItem* messageNode = FindChildNode(messageText, conferenceNode);
  if (!messageNode) messageNode = AddNode(conferenceNode, messageText, kMessageNode);
  TAttachlist* list = ListOf(messageNode);
  list->From = from;
  list->Subject = subject;
  list->Add(record);

  // Collapses every node under Attached, deepest first, and then brings the view back to the root.
  std::function<void(QTreeWidgetItem*)> collapse = [&](QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i) collapse(node->child(i));
    node->setExpanded(false);
  };
  collapse(AttachedNode);
  SelectNode(RootNode);
  RefreshList(RootNode);
}

void TAFMainForm::AddDownload(const std::string& fileName) {
  // Downloads keeps only files, so it has no child nodes and goes straight into its own list.
  ListOf(DownloadsNode)->Add(AttachDataRec{fileName, "", "", "", "", ""});
  SelectNode(RootNode);
  RefreshList(RootNode);
}

// The node made first wins when several carry the name.
void TAFMainForm::SelectNodeByName(const std::string& name) {
  const QString text = FromCp437(name);
  // Lists are walked in the order they were created, so when several nodes share a name the oldest
  // one is selected.
  for (const auto& list : AttachedFiles->GetList()) {
    if (list->Node()->text(0) == text) {
      SelectNode(list->Node());
      return;
    }
  }
}

// ---------------------------------------------------------------- list

void TAFMainForm::SetColumnsFor(const TAttachlist* list) {
  // Folders get message and file counts, conferences get message number, sender and subject, and
  // everything else gets file figures. Widths of 0 hide the columns a set does not use.
  if (!list) return;
  struct Set {
    const char* captions[3];
    int widths[6];
  };
  static const Set kFolderColumns{{"Name", "Messages", "Files"}, {200, 65, 300, 0, 0, 0}};
  static const Set kConferenceColumns{{"Msg#", "From", "Subject"}, {75, 150, 250, 0, 0, 0}};
  static const Set kFileColumns{{"Name", "Size", "Packed"}, {110, 75, 75, 50, 75, 75}};
  const Set& set = list->Kind() == kFolderNode       ? kFolderColumns
                   : list->Kind() == kConferenceNode ? kConferenceColumns
                                                     : kFileColumns;
  UpdatesLocked locked(this);
  for (int column = 0; column < 3; ++column)
    ListView1->SetColumnCaption(column, set.captions[column]);
  // The count is bounded by ColumnCount, so a list view with fewer columns is not overrun.
  for (int column = 0; column < 6 && column < ListView1->ColumnCount(); ++column)
    ListView1->SetColumnWidth(column, set.widths[column]);
}

// rows_ gets an entry for every list row, in the same order: node rows hold the list, file rows
// hold the item.
void TAFMainForm::AddNodeRow(QTreeWidgetItem* listed, QTreeWidgetItem* child) {
  TAttachlist* list = ListOf(child);
  const int row = ListView1->AddItem(
      child->text(0), list->Kind() == kMessageNode ? kPageImage : kClosedFolderImage, list);
  rows_.push_back({list, nullptr});
  auto add = [&](const QString& text) { ListView1->AddSubItem(row, text); };
  // Folder rows count over the listed node, recursively. Conference rows count over their own
  // children only. Downloads rows count the listed node's own files. Message rows show sender and
  // subject.
  switch (list->Kind()) {
    case kFolderNode:
      add(QString::number(CountMessages(listed, true)));
      add(QString::number(CountFiles(listed, true)));
      break;
    case kConferenceNode:
      add(QString::number(CountMessages(child, false)));
      add(QString::number(CountFiles(child, false)));
      break;
    case kDownloadsNode:
      add(QString());
      add(QString::number(CountFiles(listed, false)));
      break;
    case kMessageNode:
      add(FromCp437(list->From));
      add(FromCp437(list->Subject));
      break;
    default:
      break;
  }
}

// Builds the list from scratch: node rows first, then the node's own files. File rows get their
// figures from one listing of the packet, and rows the packet does not hold are marked.
void TAFMainForm::RefreshList(QTreeWidgetItem* node) {
  if (!node) return;
  // The component is working: the list is made again once it is done.
  if (busy_ || listing_) {
    refreshPending_ = true;
    return;
  }
  ListView1->BeginUpdate();
  ListView1->Clear();
  rows_.clear();
  // Columns follow the selected node, which can differ from the node passed in, and are set only
  // in the details view.
  if (ListView1->ViewStyle() == TExtListView::vsReport) SetColumnsFor(ListOf(SelectedNode()));
  for (int i = 0; i < node->childCount(); ++i) AddNodeRow(node, node->child(i));
  const TAttachlist* own = ListOf(node);
  for (const auto& item : own->GetList()) {
    ListView1->AddItem(FromCp437(item->Name), kPaperClipImage, item.get());
    rows_.push_back({nullptr, item.get()});
  }
  if (own->Count() > 0) {
    // The name index must exist before List runs, because every entry the listing reports looks up
    // its rows in it.
    IndexFileRows();
    // While listing_ is set, a RefreshList that gets in is postponed instead of running nested.
    listing_ = true;
    const int result = Zipper.List();
    listing_ = false;
    // Cleared straight after the listing so that no stale row indices survive into the next
    // rebuild.
    fileRowsByName_.clear();
    if (result == XCD_OK) {
      // Only after a listing that succeeded: when the listing fails, no row was given figures, and
      // marking them would call every file deleted.
      MarkDeletedRows();
    } else {
      showError("Could not read the mail packet " + Zipper.ZipFileName + " (archive error " +
                std::to_string(result) + ")");
    }
  }
  ListView1->EndUpdate();
  UpdateStatus();
  // A refresh that was asked for during the listing runs now, after this one.
  RunPendingRefresh();
}

void TAFMainForm::RunPendingRefresh() {
  if (!refreshPending_ || busy_ || listing_) return;
  refreshPending_ = false;
  // Put off to the event loop so that the new rebuild never runs nested inside the call that asked
  // for it.
  QTimer::singleShot(0, this, [this] {
    RefreshList(SelectedNode());
    UpdateStatus();
  });
}

// A file the host listed that the archive no longer holds.
void TAFMainForm::MarkDeletedRows() {
  for (int row = 0; row < ListView1->Count(); ++row) {
    if (!rows_[static_cast<std::size_t>(row)].item) continue;
    // A listed file has six sub-items; a row with fewer than five was never matched by any archive
    // entry.
    if (ListView1->SubItems(row).size() < 5)
      ListView1->SetCaption(row, " Deleted " + ListView1->Caption(row));
  }
}

// The file rows by the lower-cased name of their file, so that each entry
// of the listing finds its rows in one look-up.
void TAFMainForm::IndexFileRows() {
  // Names are lower-cased so that the match ignores case; rows of the same name share one key.
  fileRowsByName_.clear();
  listingRowVisits_ = 0;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (!rows_[row].item) continue;
    ++listingRowVisits_;
    fileRowsByName_[LowerCase(rows_[row].item->Name)].push_back(static_cast<int>(row));
  }
}

// The first entry of a name gives its rows their figures; a later entry of
// the same name (in any case) finds them given.
void TAFMainForm::ZipperListing(const TXcdFileStats& entry) {
  // ArchiveNames is collecting: only the name is recorded, and no row is touched.
  if (collectedNames_) {
    collectedNames_->insert(LowerCase(entry.FileName));
    return;
  }
  const auto found = fileRowsByName_.find(LowerCase(entry.FileName));
  if (found == fileRowsByName_.end()) return;
  // Taking the rows out of the index means a later entry with the same name finds nothing and adds
  // no second set of figures.
  const std::vector<int> rows = std::move(found->second);
  fileRowsByName_.erase(found);
  const QDateTime stamp = FromDateTime(entry.DateTime);
  // Six figures in column order: size, packed size, ratio, date, time, and last the raw byte count
  // that UpdateStatus adds up. A Size of 2048 shows as "  2.0 k".
  const QStringList figures = {
      QString::fromStdString(FormatSize(std::to_string(entry.Size))),
      QString::fromStdString(FormatSize(std::to_string(entry.CompressedSize))),
      QString::number(entry.Ratio) + "%", QLocale().toString(stamp.date(), QLocale::ShortFormat),
      LongTimeText(stamp.time()), QString::number(entry.Size)};
  for (int row : rows) {
    ++listingRowVisits_;
    for (const QString& text : figures) ListView1->AddSubItem(row, text);
  }
}

// Counts the direct children that are message nodes; with recursive set, it adds the counts from
// every level below.
int TAFMainForm::CountMessages(const QTreeWidgetItem* node, bool recursive) const {
  int count = 0;
  for (int i = 0; i < node->childCount(); ++i) {
    const QTreeWidgetItem* child = node->child(i);
    if (ListOf(child)->Kind() == kMessageNode) ++count;
    if (recursive) count += CountMessages(child, true);
  }
  return count;
}

// Recursively from the root, the downloads are left out: the sum starts
// again at the "Downloads" node.
int TAFMainForm::CountFiles(const QTreeWidgetItem* node, bool recursive) const {
  // Example from the root: Downloads holds 2, and Attached has a conference with one message of 3.
  // Downloads adds 2, its name sets the count back to 0, and Attached then adds 3, so the result
  // is 3.
  int count = 0;
  for (int i = 0; i < node->childCount(); ++i) {
    const QTreeWidgetItem* child = node->child(i);
    count += ListOf(child)->Count();
    if (recursive) {
      if (child->text(0) == "Downloads") count = 0;
      count += CountFiles(child, true);
    }
  }
  return count;
}

// ---------------------------------------------------------------- status

void TAFMainForm::UpdateStatus() {
  // Set back to 0 on every call, including while a hint holds the panels, which then keep the hint
  // text.
  SelectedTotal = 0;
  if (hinting_) return;
  const int selected = ListView1->SelCount();
  if (ListView1->ListHasFocus() && selected > 0) {
    StatusPanel0->setText(" " + QString::number(selected) + " object(s) selected");
    for (int row = 0; row < ListView1->Count(); ++row) {
      const QStringList subItems = ListView1->SubItems(row);
      // Rows without sub-items are passed over. The first row with one to five ends the sum, so
      // only rows that carry all six figures and come before such a row are counted.
      if (subItems.isEmpty()) continue;
      if (subItems.size() <= 5) break;
      if (!ListView1->Selected(row)) continue;
      bool ok = false;
      // Index 5 is the plain byte count from ZipperListing; the formatted size in column 0 cannot
      // be parsed back.
      const double size = subItems[5].toDouble(&ok);
      if (ok) SelectedTotal += size;
    }
    char total[64];
    // The total is printed as a whole number so FormatSize can parse it: 3072 becomes "  3.0 k".
    std::snprintf(total, sizeof total, "%.0f", SelectedTotal);
    StatusPanel1->setText(SelectedTotal > 0 ? " " + QString::fromStdString(FormatSize(total))
                                            : QString());
  } else {
    StatusPanel0->setText(" " + QString::number(ListView1->Count()) + " object(s)");
    StatusPanel1->clear();
  }
}

// In hint mode the panels lose their frames and panel 0 takes the hint width, so the hint reads as
// one line.
void TAFMainForm::SetHint(bool hinting) {
  hinting_ = hinting;
  const int frame = hinting ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken;
  StatusPanel0->setFrameStyle(frame);
  StatusPanel1->setFrameStyle(frame);
  StatusPanel0->setFixedWidth(hinting ? kHintPanelWidth : kStatusPanelWidth);
}

void TAFMainForm::ExplorerHint(const QString& hint) {
  // Hints are ignored while busy, so the status line stays as it is during archive commands.
  if (busy_) return;
  hint_ = hint;
  // An empty hint is still recorded, so the next timer tick can leave hint mode.
  if (hint.isEmpty()) return;
  SetHint(true);
  StatusPanel0->setText(hint);
  StatusPanel1->clear();
}

void TAFMainForm::Timer1Timer() {
  // Leaves hint mode only once the tip has cleared, then redraws the normal status.
  if (hint_.isEmpty() && hinting_) SetHint(false);
  UpdateListHeader();
  UpdateCommands();
  UpdateStatus();
}

void TAFMainForm::UpdateListHeader() {
  if (QTreeWidgetItem* node = SelectedNode())
    ListHdr->setText(" Contents of '" + node->text(0) + "'");
}

void TAFMainForm::UpdateCommands() {
  // While busy, the four menus and the destination, extract and delete buttons are disabled; the
  // view buttons stay enabled.
  if (busy_) {
    for (QMenu* menu : {File1, Edit1, View1, Help1}) menu->menuAction()->setEnabled(false);
    for (QToolButton* button : {SpeedButton6, ExtractBtn, DeleteBtn}) button->setEnabled(false);
    return;
  }
  for (QMenu* menu : {File1, Edit1, View1, Help1}) menu->menuAction()->setEnabled(true);
  SpeedButton6->setEnabled(true);
  const bool files = NodeHasFiles();
  const bool chosen = files && ListView1->SelCount() > 0;
  ExtractBtn->setEnabled(chosen);
  DeleteBtn->setEnabled(chosen);
  InvertSelection1->setEnabled(files);
  SelectAll1->setEnabled(files);
  // Menu and popup items are set here too, so keyboard shortcuts follow the selection without a
  // menu being opened.
  File1Click();
  PopupMenu1Popup();
}

void TAFMainForm::ListView1Change() {
  UpdateCommands();
  UpdateStatus();
}

void TAFMainForm::File1Click() {
  const bool files = NodeHasFiles();
  const bool chosen = files && ListView1->SelCount() > 0;
  // Single-item commands need a selection in a node with files; Delete All needs only the files.
  for (QAction* item : {Extract1, Delete1, Open1}) item->setEnabled(chosen);
  DeleteAll1->setEnabled(files);
}

void TAFMainForm::PopupMenu1Popup() {
  const bool files = NodeHasFiles();
  const bool chosen = files && ListView1->SelCount() > 0;
  // In the popup, Invert Selection needs a selection, while Edit's Invert Selection needs only
  // files.
  for (QAction* item : {Open2, Extract2, Delete2, InvertSelection2}) item->setEnabled(chosen);
  for (QAction* item : {DeleteAll2, SelectAll2}) item->setEnabled(files);
}

// Brings the check marks back in line with the list's actual view style.
void TAFMainForm::View1Click() {
  switch (ListView1->ViewStyle()) {
    case TExtListView::vsIcon: LargeIcons1->setChecked(true); break;
    case TExtListView::vsSmallIcon: SmallIcons1->setChecked(true); break;
    case TExtListView::vsList: List1->setChecked(true); break;
    case TExtListView::vsReport: Details1->setChecked(true); break;
  }
}

// ---------------------------------------------------------------- commands

void TAFMainForm::ListView1DblClick() {
  const std::vector<int> selected = ListView1->SelectedRows();
  if (selected.empty()) return;
  // Only the first selected row decides what happens. On a file row, Open1Click then opens every
  // selected file; on a node row, the view moves to that node.
  const RowRef& row = rows_[static_cast<std::size_t>(selected.front())];
  if (row.item) {
    Open1Click();
  } else if (row.list) {
    SelectNode(row.list->Node());
  }
}

void TAFMainForm::SelectAll1Click() {
  // The list takes focus first, so UpdateStatus counts the selection instead of showing the plain
  // object count.
  ListView1->FocusList();
  for (int row = 0; row < ListView1->Count(); ++row) ListView1->SetSelected(row, true);
}

void TAFMainForm::InvertSelection1Click() {
  ListView1->FocusList();
  for (int row = 0; row < ListView1->Count(); ++row)
    ListView1->SetSelected(row, !ListView1->Selected(row));
}

void TAFMainForm::SetViewStyle(int style) {
  ListView1->SetViewStyle(static_cast<TExtListView::TViewStyle>(style));
  View1Click();
  // A rebuild is needed because the details view sets its columns only inside RefreshList.
  RefreshList(SelectedNode());
}

void TAFMainForm::SpeedButton5Click() { SetViewStyle(TExtListView::vsIcon); }
void TAFMainForm::SpeedButton2Click() { SetViewStyle(TExtListView::vsSmallIcon); }
void TAFMainForm::SpeedButton3Click() { SetViewStyle(TExtListView::vsList); }
void TAFMainForm::SpeedButton4Click() { SetViewStyle(TExtListView::vsReport); }

void TAFMainForm::Refresh1Click() { RefreshList(SelectedNode()); }

void TAFMainForm::Toolbar1Click() {
  ToolbarVisible = !ToolbarVisible;
  TopPanel->setVisible(ToolbarVisible);
  Toolbar1->setChecked(ToolbarVisible);
}

void TAFMainForm::Statusline1Click() {
  StatusVisible = !StatusVisible;
  StatusBar1->setVisible(StatusVisible);
  Statusline1->setChecked(StatusVisible);
}

// Goes through closeEvent, so a busy window refuses to close.
void TAFMainForm::Exit1Click() { close(); }

void TAFMainForm::SpeedButton6Click() {
  if (ArchiveInUse()) return;
  FolderRequest request;
  request.prompt = "Select extraction destination";
  request.initialDir = DestEdit->text().toStdString();
  // A cancelled pick leaves the destination as it was.
  const std::optional<std::string> chosen = dialogService().pickFolder(request);
  if (chosen) DestEdit->setText(QString::fromStdString(*chosen));
}

void TAFMainForm::HelpTopics1Click() { HelpContents(); }

void TAFMainForm::About1Click() {
  messageDlg("Attached File Explorer\r\n\r\nOvrikQWK offline mail reader", MsgKind::Information,
             MsgButtons::Ok, "About Attached File Explorer");
}

// ---------------------------------------------------------------- splitter

void TAFMainForm::LayoutCenter() {
  const int width = CenterPanel->width();
  const int height = CenterPanel->height();
  // Example: a centre width of 400 and a tree of 169 give a list 227 wide starting at x 173, with
  // the 4-pixel gap between them. The width is clamped at 0.
  listWidth_ = std::max(width - treeWidth_ - kPanelGap, 0);
  Panel1->setGeometry(0, 0, width, kHeaderHeight);
  // Each header is one pixel narrower than its panel, which leaves a visible seam.
  TreeHdr->setGeometry(0, 0, std::max(treeWidth_ - 1, 0), kHeaderHeight);
  ListHdr->setGeometry(width - listWidth_, 0, std::max(listWidth_ - 1, 0), kHeaderHeight);
  TreePanel->setGeometry(0, kHeaderHeight, treeWidth_, std::max(height - kHeaderHeight, 0));
  ListPanel->setGeometry(width - listWidth_, kHeaderHeight, listWidth_,
                         std::max(height - kHeaderHeight, 0));
}

void TAFMainForm::CenterPanelMouseDown(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Dragging = true;
  // The bar starts just inside the gap, at the tree's right edge plus 1.
  SplitterBar->setGeometry(treeWidth_ + 1, 0, kSplitterWidth, CenterPanel->height());
  SplitterBar->raise();
  SplitterBar->show();
}

void TAFMainForm::CenterPanelMouseMove(QMouseEvent* event) {
  if (!Dragging) return;
  // The bar stays between 2 pixels inside the tree's left edge and 2 pixels inside the list's
  // right edge.
  const int lowest = TreePanel->x() + 2;
  const int highest = ListPanel->x() + ListPanel->width() - 2;
  const int left = std::clamp(static_cast<int>(event->position().x()), lowest, highest);
  SplitterBar->setGeometry(left, 0, kSplitterWidth, CenterPanel->height());
  // Painted at once, so the bar follows the mouse even while events pile up.
  SplitterBar->repaint();
}

void TAFMainForm::CenterPanelMouseUp(QMouseEvent*) {
  if (!Dragging) return;
  Dragging = false;
  SplitterBar->hide();
  // The tree width is the bar position less 1, the reverse of the +1 at mouse-down. Releasing at x
  // 250 gives a tree 249 wide and a list starting at 253.
  treeWidth_ = std::max(SplitterBar->x() - 1, 0);
  LayoutCenter();
}

void TAFMainForm::CenterPanelResize() { LayoutCenter(); }

// ---------------------------------------------------------------- library state

namespace {

// A form counts only while the pointer is alive and the flag is set; after FormClose the form is
// treated as gone although it still exists.
TAFMainForm* OpenForm() { return ExplorerForm && ExplorerValid ? ExplorerForm.data() : nullptr; }

// The host's window, only when it is a live widget of this application.
QWidget* HostWidget(void* handle) {
  // The host's handle is compared with every live widget and never dereferenced directly. The
  // match's top-level window is returned.
  if (!handle) return nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (widget == handle) return widget->window();
  return nullptr;
}

}  // namespace

void CreateAFExplorer(void* hostWindow, const std::string& bbsName, const std::string& packetPath) {
  // A window still open is closed first; one that is busy stays the current
  // window and nothing is created.
  if (TAFMainForm* open = OpenForm(); open && !open->close()) return;
  AdoptHostServices();
  // Made without a parent; the transient parent below only keeps it above the host window.
  auto* form = new TAFMainForm;
  ExplorerForm = form;
  ExplorerValid = 1;
  if (QWidget* host = HostWidget(hostWindow)) {
    // winId makes both native windows exist, so windowHandle is not null when the transient parent
    // is set.
    form->winId();
    host->winId();
    form->windowHandle()->setTransientParent(host->windowHandle());
  }
  // Set after construction, so every later listing and archive command works on this packet.
  form->Zipper.ZipFileName = packetPath;
  // The work folder is used by Open for its copies and cleared by FormDestroy.
  form->WorkDir = AppPaths::workDir();
  form->setWindowTitle("Exploring - " + QString::fromStdString(packetPath));
  // Replaces the " BBS Name" placeholder that FormCreate put there.
  form->TreeHdr->setText(FromCp437(bbsName));
  form->show();
}

void DestroyAFExplorer() {
  // Does nothing when no window is open; a busy window refuses the close.
  if (TAFMainForm* form = OpenForm()) form->close();
}

uint8_t IsAFExplorerValid() { return ExplorerValid; }

void AFExplorerAddDownload(const std::string& fileName) {
  // These entry points do nothing when no explorer window is open.
  if (TAFMainForm* form = OpenForm()) form->AddDownload(fileName);
}

void AFExplorerAddAttachedFile(const std::string& msgNumber, const std::string& conference,
                               const std::string& fileName, const std::string& from,
                               const std::string& subject) {
  if (TAFMainForm* form = OpenForm())
    form->AddAttachedFile(msgNumber, conference, fileName, from, subject);
}

void AFExplorerSelect(const std::string& nodeName) {
  if (TAFMainForm* form = OpenForm()) form->SelectNodeByName(nodeName);
}

void AFExplorerShow() {
  TAFMainForm* form = OpenForm();
  if (!form) return;
  // A minimised window is restored before it is raised, or it would stay an icon.
  if (form->isMinimized()) form->showNormal();
  form->show();
  form->raise();
  form->activateWindow();
}

}  // namespace ov
