#pragma once
// TAFMainForm, the attached-file explorer window: a tree of the open mail
// packet (its downloads and, by conference and message, its attached files)
// and a list of the chosen node's children or files, from which the user
// extracts files into a destination folder, opens them, or deletes them from
// the packet. All archive work goes through the window's TXceedZip.
//
// Also the library-wide state behind the entry points: the current window
// (guarded, so a window that is gone is never touched) and whether it is
// open.
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/XcdZip32.h"
#include "explorer/AFObj.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QStatusBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ov {

class TExtListView;
class TGauge95;

// A size for the list and the status line: up to 1024 in bytes ("1024
// bytes"), then in k and meg with one decimal ("  1.5 k"); a text that is
// not a number comes back unchanged.
std::string FormatSize(const std::string& text);

// The folder inside the work folder that files to open are extracted into,
// apart from the reader's own work files.
inline constexpr const char* kOpenedFilesFolder = "opened";

class TAFMainForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8281;
  static constexpr int kStatusPanelWidth = 150;
  static constexpr int kHintPanelWidth = 600;

  explicit TAFMainForm(QWidget* parent = nullptr);
  ~TAFMainForm() override;

  // Operations of the entry points; texts are packet bytes.
  void AddAttachedFile(const std::string& msgNumber, const std::string& conference,
                       const std::string& fileName, const std::string& from,
                       const std::string& subject);
  void AddDownload(const std::string& fileName);
  void SelectNodeByName(const std::string& name);

  std::string WorkDir;  // the reader's work folder

  // Handlers, named as the window binds them.
  bool FormCloseQuery();
  void FormClose();
  void TreeView1Change(QTreeWidgetItem* node);
  void TreeView1Click() {}
  void TreeView1GetImageIndex(QTreeWidgetItem* node);
  void ListView1Change();
  void ListView1DblClick();
  void File1Click();
  void View1Click();
  void PopupMenu1Popup();
  void Open1Click();
  void ExtractBtnClick();
  void DeleteBtnClick();
  void DeleteAll1Click();
  void Exit1Click();
  void SpeedButton6Click();
  void SelectAll1Click();
  void InvertSelection1Click();
  void Toolbar1Click();
  void Statusline1Click();
  void SpeedButton5Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void Refresh1Click();
  void HelpTopics1Click();
  void About1Click();
  void CenterPanelMouseDown(QMouseEvent* event);
  void CenterPanelMouseMove(QMouseEvent* event);
  void CenterPanelMouseUp(QMouseEvent* event);
  void CenterPanelResize();
  void Timer1Timer();
  void ZipperListing(const TXcdFileStats& entry);
  void ZipperReplace(TXcdReplace& replace);
  void ZipperStatus(const TXcdFileStats& entry);
  void ZipperExtracting(const TXcdFileStats& entry);
  void ExplorerHint(const QString& hint);

  void RefreshList(QTreeWidgetItem* node);
  // The list rows the last listing of the packet looked at to give its
  // files their figures.
  int ListingRowVisits() const { return listingRowVisits_; }
  void UpdateStatus();
  void UpdateCommands();

  // Controls.
  QWidget* TopPanel = nullptr;
  QLineEdit* DestEdit = nullptr;
  QToolButton* SpeedButton6 = nullptr;  // Select Destination
  QToolButton* ExtractBtn = nullptr;
  QToolButton* DeleteBtn = nullptr;
  QToolButton* SpeedButton5 = nullptr;  // Large Icons
  QToolButton* SpeedButton2 = nullptr;  // Small Icons
  QToolButton* SpeedButton3 = nullptr;  // List
  QToolButton* SpeedButton4 = nullptr;  // Details
  QWidget* CenterPanel = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* TreeHdr = nullptr;
  QLabel* ListHdr = nullptr;
  QWidget* TreePanel = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QWidget* ListPanel = nullptr;
  TExtListView* ListView1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  TGauge95* Status = nullptr;
  QFrame* SplitterBar = nullptr;
  QTimer* Timer1 = nullptr;

  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Extract1 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* DeleteAll1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* SelectDestination1 = nullptr;
  QAction* SelectAll1 = nullptr;
  QAction* InvertSelection1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* Toolbar1 = nullptr;
  QAction* Statusline1 = nullptr;
  QAction* LargeIcons1 = nullptr;
  QAction* SmallIcons1 = nullptr;
  QAction* List1 = nullptr;
  QAction* Details1 = nullptr;
  QAction* Refresh1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* HelpTopics1 = nullptr;
  QAction* About1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Open2 = nullptr;
  QAction* Extract2 = nullptr;
  QAction* Delete2 = nullptr;
  QAction* DeleteAll2 = nullptr;
  QAction* SelectAll2 = nullptr;
  QAction* InvertSelection2 = nullptr;

  TXceedZip Zipper;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // What one archive command could not do, told in one box at its end.
  struct Failures {
    std::vector<std::string> refused;  // names that are not plain file names
    std::vector<std::string> lines;    // one per failed file
  };
  class ArchiveRun;
  // What a list row shows: a child node's list, or a file of the node.
  struct RowRef {
    TAttachlist* list = nullptr;
    TAttachItem* item = nullptr;
  };

  void FormCreate();
  void FormDestroy();
  void CreateControls();
  void CreateMenus();
  void CreatePopupMenu();
  void ConnectHandlers();
  void LayoutCenter();

  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, uint8_t kind);
  QTreeWidgetItem* FindChildNode(const QString& text, QTreeWidgetItem* parent) const;
  static TAttachlist* ListOf(const QTreeWidgetItem* node);
  QTreeWidgetItem* SelectedNode() const;
  bool NodeHasFiles() const;
  void SelectNode(QTreeWidgetItem* node);
  void SetColumnsFor(const TAttachlist* list);
  void AddNodeRow(QTreeWidgetItem* listed, QTreeWidgetItem* child);
  void IndexFileRows();
  void MarkDeletedRows();
  void RunPendingRefresh();
  int CountMessages(const QTreeWidgetItem* node, bool recursive) const;
  int CountFiles(const QTreeWidgetItem* node, bool recursive) const;
  void SetViewStyle(int style);
  void SetHint(bool hinting);
  void UpdateListHeader();

  bool ArchiveInUse() const { return busy_ || listing_; }
  std::vector<TAttachItem*> SelectedFileItems() const;
  std::vector<std::string> PlainNames(const std::vector<std::string>& names,
                                      Failures& failures) const;
  void ExtractFiles(const std::vector<std::string>& names, const std::string& folder,
                    Failures& failures);
  void OpenFiles(const std::vector<std::string>& names, const std::string& folder,
                 Failures& failures);
  void DeleteItems(bool all);
  std::optional<std::set<std::string>> ArchiveNames(Failures& failures);
  void PruneEmptyNodes(QTreeWidgetItem* node);
  void Report(const Failures& failures) const;

  std::unique_ptr<TAttachedFileList> AttachedFiles;
  QTreeWidgetItem* RootNode = nullptr;
  QTreeWidgetItem* DownloadsNode = nullptr;
  QTreeWidgetItem* AttachedNode = nullptr;
  std::vector<RowRef> rows_;  // one per list row
  // While the packet is listed: the file rows still without their entry.
  std::unordered_map<std::string, std::vector<int>> fileRowsByName_;
  bool busy_ = false;
  bool listing_ = false;
  std::set<std::string>* collectedNames_ = nullptr;  // set while ArchiveNames lists
  bool refreshPending_ = false;
  int listingRowVisits_ = 0;
  double SelectedTotal = 0;
  bool ToolbarVisible = true;
  bool StatusVisible = true;
  bool Dragging = false;
  int treeWidth_ = 0;
  int listWidth_ = 0;
  QString hint_;
  bool hinting_ = false;
};

// ------------------------------------------------------------ library state

// The current window: none before the first creation, and none again once
// the window is gone.
extern QPointer<TAFMainForm> ExplorerForm;
// 1 while the current window exists and is open.
extern uint8_t ExplorerValid;

// The life cycle behind the entry points (strings already copied).
void CreateAFExplorer(void* hostWindow, const std::string& bbsName, const std::string& packetPath);
void DestroyAFExplorer();
uint8_t IsAFExplorerValid();
void AFExplorerAddDownload(const std::string& fileName);
void AFExplorerAddAttachedFile(const std::string& msgNumber, const std::string& conference,
                               const std::string& fileName, const std::string& from,
                               const std::string& subject);
void AFExplorerSelect(const std::string& nodeName);
void AFExplorerShow();

}  // namespace ov
