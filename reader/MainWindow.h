#pragma once
// The reader's frame: a main window with a multiple-document area holding
// the conference list, the message list, the viewer, the editor and the
// new-files window, with its menus, tool bar and status line. MainWindow.cpp
// builds the frame; each group of its commands lives in a unit of its own
// beside it, named in the sections below. New commands go into the unit of
// their group, not into MainWindow.cpp.
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <array>
#include <deque>
#include <map>
#include <string>

#include "message/EditorHost.h"
#include "message/ViewerHost.h"
#include "packet/Settings.h"
#include "reader/ChildWindows.h"
#include "reader/CommandSupport.h"
#include "reader/ExplorerLibrary.h"
#include "reader/MenuRules.h"
#include "reader/Navigation.h"
#include "reader/ReaderHooks.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace ov {

class TDropFile;
class TResolutionFix;
struct PacketState;
struct WorkDirRescue;

inline constexpr const char* kHelpFileName = "OVQWK32.HLP";
inline constexpr const char* kCurrentValue = "Current";  // under kPacketKey
inline constexpr const char* kWorkDirExistsText =
    "Temp mail work directory already exists\rAttempting to recover from abnormal program\rerror.";
inline constexpr const char* kCloseAndOpenText = "Close current mail packet and open another";
inline constexpr const char* kCloseAndOpenDroppedText =
    "Close current mail packet and open another...";
inline constexpr const char* kClosePacketText = "Close current mail packet";
inline constexpr int kOptionsHelpContext = 8051;

// The message shown when a handed-over file does not exist.
std::string HandOverMissingText(const std::string& name);
// The name a drop or the program's arguments stand for: the first entry
// when it names a file, else all entries joined by single blanks (a long
// name with blanks split by the shell). Empty when no such file exists.
std::string DroppedPacketName(const QStringList& files);

class TMainForm : public QMainWindow, public ViewerHost, public EditorHost {
  Q_OBJECT

