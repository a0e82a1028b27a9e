// Part of TMainForm (MainWindow.h): the child windows. The main window
// keeps them in its MDI area, knows which is open and which is active, and
// is the one writer of the packet state's child-window flags: a child
// window tells it when it closes. Also the Window menu.
#include "reader/MainWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStyle>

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

QMdiSubWindow* TMainForm::AddChildWindow(QWidget* form, ChildKind kind, QSize designSize) {
  // A form that asked for the maximised state before it had a frame keeps it.
  const bool maximized = form->windowState() & Qt::WindowMaximized;
  // The frame elides its title at nearly every event while it is built and
  // shown, and each time lays the text out: it takes the title once it stands.
  const QString title = form->windowTitle();
  form->setWindowTitle(QString());
  QMdiSubWindow* sub = MdiArea_->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  ReleaseCloseShortcut(sub);
  // Sized before it is shown, so that the area places it at its real size.
  if (designSize.isValid()) sub->resize(designSize + (sub->sizeHint() - form->sizeHint()));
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
  if (maximized) {
    sub->showMaximized();
  } else {
    sub->show();
    KeepInsideArea(sub);
  }
  // A form that named itself while it was shown keeps that name.
  if (form->windowTitle().isEmpty()) form->setWindowTitle(title);
  UpdateMenuItems();
  return sub;
}

// The frame's own close shortcut (Ctrl+W on this desktop) would make every
// key the reader gives to a command of its own ambiguous: the frame is
// closed with Ctrl+F4, as on the desktop the reader was made for.
void TMainForm::ReleaseCloseShortcut(QMdiSubWindow* sub) {
  if (QMenu* menu = sub->systemMenu())
    for (QAction* action : menu->actions())
      if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
}

void TMainForm::KeepInsideArea(QMdiSubWindow* sub) {
  const QRect area = MdiArea_->viewport()->rect();
  if (area.isEmpty() || sub->isMaximized() || sub->isMinimized()) return;
  QRect frame = sub->geometry();
  frame.setSize(frame.size().boundedTo(area.size()));
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  if (frame != sub->geometry()) sub->setGeometry(frame);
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
  return AddChildWindow(form, kind, form->size());
}

void TMainForm::SubWindowActivated(QMdiSubWindow* sub) {
  auto* child = sub && !sub->isHidden() ? dynamic_cast<ChildWindow*>(sub->widget()) : nullptr;
  ShowChildMenu(child ? child->ChildMenu() : nullptr);
  if (child) child->FormActivate();
  UpdateMenuItems();
}

// The active child's own menu stands in the menu bar after the File menu.
void TMainForm::ShowChildMenu(QMenu* menu) {
  if (childMenu_ == menu) return;
  if (childMenu_) menuBar()->removeAction(childMenu_->menuAction());
  childMenu_ = menu;
  if (!menu) return;
  auto* conference = qobject_cast<QMenu*>(Control(MenuItem::Conference1));
  menuBar()->insertMenu(conference ? conference->menuAction() : nullptr, menu);
}

// The window is known closed at once; its frame goes later.
void TMainForm::ChildClosed(ChildKind kind) { setOpenFlag(kind, false); }

bool TMainForm::CloseChild(ChildKind kind) {
  const QScopedValueRollback closing(closingChildren_, true);
  if (QMdiSubWindow* sub = SubWindowOf(kind); sub && !sub->close()) return false;
  ChildClosed(kind);
  return true;
}

void TMainForm::viewerClosed() { ChildClosed(ChildKind::Viewer); }

void TMainForm::RequestViewerReload() { packetState().Windows.ViewerReload = true; }

void TMainForm::viewerReloaded() { packetState().Windows.ViewerReload = false; }

// Each child keeps its size; each is placed one title bar lower and to the
// right of the one before, and kept inside the area.
void TMainForm::WindowCascadeItemClick() {
  if (ChildCount() == 0) return;
  const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  int offset = 0;
  for (QMdiSubWindow* sub : MdiArea_->subWindowList(QMdiArea::StackingOrder)) {
    if (sub->isHidden()) continue;
    sub->showNormal();
    sub->move(offset, offset);
    KeepInsideArea(sub);
    sub->raise();
    offset += step;
  }
  if (QMdiSubWindow* active = MdiArea_->activeSubWindow()) MdiArea_->setActiveSubWindow(active);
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

void TMainForm::CloseAll1Click() { CloseAllChildren(); }

bool TMainForm::CloseAllChildren() {
  const QScopedValueRollback closing(closingChildren_, true);
  const auto subs = MdiArea_->subWindowList();
  bool allClosed = true;
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    QMdiSubWindow* sub = *it;
    if (!sub->close()) {
      allClosed = false;
      continue;
    }
    // The window is deleted later; the packet state knows at once.
    if (const auto found = children_.find(sub); found != children_.end()) {
      const ChildKind kind = found->second;
      children_.erase(found);
      if (!ChildForm(kind)) setOpenFlag(kind, false);
    }
  }
  UpdateMenuItems();
  return allClosed;
}

}  // namespace ov
