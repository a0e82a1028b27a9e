#pragma once
// TEditForm, the message editor: a child window of the main window (which
// puts it into its MDI area) in which a reply, a new message or a change to
// a reply is written. A header panel shows the addressing, the memo holds
// the text (a reply starts with the quoted message), the Edit and Message
// menus edit, sign, insert files and post. Closing with changed text posts
// it (Post) or asks whether to (close box, Escape); Cancel drops it. A text
// that cannot be posted is never lost: the editor stays open with it. At most
// one exists; it frees itself when closed. The main window drives it through
// the public commands; the editor calls back through EditorHost.
#include <QKeySequence>
#include <QWidget>

#include <string>
#include <vector>

#include "message/EditorHost.h"
#include "message/HeaderPanel.h"
#include "message/Lmedit.h"
#include "packet/MessageBase.h"

class QAction;
class QMenu;
class QMenuBar;

namespace ov {

class TFindDialog;
class TReplaceDialog;
class TResolutionFix;

class TEditForm : public QWidget {
  Q_OBJECT

 public:
  // FormCreate: the header of the message, the panel, and the text (the
  // quote of a reply, the reply being changed) from the compose state.
  explicit TEditForm(EditorHost& host, QWidget* parent = nullptr);
  ~TEditForm() override;

  // --- what the main window asks
  bool Modified() const;
  int CurrX() const;
  int CurrY() const;
  bool WordWrap() const;
  QString FontName() const;
  void FormActivate();
  void EditorFind();
  void EditorFindNext();
  void EditorReplace();
  void EditorGotoLine();
  void PrintMessageText();
  // Send: the close that follows posts the text.
  void SetPostOnClose() { Posting = true; }
  // Font, colours and word wrap from the settings after the options dialog.
  void ApplySettings();

  // --- handlers of the menus, the popup, the memo and the dialogs
  void UpdateMenus(bool withMainWindow = false);
  void FormClick();
  void Memo1Change();
  void Memo1DblClick(const QString& line);
  void Memo1TaskFail(QObject* Sender, const tMemoStatusRec& Task);
  void Memo1TaskError(QObject* Sender, const tMemoStatusRec& Task);
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();
  void Delete1Click();
  void SellectAll1Click();
  void SelectAll1Click();
  void Undo1Click();
  void Undo2Click();
  void UpperCase1Click();
  void LowerCase1Click();
  void Wordwrap1Click();
  void Post1Click();
  void Cancel1Click();
  void Sign1Click();
  void ImporttextfileClick();
  void UUencode1Click();
  void InsertMimebase64Click();
  void FindDialog1Find();
  void ReplaceDialog1Find();
  void ReplaceDialog1Replace();

  // --- state, for the main window and the tests
  bool AutoSign() const { return AutoSign_; }
  // The text's paragraphs as the board gets them (code page 437).
  std::vector<std::string> PostedText() const;

  // Components, named as the main window and the tests find them.
  QMenuBar* MainMenu1 = nullptr;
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
  PanelText* ReferNum = nullptr;
  PanelText* Status = nullptr;
  PanelText* Conf = nullptr;
  PanelText* IDX = nullptr;
  TLmMemo* Memo1 = nullptr;
  TResolutionFix* ResolutionFix1 = nullptr;
  TFindDialog* FindDialog1 = nullptr;
  TReplaceDialog* ReplaceDialog1 = nullptr;
  // Edit menu
  QMenu* Edit1 = nullptr;
  QAction* Undo2 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* UpperCase1 = nullptr;
  QAction* LowerCase1 = nullptr;
  QAction* SellectAll1 = nullptr;  // "&Sellect All": the menu's own spelling
  QAction* Wordwrap1 = nullptr;
  // Message menu
  QMenu* Message1 = nullptr;
  QAction* Post1 = nullptr;
  QAction* Cancel1 = nullptr;
  QAction* Sign1 = nullptr;
  QAction* Importtextfile1 = nullptr;
  QMenu* Insertfile1 = nullptr;
  QAction* InsertUUencode1 = nullptr;
  QAction* InsertMimebase64 = nullptr;
  // The memo's popup
  QMenu* EditPopUp = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Cut2 = nullptr;
  QAction* Copy2 = nullptr;
  QAction* Paste2 = nullptr;
  QAction* Delete2 = nullptr;
  QAction* SelectAll1 = nullptr;
  QAction* Post2 = nullptr;
  QAction* Cancel2 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void createMenus();
  void createHeaderPanel();
  void createMemo();
  void createDialogs();
  void FormCreate();
  void fillPanel();
  void applyLook();
  void applyWordWrap(bool wrap);
  void placeText();
  void appendLines(const QStringList& lines);
  // The close rules: true when the window may close.
  bool FormClose();
  bool PostBeforeClose();
  bool PostReply();
  // Closes the find and replace dialogs.
  void closeDialogs();
  // Closes the window through its frame in the main window.
  void closeWindow();
  // An editor key the window handles itself (its menu keys, Ctrl+T and
  // Ctrl+Y swallowed, Escape); true when it was used.
  bool editorKey(const QKeyEvent& key, bool pressed);

  EditorHost& host_;
  bool Cancelled = false;
  bool Posting = false;
  bool DropQuoted = false;
  bool AutoSign_ = false;
  int32_t ReplyNumber = 0;
  QwkHeader ReplyHeader_{};
  std::string Initials_;
  bool closed_ = false;
  std::vector<std::pair<QAction*, QKeySequence>> menuKeys_;
};

}  // namespace ov
