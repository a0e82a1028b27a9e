// Part of TMainForm (MainWindow.h): the menus, tool buttons and status line
// follow the packet state and the active child window. MenuRules.h works out
// the menu state; this applies it to the controls.
#include "reader/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

#include "packet/NewFiles.h"
#include "packet/PacketState.h"

namespace ov {

namespace fs = std::filesystem;
using enum MenuItem;

namespace {

QString shortHint(const std::string& hint) {
  // Text before the first '|', or the whole hint when it has none; "Delete|" gives "Delete".
  return QString::fromStdString(hint.substr(0, hint.find('|')));
}

QString longHint(const std::string& hint) {
  const auto bar = hint.find('|');
  // Text after the first '|' becomes the status tip; "Cancel|" gives an empty tip, and a hint
  // without '|' gives a null QString.
  return bar == std::string::npos ? QString() : QString::fromStdString(hint.substr(bar + 1));
}

}  // namespace

// Many changes of the packet state and of the child windows come in one
// command: each marks the menus stale, and they are worked out and shown
// once, when the event loop next turns (or at once when asked for).
void TMainForm::UpdateMenuItems() {
  menusStale_ = true;
  // Only the first call before the queued refresh runs posts it; later ones just mark the state
  // stale.
  if (menuRefreshQueued_) return;
  menuRefreshQueued_ = true;
  QMetaObject::invokeMethod(this, &TMainForm::RefreshMenus, Qt::QueuedConnection);
}

const MenuState& TMainForm::CurrentMenuState() const {
  // Rebuilt only after something marked the state stale, so repeated reads such as
  // canStepMessage's reuse one result.
  if (menusStale_) {
    menuState_ = ov::UpdateMenuItems(CurrentMenuInputs());
    menusStale_ = false;
  }
  return menuState_;
}

MenuInputs TMainForm::CurrentMenuInputs() const {
  const PacketState& s = packetState();
  MenuInputs in = MenuInputsFromState(s);
  in.childCount = ChildCount();
  in.active = ActiveChildKind();
  // A missing editor counts as unmodified.
  in.editorModified = Editor() && Editor()->Modified();
  // Looked up only with a packet open, so no disk check runs without one.
  in.newFilesInWorkDir = s.Packet.PacketOpen && !NewFilesPath(s.Settings.WorkDir).empty();
  // Only the file name reaches the caption, e.g. "/mail/board.qwk" gives "board.qwk".
  in.packetFileName = fs::path(s.Packet.PacketFileName).filename().string();
  in.attachmentInHand = paperclipEnabled_;
  in.toolbarShown = !SpeedPanel->isHidden();
  // A status bar that doesn't exist counts as shown, so Statusbar1 stays pressed.
  in.statusbarShown = !Panel1 || !Panel1->isHidden();
  return in;
}

void TMainForm::RefreshMenus() {
  // Cleared before applying so that a change made while applying can queue a new refresh.
  menuRefreshQueued_ = false;
  ApplyMenuState();
}

void TMainForm::EnablePaperclip(bool enabled) {
  paperclipEnabled_ = enabled;
  UpdateMenuItems();
}

void TMainForm::ApplyItemState(QObject* control, const ItemState& state) {
  // Menus are enabled and shown through their menu action, which is what the menu bar displays;
  // buttons take no visibility, and checked is applied only to checkable actions and buttons. Any
  // other control, or a null one, is left untouched.
  if (auto* menu = qobject_cast<QMenu*>(control)) {
    menu->menuAction()->setEnabled(state.enabled);
    menu->menuAction()->setVisible(state.visible);
  } else if (auto* action = qobject_cast<QAction*>(control)) {
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
    if (action->isCheckable()) action->setChecked(state.checked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setEnabled(state.enabled);
    if (button->isCheckable()) button->setChecked(state.checked);
  }
}

// Each control takes its state; a control already in it is left alone.
void TMainForm::ApplyMenuState() {
  const MenuState& state = CurrentMenuState();
  // controls_ is indexed in MenuItem order, the same order as state.items.
  for (std::size_t i = 0; i < kMenuItemCount; ++i) ApplyItemState(controls_[i], state.items[i]);
  auto* replyBtn = qobject_cast<QToolButton*>(Control(ReplyBtn));
  replyBtn->setToolTip(shortHint(state.replyHint));
  replyBtn->setStatusTip(longHint(state.replyHint));
  auto* cancelBtn = qobject_cast<QToolButton*>(Control(CancelBtn));
  cancelBtn->setToolTip(shortHint(state.cancelHint));
  cancelBtn->setStatusTip(longHint(state.cancelHint));
  setWindowTitle(QString::fromStdString(state.caption));
}

QLabel* TMainForm::InfoPanel(int number) const {
  switch (number) {
    case 1: return InfoPanel1;
    case 2: return InfoPanel2;
    // Any number other than 1 or 2 yields the third panel.
    default: return InfoPanel3;
  }
}

void TMainForm::ShowAppHint(const QString& hint) {
  // The hint takes over the status bar; AppIdle brings the status line and Panel2 back once the
  // message is cleared.
  Panel1->showMessage(hint);
  StatusLine_->hide();
  Panel2->hide();
}

void TMainForm::AppIdle() {
  if (Panel1->currentMessage().isEmpty()) {
    StatusLine_->show();
    Panel2->show();
  }
  UpdateStatusLine();
}

void TMainForm::UpdateStatusLine() {
  const PacketState& s = packetState();
  const auto show = [this](const QString& one, const QString& two, const QString& three) {
    InfoPanel1->setText(one);
    InfoPanel2->setText(two);
    InfoPanel3->setText(three);
  };
  // Without a packet or any child window all three panels are blanked.
  if (!s.Packet.PacketOpen || ChildCount() == 0) {
    show({}, {}, {});
    return;
  }
  const auto wrap = [](bool on) { return QString(on ? "Wrap On" : "Wrap Off"); };
  switch (ActiveChildKind()) {
    case ActiveChild::Viewer:
      if (ViewerWindow* viewer = Viewer())
        show(QString::number(viewer->LineCount()) + " Lines", viewer->FontName(),
             wrap(viewer->WordWrap()));
      break;
    case ActiveChild::Editor:
      if (EditorWindow* editor = Editor()) {
        // The editor resets InfoPanel3's colour; a caret at 5, 12 shows "5:12".
        InfoPanel3->setStyleSheet("color: black;");
        show(QString("%1:%2").arg(editor->CurrX()).arg(editor->CurrY()), editor->FontName(),
             wrap(editor->WordWrap()));
      }
      break;
    case ActiveChild::MsgList:
      show(QString::number(s.Position.ConferenceMessageCount) + " Msg's", {},
           "#" + QString::number(s.Position.CurrentMessage));
      break;
    case ActiveChild::ConfList:
      show(QString::number(s.Packet.MailConferences.size()) + " Conf's", {},
           "#" + QString::number(s.Position.CurrentConference));
      break;
    case ActiveChild::NewFiles:
      show({}, {}, {});
      break;
    // None and Other leave the panels as they were.
    default:
      break;
  }
}

void TMainForm::setStatusText(const QString& text) { StatusLine_->setText(text); }

void TMainForm::setInfoPanelAlert(bool alert) {
  // An empty stylesheet returns the panel to its default look.
  InfoPanel1->setStyleSheet(alert ? "background-color: rgb(255, 0, 0);" : QString());
}

void TMainForm::Toolbar1Click() {
  SpeedPanel->setVisible(!SpeedPanel->isVisible());
  // The toggle changes what CurrentMenuInputs reads for toolbarShown, so Toolbar1's check follows
  // once the menus refresh.
  UpdateMenuItems();
}

void TMainForm::Statusbar1Click() {
  Panel1->setVisible(!Panel1->isVisible());
  UpdateMenuItems();
}

// A menu about to open shows its items as they are now.
void TMainForm::Setup1Click() {
  // Marks stale and applies at once, so the opening menu is current; the queued refresh still runs
  // later and reapplies the cached state unless something else marks it stale.
  UpdateMenuItems();
  ApplyMenuState();
}

void TMainForm::MainPopUpPopup() {
  UpdateMenuItems();
  ApplyMenuState();
}

}  // namespace ov
