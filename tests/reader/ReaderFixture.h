#pragma once
// A main window over a fresh packet state and a registry that holds the
// settings the reader needs, with recording packet hooks.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "message/ComposeDialog.h"
#include "packet/PacketState.h"
#include "packet/Settings.h"
#include "reader/MainWindow.h"
#include "tests/support/TestSupport.h"

namespace ov::test {

// Watches for the compose dialog while it lives: each one that opens is
// recorded with its caption and cancelled at once.
class ComposeDialogWatch {
 public:
  ComposeDialogWatch() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<TSendDlg*>(QApplication::activeModalWidget())) {
        captions.push_back(dialog->windowTitle().toStdString());
        dialog->reject();
      }
    });
    timer_.start();
  }
  std::vector<std::string> captions;

 private:
  QTimer timer_;
};

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    packetState() = PacketState{};
    std::filesystem::create_directories(repliesDir());
    SeedSettings(true);
    hooks = DefaultReaderHooks();
    hooks.LoadExplorerLibrary = [] { return true; };
    hooks.OpenPacket = [this](const std::string& file) {
      opened.push_back(file);
      return PretendOpen(file);
    };
    hooks.ClosePacket = [this] {
      ++closes;
      packetState().Packet.PacketOpen = false;
      packetState().Packet.MailConferences.clear();
      return true;
    };
  }

  void TearDown() override {
    form.reset();
    packetState() = PacketState{};
  }

  static std::filesystem::path repliesDir() { return tempDir() / "replies"; }
  static std::filesystem::path workDir() { return dataDir() / "ovmail"; }

  // The values the reader asks for when they are missing.
  static void SeedSettings(bool withUserName) {
    const RegRoot root = RegRoot::LocalMachine;
    WriteRegString(root, kProductKey, kCurrentVersionValue, kCurrentVersion);
    WriteRegString(root, kDirectoriesKey, "Packets", tempDir().string());
    WriteRegString(root, kDirectoriesKey, "Replies", repliesDir().string());
    if (withUserName) WriteRegString(root, kUserKey, "Name", "JOHN READER");
  }

  // What an opened packet looks like to the main window.
  static bool PretendOpen(const std::string& file) {
    PacketState& s = packetState();
    s.Packet.PacketOpen = true;
    s.Packet.PacketFileName = file;
    s.Packet.MailConferences = {"001  General", "002  Chat"};
    s.Packet.TotalIndexEntries = 5;
    s.Position.CurrentConference = 1;
    s.Position.CurrentMessage = 1;
    return true;
  }

  TMainForm& MakeForm(QStringList arguments = {}) {
    form = std::make_unique<TMainForm>(hooks, std::move(arguments));
    return *form;
  }

  void ShowActive() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    runQueuedEvents();
  }

  // A key pressed in the main window, as the window system delivers it.
  void PressKey(const QKeySequence& key) {
    // Keys reach the active window: after a modal dialog the frame becomes
    // active again only when the window system says so.
    if (!form->isActiveWindow()) {
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QTest::keyClick(form->windowHandle(), key[0].key(), key[0].keyboardModifiers());
    runQueuedEvents();
  }

  // The control is enabled as the window shows it (a menu: its title in
  // the menu bar).
  bool ShownEnabled(MenuItem item) const {
    QObject* control = form->Control(item);
    if (auto* menu = qobject_cast<QMenu*>(control)) return menu->menuAction()->isEnabled();
    if (auto* action = qobject_cast<QAction*>(control)) return action->isEnabled();
    return qobject_cast<QWidget*>(control)->isEnabled();
  }

  // No child window left in the MDI area (closes and deletions are queued).
  bool NoChildWindows() const { return form->MdiArea()->subWindowList().isEmpty(); }

  static std::filesystem::path MakeFile(const std::string& name, const std::string& bytes = "QWK") {
    const auto path = tempDir() / name;
    writeFileBytes(path, bytes);
    return path;
  }

  ReaderHooks hooks;
  std::unique_ptr<TMainForm> form;
  std::vector<std::string> opened;
  int closes = 0;
};

}  // namespace ov::test
