/*
 * Tests the tagline manager dialog and the function that saves the tagline file. The manager reads
 * the file when it is constructed and shows the taglines sorted, with the first one selected.
 * Button1Click, Button2Click and Button3Click add, edit and delete entries, answered by scripted
 * input and message boxes. Button4Click writes the list back. The last test calls SaveTaglines
 * directly, both for a normal save and for a path that cannot be written.
 */
#include <gtest/gtest.h>

#include <QListWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "message/TaglineFile.h"
#include "message/TaglineManager.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::dialogs;
using test::messages;
using Kind = ScriptedDialogService::Kind;

fs::path tagFile() { return test::dataDir() / kTaglineFileName; }

QStringList Shown(const TTagMan& manager) {
  QStringList items;
  for (int i = 0; i < manager.ListBox1->count(); ++i) items << manager.ListBox1->item(i)->text();
  return items;
}

// An empty string means nothing is selected: either there is no current item, or it is not
// selected.
QString Selected(const TTagMan& manager) {
  const QListWidgetItem* item = manager.ListBox1->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// A missing file gives an empty list, and closing then creates it empty. Lines ending in CR LF or
// only LF are both read. The sorted list is written back with CR LF endings.
TEST(TaglineManager, ClosingWritesTheListSortedAndCreatesAMissingFile) {
  {
    TTagMan manager;
    EXPECT_EQ(manager.ListBox1->count(), 0);
    manager.Button4Click();
  }
  EXPECT_EQ(test::readFileBytes(tagFile()), "");
  test::writeFileBytes(tagFile(), "zebra crossing\r\nApple pie\nmiddle\r\n");
  {
    TTagMan manager;
    EXPECT_EQ(Shown(manager), (QStringList{"Apple pie", "middle", "zebra crossing"}));
    EXPECT_EQ(Selected(manager), "Apple pie");
    manager.Button4Click();
  }
  EXPECT_EQ(test::readFileBytes(tagFile()), "Apple pie\r\nmiddle\r\nzebra crossing\r\n");
}

// Adding text that already exists selects it instead of adding a copy, and empty text is not
// added. An edit replaces the entry and re-sorts it, but an edit to existing text keeps the old
// entry and selects the existing one. A delete answered No keeps the entry. After a delete the
// entry at the same row is selected, or nothing when the last row went.
TEST(TaglineManager, AddEditAndRemoveKeepOneSortedCopy) {
  test::writeFileBytes(tagFile(), "beta\r\nalpha\r\ngamma\r\n");
  TTagMan manager;
  dialogs().expect(Kind::InputText, "beta");
  manager.Button1Click();  // a tagline that exists already
  EXPECT_EQ(Shown(manager), (QStringList{"alpha", "beta", "gamma"}));
  EXPECT_EQ(Selected(manager), "beta");
  dialogs().expect(Kind::InputText, "delta");
  manager.Button1Click();
  EXPECT_EQ(Shown(manager), (QStringList{"alpha", "beta", "delta", "gamma"}));
  EXPECT_EQ(Selected(manager), "delta");
  dialogs().expect(Kind::InputText, "");
  manager.Button1Click();  // an empty tagline is not added
  EXPECT_EQ(manager.ListBox1->count(), 4);
  EXPECT_EQ(dialogs().requests().back().title, "Add tagline");

  manager.ListBox1->setCurrentRow(0);
  dialogs().expect(Kind::InputText, "omega");
  manager.Button2Click();
  EXPECT_EQ(dialogs().requests().back().title, "Edit tagline");
  EXPECT_EQ(dialogs().requests().back().initial, "alpha");
  EXPECT_EQ(Shown(manager), (QStringList{"beta", "delta", "gamma", "omega"}));
  EXPECT_EQ(Selected(manager), "omega");
  dialogs().expect(Kind::InputText, "beta");
  manager.Button2Click();  // the new text exists: the old entry stays
  EXPECT_EQ(Shown(manager), (QStringList{"beta", "delta", "gamma", "omega"}));
  EXPECT_EQ(Selected(manager), "beta");

  manager.ListBox1->setCurrentRow(1);
  messages().expect(MsgResult::No, "Delete tagline \r\ndelta\r\nfrom taglines.");
  manager.Button3Click();
  EXPECT_EQ(manager.ListBox1->count(), 4);
  messages().expect(MsgResult::Yes, "Delete tagline \r\ndelta\r\nfrom taglines.");
  manager.Button3Click();
  EXPECT_EQ(Selected(manager), "gamma");  // the same position
  manager.ListBox1->setCurrentRow(2);
  messages().expect(MsgResult::Yes, "omega");
  manager.Button3Click();
  EXPECT_EQ(Selected(manager), "");  // the last one went
  manager.Button4Click();
  EXPECT_EQ(test::readFileBytes(tagFile()), "beta\r\ngamma\r\n");
}

// The tagline path is made a folder, so reading fails and is reported. Closing then reports that
// nothing was saved and leaves the folder as it was.
TEST(TaglineManager, FileThatCannotBeReadIsNeverOverwritten) {
  fs::create_directories(tagFile());
  messages().expect(MsgResult::Ok, "Could not read file " + tagFile().string());
  TTagMan manager;
  dialogs().expect(Kind::InputText, "new one");
  manager.Button1Click();
  messages().expect(MsgResult::Ok, "The taglines were not saved");
  manager.Button4Click();
  EXPECT_TRUE(fs::is_directory(tagFile()));
}

// A save replaces the old content. Afterwards the data folder holds exactly one entry, so no
// temporary file is left behind. A path whose parent is a regular file fails: the error is shown
// and SaveTaglines returns false.
TEST(TaglineFile, SaveGoesThroughATemporaryFileAndReportsFailure) {
  test::writeFileBytes(tagFile(), "old\r\n");
  ASSERT_TRUE(SaveTaglines(tagFile().string(), {"one", "two"}));
  EXPECT_EQ(test::readFileBytes(tagFile()), "one\r\ntwo\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(test::dataDir()), fs::directory_iterator()), 1);

  const fs::path blocked = test::tempDir() / "a file" / kTaglineFileName;
  test::writeFileBytes(test::tempDir() / "a file", "not a folder");
  messages().expect(MsgResult::Ok, "Could not write file " + blocked.string());
  EXPECT_FALSE(SaveTaglines(blocked.string(), {"one"}));
}

}  // namespace
}  // namespace ov
