// Part of TMsgDisplayForm (Msgview.h): the viewer's commands. Most hand over
// to the main window through ViewerHost; the viewer itself copies and
// selects, wraps words, finds, goes to a line, prints and saves the message
// on show, opens links and starts a message to an address in the text.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>

#include "message/FindDialogs.h"
#include "message/Gotodlg.h"
#include "message/Links.h"
#include "message/MessageExport.h"
#include "message/Msgview.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"

namespace ov {

// Reports a search that found nothing, quoting the search string the memo holds.
void TMsgDisplayForm::Memo1TaskFail(QObject*, const tMemoStatusRec&) {
  messageDlg("The search string \"" + Memo1->FindStr().toStdString() + "\" not found.",
             MsgKind::Information, MsgButtons::Ok);
}

// Search errors stay silent in the viewer.
void TMsgDisplayForm::Memo1TaskError(QObject*, const tMemoStatusRec&) {}

void TMsgDisplayForm::showPopup(QWidget* owner, const QPoint& at) {
  UpdateMenus();
  ViewPopUp->popup(owner->mapToGlobal(at));
}

// Runs before the popup and on each mouse press, so Copy is enabled only with a selection and Next
// and Previous follow what the host can step to.
void TMsgDisplayForm::UpdateMenus() {
  host_.updateMenuItems();
  Copy1->setEnabled(Memo1->textCursor().hasSelection());
  Next1->setEnabled(host_.canStepMessage(true));
  Prev1->setEnabled(host_.canStepMessage(false));
}

void TMsgDisplayForm::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  UpdateMenus();
}

void TMsgDisplayForm::Next1Click() { host_.nextMessage(); }
void TMsgDisplayForm::Prev1Click() { host_.previousMessage(); }
void TMsgDisplayForm::Reply1Click() { host_.replyToMessage(); }
void TMsgDisplayForm::New1Click() { host_.newMessage(); }
void TMsgDisplayForm::Print1Click() { host_.printMessage(); }
void TMsgDisplayForm::Search1Click() { host_.searchMessages(); }
void TMsgDisplayForm::OpenPacket1Click() { host_.openPacket(); }
void TMsgDisplayForm::ClosePacket1Click() { host_.closePacket(); }
void TMsgDisplayForm::ExitMailreader1Click() { host_.exitReader(); }

// Inside an MDI area the viewer's parent is a QMdiSubWindow, so the frame is closed to remove the
// window; otherwise the viewer closes itself.
void TMsgDisplayForm::Close1Click() {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->close();
  else
    close();
}

// Unlike Copy2Click, this also has the host refresh its menu items after the copy.
void TMsgDisplayForm::Copy1Click() {
  Memo1->copy();
  host_.updateMenuItems();
}

void TMsgDisplayForm::Copy2Click() { Memo1->copy(); }
void TMsgDisplayForm::Selectall1Click() { Memo1->selectAll(); }
void TMsgDisplayForm::SelectAll2Click() { Memo1->selectAll(); }

void TMsgDisplayForm::Wordwrap1Click() {
  // Toggles the mode, turning wrap on when the memo is unwrapped and off otherwise, and stores the
  // choice in the packet state's settings.
  const bool wrap = Memo1->lineWrapMode() == QPlainTextEdit::NoWrap;
  applyWordWrap(wrap);
  packetState().Settings.ViewerWordWrap = wrap;
}

void TMsgDisplayForm::Memo1Change() {
  // Reapplies the wrap mode as it stands, so the changed text is laid out again with the same
  // setting.
  applyWordWrap(Memo1->lineWrapMode() != QPlainTextEdit::NoWrap);
  update();
}

// --- keys

bool TMsgDisplayForm::NavigationKey(QKeyEvent* key) {
  // Both the memo's key handler and the form's own use this, so Left and Right step through
  // messages (with Alt, conferences) wherever the focus is; Alt+Print is passed on.
  const bool alt = key->modifiers().testFlag(Qt::AltModifier);
  switch (key->key()) {
    case Qt::Key_Left:
      alt ? host_.previousConference() : host_.previousMessage();
      return true;
    case Qt::Key_Right:
      alt ? host_.nextConference() : host_.nextMessage();
      return true;
    case Qt::Key_Print:
      if (alt) return false;
      host_.printMessage();
      return true;
    default:
      return false;
  }
}