 public:
  // arguments: the program's own, without the program name; they reach
  // DropFile1DropFile on the first activation.
  explicit TMainForm(ReaderHooks hooks, QStringList arguments = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Runs the command unless an operation is in progress: every road into a
  // command (menu, shortcut, button, child window, key) passes here, and the
  // commands that start an operation refuse at their own entry as well.
  void RunGuarded(const std::function<void()>& command);
  bool OperationRunning() const;
  // The control of that object name (a QMenu, QAction or QToolButton).
  QObject* Control(MenuItem item) const;
  QMdiArea* MdiArea() const { return MdiArea_; }
  // The explorer library, loaded once at start-up.
  ExplorerLibrary& Explorer() { return explorer_; }
  // Opens the packets that wait (OpenQueue.cpp), if the reader is free.
  void RunPendingOpens();

  // --- child windows and the Window menu (ChildWindowCommands.cpp)
  // Adds the form as a child window, sets its open flag, and clears it (and
  // updates the menus) when the window closes. The form implements the
  // interface of its kind (ChildWindows.h).
  // A valid design size sizes the form's frame to hold it before the area
  // places it; the frame is kept inside the area.
  QMdiSubWindow* AddChildWindow(QWidget* form, ChildKind kind, QSize designSize = {});
  // A child window tells the main window it is closing: its open flag is
  // cleared at once. The main window alone writes the child-window flags.
  void ChildClosed(ChildKind kind);
  // The viewer shows the current message again when it is next activated
  // (the editor changed it).
  void RequestViewerReload() override;
  ActiveChild ActiveChildKind() const;
  int ChildCount() const;
  QWidget* ChildForm(ChildKind kind) const;
  // Restores the child window of that kind when minimised and brings it to
  // the front as the active child.
  void ShowChild(ChildKind kind);
  ConfListWindow* ConfList() const;
  MsgListWindow* MsgList() const;
  ViewerWindow* Viewer() const;
  EditorWindow* Editor() const;
  void WindowCascadeItemClick();
  void WindowTileItemClick();
  void WindowArrangeItemClick();
  void WindowMinimizeItemClick();
  void CloseAll1Click();
  // Closes every child window, last one first; false when one stays open.
  bool CloseAllChildren();

  // --- menus, tool bar and status line (MenusAndStatusLine.cpp)
  // The menus and tool buttons follow the packet state and the child
  // windows: cheap to call after every change, they are worked out and
  // shown once per turn of the event loop.
  void UpdateMenuItems();
  // The state the menus have now (worked out at once when stale).
  const MenuState& CurrentMenuState() const;
  // The paperclip button and the Extract menu item, set by the viewer.
  void EnablePaperclip(bool enabled);
  // The information panels, from the packet state and the active child.
  void UpdateStatusLine();
  // The first box of the status line turns red while the viewer shows a
  // message cut at its display limit.
  void setInfoPanelAlert(bool alert) override;
  void setStatusText(const QString& text) override;
  void ShowAppHint(const QString& hint);
  void AppIdle();
  QLabel* StatusLine() const { return StatusLine_; }
  QLabel* InfoPanel(int number) const;  // 1 to 3
  void Toolbar1Click();
  void Statusbar1Click();
  void Setup1Click();
  void MainPopUpPopup();

  // --- start-up (StartUp.cpp)
  void FormActivate();

  // --- packets named from outside (OpenQueue.cpp)
  // The hand-over of a later instance: takes the packet named in "Current"
  // (the value is emptied once taken). With none named the reader only
  // comes to the front; a named packet opens now, or when the operation in
  // progress or the modal dialog ends.
  void HandOverArrived();
  // Opens the packet handed over, closing the open one on request.
  void WMOpenPacket(const std::string& name);
  // Reads DropFile1's list, at once or when the reader is free again.
  void DropFile1DropFile();
  // True while a hand-over or drop waits for the reader to be free.
  bool OpenPending() const { return !pending_.empty(); }

  // --- packet commands (PacketCommands.cpp)
  void FileOpenItemClick();
  void OpenRepliesClick();
  void NewRepliesClick();
  void CloseMailPacket1Click();
  void openPacket() override;
  void closePacket() override;

  // --- navigation (NavigationCommands.cpp)
  void PrevConfButtonClick();
  void NextConfButtonClick();
  void PrevMsgButtonClick();
  void NextMsgButtonClick();
  void StepMessage(bool forward);
  void nextMessage() override;
  void previousMessage() override;
  void nextConference() override;
  void previousConference() override;

  // --- conference list, message list, viewer and message commands
  // (MessageCommands.cpp)
  void OpenConfList1Click();
  void CloseConfList1Click();
  void Openconf1Click();
  void CloseConf1Click();
  void OpenMsg1Click();
  void CloseMsg1Click();
  // Writing: the compose dialog, then the editor, one message at a time.
  void New1Click();
  void Reply1Click();
  // Editing the reply shown in the Replies conference.
  void CheckEditing();
  // Delete: kills or restores the reply shown; in the editor, Cancel.
  void CancelBtnClick();
  void SendButtonClick();
  void ReportBugClick();
  void mailToAddress(const QString& address) override;
  bool canStepMessage(bool forward) const override;
  void replyToMessage() override;
  void newMessage() override;
  void printMessage() override;
  void deleteMessage() override;
  void searchMessages() override;
  void updateMenuItems() override { UpdateMenuItems(); }
  void setPaperclipEnabled(bool enabled) override { EnablePaperclip(enabled); }
  void viewerClosed() override;
  void viewerReloaded() override;
  // The tagline manager.
  void AddTagline1Click();

  // --- the message editor (EditorCommands.cpp)
  // Adds the editor of the composition just accepted (the default
  // OpenEditor hook), or brings the open one forward.
  void OpenEditorWindow();
  void editorClosed() override;
  // The editor's post as one operation.
  bool RunAsOperation(const std::function<void()>& work) override;

  // --- text search, the Search menu's commands on the active editor or
  // viewer, and door commands (SearchAndDoorCommands.cpp)
  void Search1Click();
  void Find1Click();
  void FindNext1Click();
  void Replace1Click();
  void Gotoline1Click();
  void Addconference1Click();
  void Removeconference1Click();
  void OLMSdooroptions1Click();

  // --- dialogs and windows of their own (DialogCommands.cpp)
  // The options dialog; after Ok the open windows take the new settings.
  void Options1Click();
  // Brings the open viewer and editor in line with the settings in force.
  void ApplySettingsToWindows();
  void NewFiles1Click();
  void BoardStatistics1Click();
  void Print1Click();
  void PrinterSetup1Click();
  void SaveMsgClick();
  void Contents1Click();
  void HelponHelp1Click();
  void HelpAboutItemClick();

  // --- attached files, decoding and the explorer window
  // (AttachmentCommands.cpp)
  void Extract1Click();
  void UUdecode1Click();
  void UudecodeMessage(const std::string& folder);
  void Mime1Click();
  void AttachedManager1Click();
  void paperclipClick();
  // After a packet opened: the explorer shows the downloads it brought.
  void SelectDownloads();
  bool ExplorerIsValid();
  // Closes the explorer window when it is open.
  void DestroyExplorer();

  // --- ending the reader (ClosingCommands.cpp)
  void FileExitItemClick();
  void exitReader() override;
  // FormCloseQuery: false while an operation runs or while the editor
  // refuses to close.
  bool FormCloseQuery();
  // FormClose: the explorer, the packet, the work folder, the terminal
  // program. False when the packet's replies could not be packed and the
  // user chose to stay.
  bool FormClose();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct PendingOpen {
    bool handOver = false;
    QStringList files;  // a hand-over: the one packet it named
  };
  enum class OpenRoad { HandOver, Drop };

  // MainWindow.cpp
  void BuildFrame();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void BuildPopup();
  QAction* AddItem(QMenu* menu, MenuItem item, const QString& caption, const QKeySequence& key,
                   int helpContext, void (TMainForm::*handler)());
  QToolButton* AddButton(MenuItem item, const QString& hint, int icon, bool grouped,
                         std::function<void()> run);
  void RunHook(const std::function<void()>& hook);
  void RegisterControl(MenuItem item, QObject* control);

  // MenusAndStatusLine.cpp
  MenuInputs CurrentMenuInputs() const;
  void RefreshMenus();
  void ApplyMenuState();
  static void ApplyItemState(QObject* control, const ItemState& state);

  // StartUp.cpp
  void PrepareForm();
  void FormCreate();
  bool PrepareWorkDir();
  void RecoverWorkDir();
  void LoadExplorer();
  void InitialiseState();
  void ApplyPlacement(const WindowPlacement& placement);
  WindowPlacement CurrentPlacement() const;
  void InstallEngineHooks();
  QSize DefaultFrameSize() const;
  void KeepOnScreen();

  // OpenQueue.cpp
  void QueueOpen(PendingOpen request);
  bool ReaderIsFree() const;
  void OpenNamedPacket(const std::string& name, OpenRoad road);
  void RaiseMainWindow();

  // PacketCommands.cpp
  // The engine's close as an operation of its own; true when the packet is
  // closed (false: it stays open with its replies).
  bool ClosePacketThroughEngine();
  // Asks the question, then closes the open packet; false when the answer is
  // No or the close failed (the packet and its replies stay as they were).
  bool CloseForAnotherPacket(const char* question);
  void OpenWithPacketDialog(bool replyPacket);
  void ShowOpenedPacket();
  void AfterPacketOpened();
  void AfterNewReplyPacket();

  // MessageCommands.cpp
  // While the editor is open: "Finnish editing current message first" and
  // the editor comes forward; true then.
  bool EditorStillOpen();
  // Reads the current message for a reply or an edit; false when there is none.
  bool ReadMessageInHand();

  // AttachmentCommands.cpp
  void InstallAttachmentCommands();
  void ExtractAttachedFile(const std::string& name);
  // ExtractAttachedEntry under the progress window.
  bool ExtractEntry(const std::string& name, const std::string& folder);

  // ChildWindowCommands.cpp
  QMdiSubWindow* SubWindowOf(ChildKind kind) const;
  // Closes the child window of that kind (if open); its flag is cleared.
  // False when the window refused to close.
  bool CloseChild(ChildKind kind);
  QMdiSubWindow* AddDesignSized(QWidget* form, ChildKind kind);
  void ReleaseCloseShortcut(QMdiSubWindow* sub);
  // Moves the child window (and shrinks it where it is larger) into the
  // visible part of the area.
  void KeepInsideArea(QMdiSubWindow* sub);
  void SubWindowActivated(QMdiSubWindow* sub);
  void ShowChildMenu(QMenu* menu);

  // MessageCommands.cpp
  void ToggleReplyKill();
  // The conference of a message to the reader's maker; false when there is
  // none (the user was told).
  bool ReportConference(std::string& conference);

  // ClosingCommands.cpp
  // Packs the replies left in the work folder into a reply packet.
  WorkDirRescue RescueWorkDir();
  void StartTerminalProgram();
  // The packet's replies when its close failed: stay open, or quit with
  // them saved in a rescue reply packet. True when the reader may end.
  bool QuitWithRescuedReplies();

  // NavigationCommands.cpp
  bool CanNavigate() const;
  NavPosition Position() const;
  void MoveTo(const NavPosition& position);
  int CountConferenceMessages(int conference) const;
  void ShowConferenceChange();
  void MarkShownMessageRead();

  QPointer<QMenu> childMenu_;  // the active child's menu in the menu bar
  ReaderHooks hooks_;
  ExplorerLibrary explorer_;
  OperationGuard operation_;
  // Set while the reader closes child windows itself (the close of a packet
  // closes the editor inside its operation).
  bool closingChildren_ = false;
  mutable MenuState menuState_;
  mutable bool menusStale_ = true;
  bool menuRefreshQueued_ = false;
  bool paperclipEnabled_ = false;
  // The state the menus will have before a packet is opened: each control
  // takes it when it is made, before it is in a menu or a bar, so that the
  // first update changes almost nothing that is shown.
  MenuState creationState_;
  std::array<QObject*, kMenuItemCount> controls_{};
  std::map<QMdiSubWindow*, ChildKind> children_;
  std::deque<PendingOpen> pending_;
  bool openRunning_ = false;
  bool activating_ = false;
  bool fittedWithDecorations_ = false;
  WindowPlacement placement_;
  bool workDirExisted_ = false;
  bool firstRun_ = false;
  QIcon paperclipIcon_;
  bool workDirReady_ = false;

  QMdiArea* MdiArea_ = nullptr;
  QToolBar* SpeedPanel = nullptr;
  QStatusBar* Panel1 = nullptr;
  QLabel* StatusLine_ = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* InfoPanel1 = nullptr;
  QLabel* InfoPanel2 = nullptr;
  QLabel* InfoPanel3 = nullptr;
  QWidget* Panel3 = nullptr;
  QToolButton* paperclip = nullptr;
  QMenu* MainPopUp = nullptr;
  TResolutionFix* ResolutionFix1 = nullptr;
  QTimer* idleTimer_ = nullptr;
  QTimer* pendingTimer_ = nullptr;
  TDropFile* DropFile1 = nullptr;
};

// The main window while it exists.
TMainForm* MainForm();

}  // namespace ov
