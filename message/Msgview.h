#pragma once
// The message viewer: a child window of the main window (which puts it into
// its MDI area) showing the current message of the current conference, a
// header panel above the text. At most one exists; it frees itself when
// closed. The main window drives it through ReadNextMsg, MarkMessageRead and
// FormActivate; the viewer calls back through ViewerHost. Msgview.cpp builds
// the window and loads messages; its commands (popup, Edit menu, keys,
// find, go to line, print, save, links and mail-to) are in
// ViewerCommands.cpp.
#include <QStringList>
#include <QWidget>

#include <cstdint>

#include "message/HeaderPanel.h"
#include "message/Lmedit.h"
#include "message/MessageLoader.h"
#include "message/ViewerHost.h"

class QAction;
class QMenu;

namespace ov {

class TFindDialog;
class TResolutionFix;

class TMsgDisplayForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8111;

  explicit TMsgDisplayForm(ViewerHost& host, QWidget* parent = nullptr);
  ~TMsgDisplayForm() override;

  // Shows the current message (while messages.dat is open), then gives the
  // text the focus and has the main window update its menus.
  void ReadNextMsg();
  // Loads and shows the current message; an unchanged one is not reloaded,
  // except in the Replies conference.
  void SetCurrentMsg();
  // Writes the read mark of the message whose header is at block
  // BlockIndex + 1 (the caller passes the shown block - 1).
  bool MarkMessageRead(int32_t BlockIndex);
  // The main window calls this when the viewer becomes the active child: a
  // message changed by the editor is shown again.
  void FormActivate();
  void ShowViewerHeader();
  // Takes the viewer settings in force (font, colours, word wrap) after the
  // options changed them; the message on show stays.
  void ApplySettings();

  // The block of the message on show; 0 when none is shown.
  int32_t ShownBlock() const { return shownBlock_; }
  // The message on show is longer than the display limit.
  bool MessageCut() const { return messageCut_; }
  // How often an index file was read (paging stays within the loaded one).
  int IndexLoadCount() const { return loader_.indexes().loadCount(); }

  // The main window's commands on the viewer.
  void PrintMsg();
  void SaveMsg();
  void ViewerFind();
  void ViewerFindNext();
  void ViewerGotoLine();
  void CloseViewerFind();
  // The text as lines (paragraphs); none for an empty text.
  QStringList TextLines() const;

  // Double click in the text: a link on the clicked line is opened, else a
  // selected mail address gets a new message.
  void Memo1DblClick();
  void OpenUrl(const QString& link);
  void MailToAddress(const QString& address);
  // FormClick: the main window's menus, Copy and Next/Prev of the popup.
  void UpdateMenus();

  // Popup and Edit menu commands.
  void Next1Click();
  void Prev1Click();
  void Reply1Click();
  void New1Click();
  void Print1Click();
  void Search1Click();
  void OpenPacket1Click();
  void ClosePacket1Click();
  void ExitMailreader1Click();
  void Close1Click();
  void Copy1Click();
  void Copy2Click();
  void Selectall1Click();
  void SelectAll2Click();
  void Wordwrap1Click();

  // Components, named as the main window and the tests find them.
  // The header panel draws its captions and values itself; each keeps the
  // name of the label it stands for.
  HeaderPanel* Panel1 = nullptr;
  PanelText* Label1 = nullptr;
  PanelText* Label2 = nullptr;
  PanelText* Label3 = nullptr;
  PanelText* Label4 = nullptr;
  PanelText* Label5 = nullptr;
  PanelText* Label6 = nullptr;
  PanelText* Label7 = nullptr;
  PanelText* Label8 = nullptr;
  PanelText* DateTime = nullptr;
  PanelText* UpFrom = nullptr;
  PanelText* UpTo = nullptr;
  PanelText* Subject = nullptr;
  PanelText* MSGNum = nullptr;
  PanelText* ReferNum = nullptr;
  PanelText* Status = nullptr;
  PanelText* Conf = nullptr;
  PanelText* IDX = nullptr;
  PanelText* Label10 = nullptr;
  PanelText* Total = nullptr;
  TLmViewer* Memo1 = nullptr;
  QMenu* ViewPopUp = nullptr;
  TResolutionFix* ResolutionFix1 = nullptr;
  QAction* Next1 = nullptr;
  QAction* Prev1 = nullptr;
  QAction* Reply1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* New1 = nullptr;
  QAction* Selectall1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* OpenPacket1 = nullptr;
  QAction* ClosePacket1 = nullptr;
  QAction* ExitMailreader1 = nullptr;
  QAction* Search1 = nullptr;
  // The viewer's own Edit menu, for the main window's menu bar.
  QMenu* Edit1 = nullptr;
  QAction* Copy2 = nullptr;
  QAction* SelectAll2 = nullptr;
  QAction* Wordwrap1 = nullptr;
  TFindDialog* FindDialog1 = nullptr;  // built at the first find

 protected:
  void closeEvent(QCloseEvent* event) override;
  // FormKeyDown: keys that reach the form itself.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void createHeaderPanel();
  void createMemo();
  void createMenus();
  void FormCreate();
  void FormClose();
  void Memo1TaskFail(QObject* Sender, const tMemoStatusRec& Task);
  void Memo1TaskError(QObject* Sender, const tMemoStatusRec& Task);
  // Memo1KeyDown: true when the key was used up here.
  bool Memo1KeyDown(QKeyEvent* Key);
  void Memo1Change();
  void FindDialog1Find();
  // Alt+arrows, arrows and Print Screen: true when the key was one of them.
  bool NavigationKey(QKeyEvent* Key);

  void applyWordWrap(bool wrap);
  void applyTextColours(bool killed);
  void matchFormColour();
  void showMessageText(const MessageText& text);
  void clearHeaderPanel();
  void showPopup(QWidget* owner, const QPoint& at);

  ViewerHost& host_;
  MessageLoader loader_;
  int32_t shownBlock_ = 0;
  bool messageCut_ = false;
  bool shownKilled_ = false;  // the message on show is a deleted reply
};

}  // namespace ov