bool TMsgDisplayForm::Memo1KeyDown(QKeyEvent* key) {
  if (NavigationKey(key)) return true;
  // No other Alt combination does anything here.
  if (key->modifiers().testFlag(Qt::AltModifier)) return false;
  switch (key->key()) {
    case Qt::Key_Escape:
      Close1Click();
      return true;
    case Qt::Key_Space: {
      // At the end of the text Space moves to the next message; before that it pages down.
      if (Memo1->Eof()) {
        host_.nextMessage();
        return true;
      }
      // A synthetic PageDown sent to the memo lets the memo's own scrolling do the paging.
      QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QCoreApplication::sendEvent(Memo1, &pageDown);
      return true;
    }
    case Qt::Key_Delete:
      host_.deleteMessage();
      return true;
    default:
      return false;
  }
}

void TMsgDisplayForm::keyPressEvent(QKeyEvent* event) {
  // Navigation keys are handled here before the base class sees them; all other keys go on
  // unchanged.
  if (NavigationKey(event)) return;
  QWidget::keyPressEvent(event);
}

// --- find and go to line

// Built at its first use: most viewers never search, and a viewer opens
// faster without it.
void TMsgDisplayForm::ViewerFind() {
  if (!FindDialog1) {
    FindDialog1 = new TFindDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    FindDialog1->OnFind = [this] { FindDialog1Find(); };
  }
  Memo1->setSearchMode(smFind);
  FindDialog1->setFindText(Memo1->FindStr());
  // Cancelling the dialog asks the memo to stop its search task.
  if (!FindDialog1->Execute()) Memo1->setCancelTask(true);
}

void TMsgDisplayForm::FindDialog1Find() {
  // Brings the viewer's window to the front, then copies the dialog's search settings into the
  // memo before searching.
  window()->raise();
  TakeSearchFrom(*FindDialog1, *Memo1);
  Memo1->SearchText();
}

// Repeats the search with the settings the memo already holds.
void TMsgDisplayForm::ViewerFindNext() { Memo1->SearchText(); }

void TMsgDisplayForm::CloseViewerFind() {
  if (FindDialog1) FindDialog1->CloseDialog();
}

void TMsgDisplayForm::ViewerGotoLine() { GotoLineWithDialog(*Memo1, this); }

// --- print and save

void TMsgDisplayForm::PrintMsg() {
  // Printing and saving both use the heading of the message on show together with the viewer's
  // text lines.
  PrintMessageWithDialog(HeadingOfShownMessage(packetState()), TextLines(), this);
}

void TMsgDisplayForm::SaveMsg() {
  SaveMessageToFile(HeadingOfShownMessage(packetState()), TextLines());
}

// --- links and mail-to

void TMsgDisplayForm::Memo1DblClick() {
  // CurrY counts lines from 1 while block numbers start at 0; the line is cut to kShortStringMax
  // characters before a link is looked for.
  const QString line = Memo1->document()
                           ->findBlockByNumber(Memo1->CurrY() - 1)
                           .text()
                           .left(static_cast<int>(kShortStringMax));
  const QString link = LinkInLine(line);
  if (!link.isEmpty()) {
    OpenUrl(link);
    return;
  }
  // A link in the clicked line takes precedence; only when there is none is the selected text
  // tried as a mail address.
  const QString selected = Memo1->textCursor().selectedText();
  if (LooksLikeMailAddress(selected)) MailToAddress(selected);
}

void TMsgDisplayForm::OpenUrl(const QString& link) {
  const QString trimmed = TrimLink(link);
  // Only a web or ftp address goes to the desktop; nothing else is started.
  if (!IsOpenableLink(trimmed) || !shellService().openUrl(trimmed.toStdString()))
    showError("Could not execute associated program with " + trimmed.toStdString());
}

void TMsgDisplayForm::MailToAddress(const QString& address) {
  const QString trimmed = TrimMailAddress(address);
  // The find dialog is closed before the host starts the new message.
  CloseViewerFind();
  host_.mailToAddress(trimmed);
}

}  // namespace ov
