// Part of TEditForm (Editwnd.h): the commands the main window sends to the
// editor, and the editor's link double click. Find and replace run the
// memo's search from the shared find and replace dialogs; go to line runs
// the go-to-line dialog; print and save put the message's heading (the
// message shown in the viewer) above the text being written.
#include <QStringList>
#include <QTextBlock>

#include "message/Editwnd.h"
#include "message/FindDialogs.h"
#include "message/Gotodlg.h"
#include "message/Links.h"
#include "message/MessageExport.h"
#include "packet/PacketState.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"

namespace ov {
namespace {

QStringList TextLines(const QPlainTextEdit& memo) {
  QStringList lines;
  lines.reserve(memo.blockCount());
  for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  return lines;
}

// Runs a task of the memo with its reports switched off, then puts them back.
template <typename Task>
void Unmonitored(TLmMemo& memo, Task task) {
  const tMonitorTasks monitored = memo.MonitorTask();
  memo.setMonitorTask(0);
  task();
  memo.setMonitorTask(monitored);
}

}  // namespace

void TEditForm::createDialogs() {
  FindDialog1 = new TFindDialog(this);
  FindDialog1->OnFind = [this] { FindDialog1Find(); };
  ReplaceDialog1 = new TReplaceDialog(this);
  ReplaceDialog1->OnFind = [this] { ReplaceDialog1Find(); };
  ReplaceDialog1->OnReplace = [this] { ReplaceDialog1Replace(); };
}

void TEditForm::closeDialogs() {
  ReplaceDialog1->CloseDialog();
  FindDialog1->CloseDialog();
}

// --- find and replace

void TEditForm::EditorFind() {
  ReplaceDialog1->CloseDialog();
  Memo1->setSearchMode(smFind);
  FindDialog1->setFindText(Memo1->FindStr());
  if (!FindDialog1->Execute()) Memo1->setCancelTask(true);
}

void TEditForm::FindDialog1Find() {
  window()->raise();
  TakeSearchFrom(*FindDialog1, *Memo1);
  Memo1->SearchText();
}

void TEditForm::EditorFindNext() { Memo1->DoFindNext(); }

void TEditForm::EditorReplace() {
  FindDialog1->CloseDialog();
  Memo1->setSearchMode(smReplace);
  ReplaceDialog1->setFindText(Memo1->FindStr());
  ReplaceDialog1->setReplaceText(Memo1->ReplaceStr());
  if (!ReplaceDialog1->Execute()) Memo1->setCancelTask(true);
}

// Find Next of the replace dialog only finds: nothing is replaced before the
// user presses Replace.
void TEditForm::ReplaceDialog1Find() {
  window()->raise();
  TakeSearchFrom(*ReplaceDialog1, *Memo1);
  Memo1->setSearchDirection(sdDown);
  Memo1->SearchText();
}

void TEditForm::ReplaceDialog1Replace() {
  TakeSearchFrom(*ReplaceDialog1, *Memo1);
  Memo1->setSearchDirection(sdDown);
  Memo1->setSearchMode(smReplace);
  Memo1->setReplaceStr(ReplaceDialog1->ReplaceText().left(static_cast<int>(kShortStringMax)));
  const QString replacement = Memo1->ReplaceStr();
  if (Memo1->textCursor().hasSelection() && !replacement.isEmpty())
    Memo1->textCursor().insertText(replacement);
  if (!ReplaceDialog1->Options().testFlag(frReplaceAll)) return;
  // Each replacement leaves the caret behind its new text and the search
  // never wraps around, so replacing "a" by "aa" ends at the end of the text.
  Unmonitored(*Memo1, [this] {
    while (Memo1->ReplaceText()) {
    }
  });
  UpdateMenus(true);
}

// --- go to line, print and save

void TEditForm::EditorGotoLine() { GotoLineWithDialog(*Memo1, this); }

void TEditForm::PrintMessageText() {
  PrintMessageWithDialog(HeadingOfShownMessage(packetState()), TextLines(*Memo1), this);
}


// --- links

// A double click on a line holding a web or ftp address opens it.
void TEditForm::Memo1DblClick(const QString& line) {
  const QString link = TrimLink(LinkInLine(line.left(static_cast<int>(kShortStringMax))));
  if (link.isEmpty()) return;
  // Only a web or ftp address goes to the desktop; nothing else is started.
  if (!IsOpenableLink(link) || !shellService().openUrl(link.toStdString()))
    showError("Could not execute associated program with " + link.toStdString());
}

}  // namespace ov
