// Part of TMainForm (MainWindow.h): the menus, tool buttons and status line
// follow the packet state and the active child window. MenuRules.h works out
// the menu state; this applies it to the controls.
#include "reader/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

#include "components/AppPaths.h"
#include "packet/NewFiles.h"
#include "packet/PacketState.h"
#include "platform/Help.h"

namespace ov {

namespace fs = std::filesystem;
using enum MenuItem;

namespace {

QString shortHint(const std::string& hint) {
  return QString::fromStdString(hint.substr(0, hint.find('|')));
}

QString longHint(const std::string& hint) {
  const auto bar = hint.find('|');
  return bar == std::string::npos ? QString() : QString::fromStdString(hint.substr(bar + 1));
}

}  // namespace

void TMainForm::UpdateMenuItems() {
  SetHelpFile(QDir(QString::fromStdString(AppPaths::resourceDir()))
                  .filePath(kHelpFileName)
                  .toStdString());
  const PacketState& s = packetState();
  MenuInputs in = MenuInputsFromState(s);
  in.childCount = ChildCount();
  in.active = ActiveChildKind();
  in.editorModified = Editor() && Editor()->Modified();
  in.newFilesInWorkDir =
      s.Packet.PacketOpen && !NewFilesPath(s.Settings.WorkDir).empty();
  in.packetFileName = fs::path(s.Packet.PacketFileName).filename().string();
  menuState_ = ov::UpdateMenuItems(in, menuState_);
  ApplyMenuState();
}

void TMainForm::MenusOff() {
  menuState_ = ov::MenusOff(menuState_);
  ApplyMenuState();
}

void TMainForm::MenusOn() {
  PacketState& s = packetState();
  const bool busy = s.Operation.OperationBusy;
  s.Operation.OperationBusy = false;
  UpdateMenuItems();
  s.Operation.OperationBusy = busy;
}

void TMainForm::EnablePaperclip(bool enabled) {
  menuState_[MenuItem::paperclip].enabled = enabled;
  menuState_[Extract1].enabled = enabled;
  ApplyMenuState();
}

void TMainForm::ApplyItemState(QObject* control, const ItemState& state) {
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

void TMainForm::ApplyMenuState() {
  for (std::size_t i = 0; i < kMenuItemCount; ++i) ApplyItemState(controls_[i], menuState_.items[i]);
  auto* replyBtn = qobject_cast<QToolButton*>(Control(ReplyBtn));
  replyBtn->setToolTip(shortHint(menuState_.replyHint));
  replyBtn->setStatusTip(longHint(menuState_.replyHint));
  auto* cancelBtn = qobject_cast<QToolButton*>(Control(CancelBtn));
  cancelBtn->setToolTip(shortHint(menuState_.cancelHint));
  cancelBtn->setStatusTip(longHint(menuState_.cancelHint));
  setWindowTitle(QString::fromStdString(menuState_.caption));
}

QLabel* TMainForm::InfoPanel(int number) const {
  switch (number) {
    case 1: return InfoPanel1;
    case 2: return InfoPanel2;
    default: return InfoPanel3;
  }
}

void TMainForm::ShowAppHint(const QString& hint) {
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
    default:
      break;
  }
}

void TMainForm::setStatusText(const QString& text) { StatusLine_->setText(text); }

void TMainForm::setInfoPanelAlert(bool alert) {
  InfoPanel1->setStyleSheet(alert ? "background-color: rgb(255, 0, 0);" : QString());
}

void TMainForm::Toolbar1Click() {
  SpeedPanel->setVisible(!SpeedPanel->isVisible());
  Setup1Click();
}

void TMainForm::Statusbar1Click() {
  Panel1->setVisible(!Panel1->isVisible());
  Setup1Click();
}

void TMainForm::Setup1Click() {
  menuState_[Toolbar1].checked = !SpeedPanel->isHidden();
  menuState_[Statusbar1].checked = !Panel1->isHidden();
  ApplyMenuState();
}

void TMainForm::MainPopUpPopup() {
  menuState_[Properties2].enabled = packetState().Packet.PacketOpen;
  ApplyMenuState();
}

}  // namespace ov
