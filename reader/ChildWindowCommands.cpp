// Part of TMainForm (MainWindow.h): the child windows. The main window
// keeps them in its MDI area, knows which is open and which is active, and
// is the one writer of the packet state's child-window flags: a child
// window tells it when it closes. Also the Window menu.
#include "reader/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "packet/PacketState.h"

namespace ov {

namespace {

ActiveChild activeChildOf(ChildKind kind) {
  switch (kind) {
    case ChildKind::ConfList: return ActiveChild::ConfList;
    case ChildKind::MsgList: return ActiveChild::MsgList;
    case ChildKind::Viewer: return ActiveChild::Viewer;
    case ChildKind::Editor: return ActiveChild::Editor;
    case ChildKind::NewFiles: return ActiveChild::NewFiles;
    default: return ActiveChild::Other;
  }
}

void setOpenFlag(ChildKind kind, bool open) {
  PacketState& s = packetState();
  switch (kind) {
    case ChildKind::ConfList:
      s.Windows.ConfListOpen = open;
      break;
    case ChildKind::MsgList:
      s.Windows.MsgListOpen = open;
      break;
    case ChildKind::Viewer:
      s.Windows.ViewerOpen = open;
      break;
    case ChildKind::Editor:
      s.Windows.EditorOpen = open;
      break;
    case ChildKind::NewFiles:
      s.Windows.NewFilesOpen = open;
      break;
    default: break;
  }
}

}  // namespace

QMdiSubWindow* TMainForm::AddChildWindow(QWidget* form, ChildKind kind) {
  QMdiSubWindow* sub = MdiArea_->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // A form that closes itself leaves its frame empty: the frame follows.
  connect(form, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
  children_[sub] = kind;
  setOpenFlag(kind, true);
  connect(sub, &QObject::destroyed, this, [this, sub] {
    const auto found = children_.find(sub);
    if (found == children_.end()) return;
    const ChildKind kind = found->second;
    children_.erase(found);
    if (!ChildForm(kind)) setOpenFlag(kind, false);
    UpdateMenuItems();
  });
  sub->show();
  UpdateMenuItems();
  return sub;
}

int TMainForm::ChildCount() const {
  int count = 0;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList())
    if (!sub->isHidden()) ++count;
  return count;
}

ActiveChild TMainForm::ActiveChildKind() const {
  QMdiSubWindow* sub = MdiArea_->currentSubWindow();
  if (!sub || sub->isHidden()) return ActiveChild::None;
  const auto found = children_.find(sub);
  return found == children_.end() ? ActiveChild::Other : activeChildOf(found->second);
}

QWidget* TMainForm::ChildForm(ChildKind kind) const {
  for (const auto& [sub, childKind] : children_)
    if (childKind == kind && !sub->isHidden()) return sub->widget();
  return nullptr;
}

ConfListWindow* TMainForm::ConfList() const {
  return dynamic_cast<ConfListWindow*>(ChildForm(ChildKind::ConfList));
}

MsgListWindow* TMainForm::MsgList() const {
  return dynamic_cast<MsgListWindow*>(ChildForm(ChildKind::MsgList));
}

ViewerWindow* TMainForm::Viewer() const {
  return dynamic_cast<ViewerWindow*>(ChildForm(ChildKind::Viewer));
}

EditorWindow* TMainForm::Editor() const {
  return dynamic_cast<EditorWindow*>(ChildForm(ChildKind::Editor));
}

QMdiSubWindow* TMainForm::SubWindowOf(ChildKind kind) const {
  for (const auto& [sub, childKind] : children_)
    if (childKind == kind && !sub->isHidden() && sub->widget()) return sub;
  return nullptr;
}

void TMainForm::ShowChild(ChildKind kind) {
  QMdiSubWindow* sub = SubWindowOf(kind);
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  sub->show();
  MdiArea_->setActiveSubWindow(sub);
}

// The frame is sized so that the form keeps the size it was designed with.
QMdiSubWindow* TMainForm::AddDesignSized(QWidget* form, ChildKind kind) {
  const QSize design = form->size();
  QMdiSubWindow* sub = AddChildWindow(form, kind);
  if (!sub->isMaximized()) sub->resize(design + (sub->size() - form->size()));
  return sub;
}

void TMainForm::SubWindowActivated(QMdiSubWindow* sub) {
  if (sub && !sub->isHidden())
    if (auto* child = dynamic_cast<ChildWindow*>(sub->widget())) child->FormActivate();
  UpdateMenuItems();
}

// The window is known closed at once; its frame goes later.
void TMainForm::ChildClosed(ChildKind kind) { setOpenFlag(kind, false); }

void TMainForm::CloseChild(ChildKind kind) {
  if (QMdiSubWindow* sub = SubWindowOf(kind)) sub->close();
  ChildClosed(kind);
}

void TMainForm::viewerClosed() { ChildClosed(ChildKind::Viewer); }

void TMainForm::RequestViewerReload() { packetState().Windows.ViewerReload = true; }

void TMainForm::viewerReloaded() { packetState().Windows.ViewerReload = false; }

void TMainForm::WindowCascadeItemClick() {
  if (ChildCount() == 0) return;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) sub->showNormal();
  MdiArea_->cascadeSubWindows();
}

void TMainForm::WindowTileItemClick() {
  if (ChildCount() == 0) return;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) sub->showNormal();
  MdiArea_->tileSubWindows();
}

void TMainForm::WindowArrangeItemClick() {
  // Minimised windows are lined up along the bottom of the area.
  int left = 0;
  const int bottom = MdiArea_->viewport()->height();
  for (QMdiSubWindow* sub : MdiArea_->subWindowList()) {
    if (!sub->isMinimized() || sub->isHidden()) continue;
    sub->move(left, bottom - sub->height());
    left += sub->width();
  }
}

void TMainForm::WindowMinimizeItemClick() {
  const auto subs = MdiArea_->subWindowList();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) (*it)->showMinimized();
}

void TMainForm::CloseAll1Click() {
  const auto subs = MdiArea_->subWindowList();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    QMdiSubWindow* sub = *it;
    if (!sub->close()) continue;
    // The window is deleted later; the packet state knows at once.
    if (const auto found = children_.find(sub); found != children_.end()) {
      const ChildKind kind = found->second;
      children_.erase(found);
      if (!ChildForm(kind)) setOpenFlag(kind, false);
    }
  }
  UpdateMenuItems();
}

void TMainForm::FileCloseItemClick() {
  if (QMdiSubWindow* sub = MdiArea_->currentSubWindow()) sub->close();
}

}  // namespace ov
