// Part of TMainForm (MainWindow.h): the text search "Grep" with its Search
// conference; find, find next, replace and go to line, handed to the editor
// or the viewer when it is the active child (nothing happens otherwise);
// and the door commands: adding and dropping conferences, and the keywords,
// filters and twits of a QWKE door.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "packet/ControlMessages.h"
#include "packet/PacketState.h"
#include "packet/TextSearch.h"
#include "platform/BusyCursor.h"
#include "platform/Progress.h"
#include "reader/ConferenceDialog.h"
#include "reader/DoorOptionsDialog.h"
#include "reader/MainWindow.h"
#include "reader/SearchProgressWindow.h"
#include "reader/SearchTextDialog.h"

namespace ov {

// The active child's kind picks the target; a child of that kind that cannot be found makes the
// command do nothing.
void TMainForm::Find1Click() {
  if (ActiveChildKind() == ActiveChild::Editor) {
    if (EditorWindow* editor = Editor()) editor->EditorFind();
  } else if (ActiveChildKind() == ActiveChild::Viewer) {
    if (ViewerWindow* viewer = Viewer()) viewer->ViewerFind();
  }
}

void TMainForm::FindNext1Click() {
  if (ActiveChildKind() == ActiveChild::Editor) {
    if (EditorWindow* editor = Editor()) editor->EditorFindNext();
  } else if (ActiveChildKind() == ActiveChild::Viewer) {
    if (ViewerWindow* viewer = Viewer()) viewer->ViewerFindNext();
  }
}

// Only the editor replaces; with the viewer active, nothing happens.
void TMainForm::Replace1Click() {
  if (ActiveChildKind() != ActiveChild::Editor) return;
  if (EditorWindow* editor = Editor()) editor->EditorReplace();
}

void TMainForm::Gotoline1Click() {
  if (ActiveChildKind() == ActiveChild::Editor) {
    if (EditorWindow* editor = Editor()) editor->EditorGotoLine();
  } else if (ActiveChildKind() == ActiveChild::Viewer) {
    if (ViewerWindow* viewer = Viewer()) viewer->ViewerGotoLine();
  }
}

void TMainForm::Search1Click() {
  PacketState& s = packetState();
  if (OperationRunning() || !s.Packet.PacketOpen) return;
  const std::optional<std::string> text = AskSearchText(this);
  // Both a cancelled dialog and an empty text end the command before any state changes.
  if (!text || text->empty()) return;

  // The busy cursor and the operation scope last to the end of the method, through the list
  // updates.
  BusyCursor busy;
  OperationScope operation(operation_);
  UpdateMenuItems();
  // Minimized and maximized child windows are restored to normal size before the search runs.
  for (QMdiSubWindow* sub : MdiArea()->subWindowList())
    if (sub->isMinimized() || sub->isMaximized()) sub->showNormal();
  SearchOutcome outcome;
  {
    // The search window lives only for this block, so the previous progress view is back before
    // the lists are updated.
    TGlassForm glass(this);
    glass.setPrompt(SearchProgressText(*text));
    glass.setTotalPercent(0);
    glass.showProgress();
    outcome =
        SearchMessages(*text, s.Packet, s.Position, s.Settings.WorkDir, [&glass](int percent) {
          glass.setTotalPercent(percent);
          letPendingEventsRun();
          return !glass.cancelRequested();
        });
    glass.hideProgress();
  }

  // The lists reload only when the search changed them.
  if (outcome.listsChanged) {
    if (ConfListWindow* list = ConfList()) {
      list->UpdateVeiw();
      // The row is one less than the current conference: conference 3 selects row 2.
      list->SelectConference(s.Position.CurrentConference - 1);
    }
    if (MsgListWindow* list = MsgList()) list->ReloadMessages();
  }
  if (outcome.end == SearchEnd::NotFound) ReportNoHits(*text);
  if (outcome.hits > 0) Openconf1Click();
  // The viewer, when one exists, moves on whatever the outcome.
  if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
  repaint();
}

void TMainForm::Addconference1Click() {
  TAreaForm form(this);
  // A dialog that is not accepted adds nothing.
  if (form.exec() != QDialog::Accepted) return;
  AddConference(form.choice(), packetState().Packet);
  UpdateMenuItems();
}

void TMainForm::Removeconference1Click() {
  PacketState& s = packetState();
  DropConference(s.Packet, s.Position);
  UpdateMenuItems();
}

void TMainForm::OLMSdooroptions1Click() {
  // The dialog's result is not used here.
  TOLMSSetup dialog(this);
  dialog.exec();
}

}  // namespace ov
