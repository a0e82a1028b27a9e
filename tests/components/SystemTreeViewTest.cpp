/*
 * Checks a folder tree widget and the file list it feeds against real folders in the test's own
 * temporary folder. It covers which entries the hidden and files switches let through, children
 * read only on expansion, creating, renaming and deleting folders directly or from the context
 * menu, and following changes made on disk. The FolderTree fixture builds its tree on first use,
 * so folders made before that call are in the first listing. Message boxes are answered by replies
 * queued with test::messages().expect before the call that shows them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "components/SystemTreeView.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

// gtest prints the values of a failed EXPECT_EQ through PrintTo; these show QString and
// QStringList as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '"' << texts.join("\", \"").toStdString() << '"';
}

namespace ov {
namespace {

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

// Lists only children already loaded, so a folder not yet expanded gives an empty list.
QStringList childTexts(QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
  return texts;
}

// Gives nullptr when no child has that caption, which is how removals from the tree are checked.
QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text) {
  for (int i = 0; i < node->childCount(); ++i)
    if (node->child(i)->text(0) == text) return node->child(i);
  return nullptr;
}

QStringList actionTexts(QMenu* menu) {
  QStringList texts;
  // A disabled action gets a trailing "-", so one list compares captions and enabled states, as
  // "Re&name-" on the root.
  for (QAction* action : menu->actions()) texts << action->text() + (action->isEnabled() ? "" : "-");
  return texts;
}

QAction* actionNamed(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// A tree rooted at a folder of the test's own.
class FolderTree : public testing::Test {
 protected:
  void SetUp() override {
    root = test::tempDir() / "root";
    fs::create_directories(root);
  }

  void makeFolders(std::initializer_list<const char*> names) {
    for (const char* name : names) fs::create_directories(root / name);
  }

  // Built once and reused, rooted at the custom folder; folders made before the first call appear
  // in its first listing.
  TSystemTreeView& tree() {
    if (!tree_) {
      tree_ = std::make_unique<TSystemTreeView>();
      tree_->setRootFolder(TRootFolder::rfCustom);
      tree_->setCustomDir(qpath(root));
    }
    return *tree_;
  }

  QTreeWidgetItem* top() { return tree().topLevelItem(0); }

  fs::path root;
  std::unique_ptr<TSystemTreeView> tree_;
};

TEST_F(FolderTree, EnumerationFollowsTheHiddenAndFilesSwitches) {
  makeFolders({"Alpha", ".hidden"});
  test::writeFileBytes(root / "b.txt", "b");
  test::writeFileBytes(root / ".secret", "s");
  struct Case {
    bool hidden, files;
    QStringList names;
  } cases[] = {
      {false, false, {"Alpha"}},
      {true, false, {".hidden", "Alpha"}},
      {false, true, {"Alpha", "b.txt"}},
      {true, true, {".hidden", "Alpha", ".secret", "b.txt"}},
  };
  for (const Case& c : cases) {
    // A fresh view per case with both switches set before the root, so the listing read right
    // after setCustomDir reflects them; folders come before files, as in ".hidden", "Alpha",
    // ".secret", "b.txt".
    TSystemTreeView view;
    view.setShowHiddenDirs(c.hidden);
    view.setShowFiles(c.files);
    view.setRootFolder(TRootFolder::rfCustom);
    view.setCustomDir(qpath(root));
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(childTexts(view.topLevelItem(0)), c.names) << c.hidden << c.files;
  }
}

TEST_F(FolderTree, RootsAndLazyExpansion) {
  makeFolders({"empty", "full/inner"});
  ASSERT_EQ(tree().topLevelItemCount(), 1);
  EXPECT_EQ(top()->text(0), "root");
  EXPECT_TRUE(top()->isExpanded()) << "the root is expanded after a reload";
  QTreeWidgetItem* empty = childNamed(top(), "empty");
  QTreeWidgetItem* full = childNamed(top(), "full");
  // The arrow shows only for a folder that has subfolders, decided before its children are read.
  EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  EXPECT_EQ(full->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_EQ(full->childCount(), 0) << "children are read when the node expands";
  full->setExpanded(true);
  EXPECT_EQ(childTexts(full), QStringList{"inner"});

  tree().setCustomDirCaption("Packets");
  EXPECT_EQ(top()->text(0), "Packets");
  tree().setCustomDir(qpath(root / "missing"));
  EXPECT_EQ(tree().topLevelItemCount(), 0) << "a folder that does not exist leaves the tree empty";

  // Left with its default root, the view shows a Desktop node holding Home and File System.
  TSystemTreeView desktop;
  ASSERT_EQ(desktop.topLevelItemCount(), 1);
  EXPECT_EQ(desktop.topLevelItem(0)->text(0), "Desktop");
  const QStringList entries = childTexts(desktop.topLevelItem(0));
  EXPECT_TRUE(entries.contains("Home"));
  EXPECT_TRUE(entries.contains("File System"));
  EXPECT_EQ(desktop.GetNodePath(desktop.topLevelItem(0)), "");
  EXPECT_EQ(desktop.BuildContextMenu(desktop.topLevelItem(0)), nullptr) << "no menu on the desktop";
}

TEST_F(FolderTree, CreateSelectsAndWatchesRemoveTakesOnlyEmptyFolders) {
  makeFolders({"full/inner"});
  EXPECT_TRUE(tree().CreateFolder(top(), "New", true));
  EXPECT_TRUE(fs::is_directory(root / "New"));
  ASSERT_NE(tree().currentItem(), nullptr);
  EXPECT_EQ(tree().currentItem()->text(0), "New");
  EXPECT_EQ(tree().WatchedNode(), tree().currentItem());
  EXPECT_FALSE(tree().CreateFolder(top(), "New", true)) << "an existing folder";

  // full still holds inner, so its removal fails; the queued OK answers the box, and the folder
  // and its node remain.
  test::messages().expect(MsgResult::Ok, "Cannot remove folder full");
  EXPECT_FALSE(tree().DeleteFolder(childNamed(top(), "full")));
  EXPECT_TRUE(fs::exists(root / "full/inner"));
  EXPECT_NE(childNamed(top(), "full"), nullptr);

  EXPECT_TRUE(tree().DeleteFolder(childNamed(top(), "New")));
  EXPECT_FALSE(fs::exists(root / "New"));
  EXPECT_EQ(childNamed(top(), "New"), nullptr);
  EXPECT_FALSE(tree().DeleteFolder(top())) << "the root is not removed";
}

TEST_F(FolderTree, RenameRefusesAndPathsFollowTheTree) {
  makeFolders({"a/inner", "b"});
  test::writeFileBytes(root / "file", "x");
  QTreeWidgetItem* a = childNamed(top(), "a");
  a->setExpanded(true);
  QTreeWidgetItem* inner = childNamed(a, "inner");
  ASSERT_NE(inner, nullptr);

  EXPECT_FALSE(tree().RenameNode(a, "")) << "no box for an empty name";
  // A name taken by a folder or by a file, and one holding a path such as ../out, is refused with
  // a box; the checks after show the caption and the disk unchanged.
  test::messages().expect(MsgResult::Ok, "already exists");
  EXPECT_FALSE(tree().RenameNode(a, "b"));
  test::messages().expect(MsgResult::Ok, "already exists");
  EXPECT_FALSE(tree().RenameNode(a, "file"));
  test::messages().expect(MsgResult::Ok, "not a valid name");
  EXPECT_FALSE(tree().RenameNode(a, "../out"));
  EXPECT_EQ(a->text(0), "a");
  EXPECT_TRUE(fs::is_directory(root / "a/inner"));
  EXPECT_TRUE(fs::is_directory(root / "b"));
  EXPECT_EQ(test::readFileBytes(root / "file"), "x");
  EXPECT_FALSE(tree().RenameNode(top(), "other")) << "a root cannot be renamed";

  // inner is selected and watched when its parent is renamed; its path and a new folder under it
  // already use z/inner.
  tree().setCurrentItem(inner);
  ASSERT_TRUE(tree().RenameNode(a, "z"));
  EXPECT_EQ(a->text(0), "z");
  EXPECT_EQ(tree().GetNodePath(inner), qpath(root / "z/inner"));
  EXPECT_TRUE(fs::is_directory(root / "z/inner"));
  EXPECT_EQ(tree().WatchedNode(), inner);
  EXPECT_TRUE(tree().CreateFolder(inner, "deeper", true)) << "the renamed path is used at once";
  EXPECT_TRUE(fs::is_directory(root / "z/inner/deeper"));
}

TEST_F(FolderTree, ContextMenuCommands) {
  makeFolders({"a"});
  std::unique_ptr<QMenu> rootMenu(tree().BuildContextMenu(top()));
  ASSERT_NE(rootMenu, nullptr);
  EXPECT_EQ(actionTexts(rootMenu.get()), (QStringList{"New &Folder", "Re&name-", "&Delete-"}));

  QTreeWidgetItem* a = childNamed(top(), "a");
  std::unique_ptr<QMenu> menu(tree().BuildContextMenu(a));
  EXPECT_EQ(actionTexts(menu.get()), (QStringList{"New &Folder", "Re&name", "&Delete"}));
  // Delete asks first: the queued No keeps the folder, the queued Yes removes it from disk and
  // from the tree.
  test::messages().expect(MsgResult::No, "Are you sure you want to delete this?");
  actionNamed(menu.get(), "&Delete")->trigger();
  EXPECT_TRUE(fs::exists(root / "a"));
  test::messages().expect(MsgResult::Yes, "It will be permanently removed");
  actionNamed(menu.get(), "&Delete")->trigger();
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_EQ(childNamed(top(), "a"), nullptr);

  std::unique_ptr<QMenu> again(tree().BuildContextMenu(top()));
  actionNamed(again.get(), "New &Folder")->trigger();
  EXPECT_TRUE(fs::is_directory(root / "New Folder"));
  test::messages().expect(MsgResult::Ok, "Could not add folder.");
  actionNamed(again.get(), "New &Folder")->trigger();
}

TEST_F(FolderTree, WatcherFollowsFoldersMadeAndRemovedOutside) {
  makeFolders({"a"});
  // Selecting a node makes it the watched one; a folder made on disk afterwards appears only after
  // the watcher's notice is handled.
  tree().setCurrentItem(top());
  ASSERT_EQ(tree().WatchedNode(), top());
  fs::create_directory(root / "outside");
  // qWaitFor keeps the event loop running for up to 10 seconds so that notice can be processed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return childNamed(top(), "outside") != nullptr; }, 10000));

  QTreeWidgetItem* outside = childNamed(top(), "outside");
  tree().setCurrentItem(outside);
  ASSERT_EQ(tree().WatchedNode(), outside);
  // Removing the watched folder drops its node and hands selection and watching to the parent.
  fs::remove(root / "outside");
  ASSERT_TRUE(QTest::qWaitFor([&] { return childNamed(top(), "outside") == nullptr; }, 10000));
  EXPECT_EQ(tree().currentItem(), top()) << "the parent of a vanished folder is selected";
  EXPECT_EQ(tree().WatchedNode(), top());
}

TEST_F(FolderTree, ListShowsColumnsSizesAndLocalTimes) {
  makeFolders({"sub"});
  QFile big(qpath(root / "big.bin"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // 5 << 30 bytes is 5,368,709,120; divided by 1024 that is the 5242880KB expected below.
  ASSERT_TRUE(big.resize(5LL << 30)) << "a sparse file of 5 GiB";
  big.close();
  test::writeFileBytes(root / "one.txt", "1");
  test::writeFileBytes(root / "empty.txt", "");

  // Far from UTC, so that a time shown in UTC would differ.
  const char* oldZone = std::getenv("TZ");
  const std::string savedZone = oldZone ? oldZone : "";
  // POSIX reads XYZ-5:45 as 5 hours 45 minutes ahead of UTC, and tzset makes the C library take up
  // the new TZ, so the 12:00 UTC time set below shows as 17:45.
  setenv("TZ", "XYZ-5:45", 1);
  tzset();
  QFile one(qpath(root / "one.txt"));
  ASSERT_TRUE(one.open(QIODevice::ReadWrite));
  ASSERT_TRUE(one.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(12, 0), QTimeZone::utc()),
                              QFileDevice::FileModificationTime));
  one.close();

  TSystemListView list;
  tree().setListView(&list);
  tree().setCurrentItem(top());
  QStringList headers;
  for (int i = 0; i < list.columnCount(); ++i) headers << list.headerItem()->text(i);
  EXPECT_EQ(headers, (QStringList{"Name", "Size", "Type", "Modified"}));
  EXPECT_EQ(list.headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(list.columnWidth(0), 120);
  EXPECT_EQ(list.columnWidth(1), 60);

  QStringList names;
  for (int i = 0; i < list.topLevelItemCount(); ++i) names << list.topLevelItem(i)->text(0);
  ASSERT_EQ(names, (QStringList{"sub", "big.bin", "empty.txt", "one.txt"}));
  EXPECT_EQ(list.topLevelItem(1)->text(1), "5242880KB");
  // The empty file shows 0KB but a single byte shows 1KB, not 0KB.
  EXPECT_EQ(list.topLevelItem(2)->text(1), "0KB");
  EXPECT_EQ(list.topLevelItem(3)->text(1), "1KB");
  // The expected text uses the default locale's short date and time, so the check holds in any
  // language.
  const QLocale locale;
  EXPECT_EQ(list.topLevelItem(3)->text(3), locale.toString(QDate(2021, 3, 4), QLocale::ShortFormat) +
                                               ' ' + locale.toString(QTime(17, 45), QLocale::ShortFormat));
  if (oldZone) setenv("TZ", savedZone.c_str(), 1);
  else unsetenv("TZ");
  tzset();

  // Renaming a list item renames the file on disk with its content; a name taken by another file
  // is refused and that file is left alone.
  ASSERT_TRUE(list.RenameItem(list.topLevelItem(3), "two.txt"));
  EXPECT_EQ(test::readFileBytes(root / "two.txt"), "1");
  test::messages().expect(MsgResult::Ok, "already exists");
  EXPECT_FALSE(list.RenameItem(list.topLevelItem(3), "empty.txt"));
  EXPECT_EQ(test::readFileBytes(root / "empty.txt"), "");

  // The tree, a fixture member, outlives this local list, so the list is detached before it goes
  // out of scope.
  tree().setListView(nullptr);
}

}  // namespace
}  // namespace ov
