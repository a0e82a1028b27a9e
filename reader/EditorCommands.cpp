// Part of TMainForm (MainWindow.h): the message editor as a child window.
// The main window adds the editor of the composition just accepted and is
// told when it closes; the Search menu, Print, Send and Cancel reach it
// through EditorWindow. The editor's post runs as one operation under the
// main window's busy guard.
#include <QMdiArea>
#include <QPlainTextEdit>

#include "message/Editwnd.h"
#include "message/ReplyLifeCycle.h"
#include "packet/PacketState.h"
#include "platform/BusyCursor.h"
#include "platform/UpdatesLocked.h"
#include "reader/CommandSupport.h"
#include "reader/MainWindow.h"

namespace ov {

namespace {

// The message editor as the main window drives it.
class EditorChild : public TEditForm, public EditorWindow {
 public:
  using TEditForm::TEditForm;

  bool Modified() const override { return TEditForm::Modified(); }
  int CurrX() const override { return TEditForm::CurrX(); }
  int CurrY() const override { return TEditForm::CurrY(); }
  bool WordWrap() const override { return TEditForm::WordWrap(); }
  QString FontName() const override { return TEditForm::FontName(); }
  void FormActivate() override { TEditForm::FormActivate(); }
  void EditorFind() override { TEditForm::EditorFind(); }
  void EditorFindNext() override { TEditForm::EditorFindNext(); }
  void EditorReplace() override { TEditForm::EditorReplace(); }
  void EditorGotoLine() override { TEditForm::EditorGotoLine(); }
  void PrintMessageText() override { TEditForm::PrintMessageText(); }
  void Cancel1Click() override { TEditForm::Cancel1Click(); }
  void SetPostOnClose() override { TEditForm::SetPostOnClose(); }
  void ApplySettings() override { TEditForm::ApplySettings(); }
};

}  // namespace

void TMainForm::OpenEditorWindow() {
  if (SubWindowOf(ChildKind::Editor)) {
    ShowChild(ChildKind::Editor);
    return;
  }
  BusyCursor busy;
  {
    UpdatesLocked locked(MdiArea());
    AddDesignSized(new EditorChild(*this), ChildKind::Editor);
  }
  ShowChild(ChildKind::Editor);
  if (EditorWindow* editor = Editor()) editor->FormActivate();
  UpdateMenuItems();
}

// A reply posted or edited in the Replies conference shows at once, as
// posted, in the message list and the viewer open on that conference.
void TMainForm::editorClosed() {
  ChildClosed(ChildKind::Editor);
  if (!InRepliesConference(packetState())) return;
  if (MsgListWindow* list = MsgList()) list->ReloadMessages();
  if (ViewerWindow* viewer = Viewer()) viewer->SetCurrentMsg();
}

bool TMainForm::RunAsOperation(const std::function<void()>& work) {
  // A post the editor starts while another operation runs is refused, as
  // every command is; one the operation starts by closing the editor is
  // part of it.
  if (OperationRunning() && !closingChildren_) return false;
  OperationScope operation(operation_);
  UpdateMenuItems();
  work();
  return true;
}

}  // namespace ov
