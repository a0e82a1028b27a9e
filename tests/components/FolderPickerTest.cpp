/*
 * Exercises the folder picker dialog. It covers the OK button's enabled state against the text
 * field, how the field and the system tree keep each other in step, and folder creation and
 * deletion from the tree's keys with their confirmation boxes. It also covers the picker's use as
 * the default dialog service's folder chooser. ShownPicker prepares a picker from a FolderRequest
 * and shows it the way callers do. PickerScript answers a modal picker from a zero-delay timer,
 * because pickFolder blocks until the dialog closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "components/FolderPicker.h"
#include "components/SystemTreeView.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

// Lets gtest print a QString as quoted text in failure messages rather than as raw object bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ov {
namespace {

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

// A picker shown as its caller shows it, starting from a folder.
struct ShownPicker {
  TPickDir picker;
  // The request is handed to Prepare before show, so the prompt and the start folder are already
  // in place when the dialog appears.
  explicit ShownPicker(const fs::path& start) {
    FolderRequest request;
    request.prompt = "Folder of your mail packets";
    request.initialDir = start.string();
    picker.Prepare(request);
    picker.show();
  }
  TSystemTreeView& tree() { return *picker.SystemTreeView1; }
  QString selectedPath() { return tree().GetNodePath(tree().currentItem()); }
};

TEST(FolderPicker, OkIsEnabledExactlyForAnExistingFolder) {
  const fs::path folder = test::tempDir() / "packets";
  fs::create_directories(folder);
  test::writeFileBytes(test::tempDir() / "file.txt", "x");
  TPickDir picker;
  // A new picker has an empty field and OK turned off. From then on, only text naming an existing
  // folder by absolute path turns OK on, with or without a trailing slash.
  EXPECT_EQ(picker.picked->text(), "");
  EXPECT_FALSE(picker.BitBtn1->isEnabled());
  struct Case {
    QString text;
    bool enabled;
  } cases[] = {
      {qpath(folder), true},
      {qpath(folder) + "/", true},
      {"/", true},
      {qpath(folder / "missing"), false},
      {qpath(test::tempDir() / "file.txt"), false},
      {"", false},
      {"tmp", false},  // relative to wherever the program runs
  };
  for (const Case& c : cases) {
    picker.picked->setText(c.text);
    EXPECT_EQ(picker.BitBtn1->isEnabled(), c.enabled) << c.text.toStdString();
  }
}

TEST(FolderPicker, KeepsTheCallersFolderAndSelectsIt) {
  const fs::path start = test::tempDir() / "boards" / "lpoint";
  fs::create_directories(start);
  ShownPicker shown(start);
  EXPECT_EQ(shown.picker.windowTitle(), "Browes for folder");
  EXPECT_EQ(shown.picker.prompt->text(), "Folder of your mail packets");
  // The field starts with the request's folder and the tree selects the same path. Choosing the
  // parent in the tree rewrites the field.
  EXPECT_EQ(shown.picker.picked->text(), qpath(start));
  EXPECT_EQ(shown.selectedPath(), qpath(start));
  EXPECT_TRUE(shown.picker.BitBtn1->isEnabled());

  // Choosing another folder in the tree puts it into the field.
  shown.tree().setCurrentItem(shown.tree().currentItem()->parent());
  EXPECT_EQ(shown.picker.picked->text(), qpath(start.parent_path()));

  // For a start folder that does not exist, the field takes whatever the tree selected and OK
  // stays off.
  ShownPicker missing(test::tempDir() / "nowhere");
  EXPECT_EQ(missing.picker.picked->text(),
            missing.selectedPath()) << "the field takes the tree's selection";
  EXPECT_FALSE(missing.picker.BitBtn1->isEnabled());
}

TEST(FolderPicker, InsertAndDeleteActOnFoldersOnlyInTheTree) {
  const fs::path start = test::tempDir() / "replies";
  fs::create_directories(start);
  ShownPicker shown(start);

  // Insert in the tree makes a folder named New Folder under the selection, selects it and opens
  // an inline editor. Committing Letters with Return renames it on disk, which the test waits for.
  QTest::keyClick(&shown.tree(), Qt::Key_Insert);
  ASSERT_TRUE(fs::is_directory(start / "New Folder"));
  EXPECT_EQ(shown.picker.picked->text(), qpath(start / "New Folder"));
  auto* editor = shown.tree().viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the new folder's name is open for editing";
  editor->setText("Letters");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_directory(start / "Letters"); }));
  EXPECT_FALSE(fs::exists(start / "New Folder"));
  EXPECT_EQ(shown.picker.picked->text(), qpath(start / "Letters"));

  // Delete pressed inside the text field edits only the text, here its first character, and leaves
  // the folder alone.
  shown.picker.picked->setCursorPosition(0);
  QTest::keyClick(shown.picker.picked, Qt::Key_Delete);
  EXPECT_EQ(shown.picker.picked->text(), qpath(start / "Letters").mid(1));
  EXPECT_TRUE(fs::is_directory(start / "Letters"));

  // Delete in the tree asks first. Answering No keeps the folder, Ctrl+Delete does nothing, and
  // Yes removes the folder and moves the field back to its parent.
  test::messages().expect(MsgResult::No, "Are you sure you want to delete this?\r");
  QTest::keyClick(&shown.tree(), Qt::Key_Delete);
  EXPECT_TRUE(fs::is_directory(start / "Letters"));
  QTest::keyClick(&shown.tree(), Qt::Key_Delete, Qt::ControlModifier);  // ignored
  test::messages().expect(MsgResult::Yes, "It will be permanently removed from your system.");
  QTest::keyClick(&shown.tree(), Qt::Key_Delete);
  EXPECT_FALSE(fs::exists(start / "Letters"));
  EXPECT_EQ(shown.picker.picked->text(), qpath(start));

  // With a New Folder already present, Insert reports Could not add folder.
  fs::create_directories(start / "New Folder");
  test::messages().expect(MsgResult::Ok, "Could not add folder.");
  QTest::keyClick(&shown.tree(), Qt::Key_Insert);
}

// Answers the next picker that opens: types the folder and presses OK, or
// presses Esc; records its texts.
struct PickerScript {
  QString folder;  // empty: Esc
  QString caption, okText, cancelText;
  // The zero-delay single shot runs once the dialog's own event loop is going, so it has to be
  // armed before the blocking call it answers.
  void arm() {
    QTimer::singleShot(0, [this] {
      auto* picker = qobject_cast<TPickDir*>(QApplication::activeModalWidget());
      ASSERT_NE(picker, nullptr);
      caption = picker->windowTitle();
      okText = picker->BitBtn1->text();
      cancelText = picker->Button2->text();
      if (folder.isEmpty()) {
        QTest::keyClick(picker, Qt::Key_Escape);
      } else {
        picker->picked->setText(folder);
        picker->BitBtn1->click();
      }
    });
  }
};

TEST(FolderPicker, IsTheDefaultServicesFolderDialog) {
  const fs::path folder = test::tempDir() / "install";
  fs::create_directories(folder);
  // A null service puts the default one back, and that one shows a TPickDir. The scripted test
  // dialogs are restored only after both calls.
  setDialogService(nullptr);
  FolderRequest installer;
  installer.prompt = "Destination";
  installer.caption = "Select Directory";
  installer.okText = "&OK";
  PickerScript ok;
  ok.folder = qpath(folder);
  ok.arm();
  const auto chosen = dialogService().pickFolder(installer);
  PickerScript esc;
  esc.arm();
  const auto cancelled = dialogService().pickFolder(FolderRequest{"Where?", folder.string()});
  setDialogService(&test::dialogs());

  // The request's caption and OK text reach the dialog while Cancel keeps its own text, and Esc
  // gives nullopt. A request without a caption or OK text shows the picker's own.
  EXPECT_EQ(chosen, folder.string());
  EXPECT_EQ(ok.caption, "Select Directory");
  EXPECT_EQ(ok.okText, "&OK");
  EXPECT_EQ(ok.cancelText, "&Cancel");
  EXPECT_EQ(cancelled, std::nullopt);
  EXPECT_EQ(esc.caption, "Browes for folder");
  EXPECT_EQ(esc.okText, "&Ok");
}

}  // namespace
}  // namespace ov
