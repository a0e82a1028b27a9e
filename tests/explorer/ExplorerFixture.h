/*
 * Loads the explorer library once per test process through the reader's loader, and has each test
 * build a packet at packetPath() and then call Create() to open a window on it. The helpers find
 * that window among the application's top-level widgets by its object name and reach its widgets
 * by their object names, so each helper finds nothing while no window is visible. SetUp installs
 * RecordingOpener as the shell service. TearDown destroys any explorer window and runs its
 * deferred deletions, so no window carries over into the next test, and then puts back the default
 * services.
 */
#pragma once
// The explorer library as the reader drives it: loaded through the reader's
// loader, its window found among the application's windows by its object
// names, a packet built with the packet builder, and a recording stand-in
// for the desktop's opener.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "explorer/ExtListView.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"
#include "reader/ExplorerLibrary.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

// QString in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ov::test {

namespace fs = std::filesystem;

// Records every path handed to the desktop and returns answer, so tests can check what was opened
// and can simulate a refusal.
class RecordingOpener : public ShellService {
 public:
  bool openDocument(const std::string& path) override {
    opened.push_back(path);
    return answer;
  }
  std::vector<std::string> opened;
  bool answer = true;
};

// The scripted message service, with a hook that runs inside a box before
// it is answered (to act while the explorer waits for the user).
class HookedMessages : public MessageService {
 public:
  // The hook is moved out and cleared before it runs, so it fires for one box only. A box the hook
  // itself shows does not run it again.
  MsgResult show(const MessageRequest& request) override {
    if (onShow) {
      auto hook = std::move(onShow);
      onShow = nullptr;
      hook();
    }
    return messages().show(request);
  }
  std::function<void()> onShow;
};

class ExplorerFixture : public testing::Test {
 protected:
  // The function-local statics load the library on the first call only. Each later call reports
  // the same load result.
  static ExplorerLibrary& library() {
    static ExplorerLibrary explorer;
    static const bool loaded = explorer.load(ExplorerLibrary::defaultPath());
    EXPECT_TRUE(loaded);
    return explorer;
  }

  void SetUp() override {
    ASSERT_TRUE(library().isLoaded());
    setShellService(&opener);
    fs::create_directories(workDir());
  }

  void TearDown() override {
    // A null host is passed to destroy whatever window is open. Flush then frees it before the
    // next test looks for windows.
    library().DestroyAFExplorer(nullptr);
    Flush();
    setShellService(nullptr);
    // The shared scripted service is reinstalled because a test may have swapped in a
    // HookedMessages.
    setMessageService(&messages());
  }

  static fs::path workDir() { return dataDir() / "ovmail"; }
  static fs::path packetPath() { return tempDir() / "OVRIK.QWK"; }

  // A packet of one conference, "3 General", whose message 12 is there.
  static void WritePacket(std::vector<builder::PacketFile> attachments,
                          const builder::ZipOptions& options = {}) {
    builder::Packet packet;
    packet.conferences = {{3, "General"}};
    packet.messages.push_back(
        {.conference = 3, .number = 12, .subject = "Monthly report", .lines = {"See attached"}});
    packet.attachments = std::move(attachments);
    builder::writeQwk(packet, packetPath(), options);
  }

  void Create() {
    library().CreateAFExplorer(&host, "Ovrik Test BBS", packetPath().string());
  }

  // Deferred deletions run, as the event loop would run them.
  static void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The explorer window that is open, if any.
  static QMainWindow* Window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "AFMainForm" && widget->isVisible())
        return qobject_cast<QMainWindow*>(widget);
    return nullptr;
  }
  static int ExplorerWindowCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "AFMainForm") ++count;
    return count;
  }

  template <typename T>
  static T* Part(const char* name) {
    QMainWindow* window = Window();
    return window ? window->findChild<T*>(name) : nullptr;
  }
  static QTreeWidget* Tree() { return Part<QTreeWidget>("TreeView1"); }
  static QAbstractItemView* List() { return Part<QAbstractItemView>("ReportView"); }
  static QString StatusText(int panel) {
    return Part<QLabel>(panel == 0 ? "StatusPanel0" : "StatusPanel1")->text();
  }
  // The ASSERTs only leave this helper, not the test. A missing or disabled action is reported,
  // and the test goes on.
  static void Trigger(const char* action) {
    QAction* item = Part<QAction>(action);
    ASSERT_NE(item, nullptr) << action;
    ASSERT_TRUE(item->isEnabled()) << action;
    item->trigger();
  }

  // The tree below a node, one line per node, indented by depth.
  static std::string TreeText(QTreeWidgetItem* node = nullptr, int depth = 0) {
    if (!node) return Tree()->topLevelItemCount() ? TreeText(Tree()->topLevelItem(0), 0) : "";
    std::string text = std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                       node->text(0).toStdString() + "\n";
    for (int i = 0; i < node->childCount(); ++i) text += TreeText(node->child(i), depth + 1);
    return text;
  }
  // Starts at the root "Mail Packet". An empty path returns the root, and any name that is not
  // found yields nullptr for the rest of the path.
  static QTreeWidgetItem* Node(const std::vector<QString>& path) {
    QTreeWidgetItem* node = Tree()->topLevelItem(0);
    for (const QString& text : path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; node && i < node->childCount() && !next; ++i)
        if (node->child(i)->text(0) == text) next = node->child(i);
      node = next;
    }
    return node;
  }
  static void SelectNode(const std::vector<QString>& path) {
    QTreeWidgetItem* node = Node(path);
    ASSERT_NE(node, nullptr);
    Tree()->setCurrentItem(node);
  }

  static std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    QAbstractItemModel* model = List()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      captions.push_back(model->index(row, 0).data().toString().toStdString());
    return captions;
  }
  // The sub-items are read from the first column under kSubItemsRole, not from the other columns.
  static QStringList SubItems(int row) {
    return List()->model()->index(row, 0).data(kSubItemsRole).toStringList();
  }
  static int RowOf(const QString& caption) {
    QAbstractItemModel* model = List()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toString() == caption) return row;
    return -1;
  }
  static void SelectRows(const std::vector<QString>& captions) {
    // The old selection is cleared first, and each caption selects its whole row. A missing
    // caption fails this helper and stops the selection there.
    List()->selectionModel()->clearSelection();
    for (const QString& caption : captions) {
      const int row = RowOf(caption);
      ASSERT_GE(row, 0) << caption.toStdString();
      List()->selectionModel()->select(List()->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  QWidget host;
  RecordingOpener opener;
};

}  // namespace ov::test
