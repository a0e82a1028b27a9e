/*
 * Drives TCarbonForm, the list of names a message is copied to. Button1 asks for a name, Button3
 * imports names from a file, and Button2 removes the selected name after a Yes/No question. The
 * scripted dialog and message services answer the prompts in order, so each expect comes before
 * the click that raises it. AskCarbonCopies shows the form modally and returns the names on
 * Button4 or nothing on Button5.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "message/CarbonCopyManager.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

using test::dialogs;
using test::messages;
using Kind = ScriptedDialogService::Kind;
using Names = std::vector<std::string>;

TEST(CarbonCopyManager, AddImportAndRemoveNames) {
  TCarbonForm form;
  dialogs().expect(Kind::InputText, "Ann Other");
  form.Button1Click();
  dialogs().expect(Kind::InputText, "");
  // An empty answer adds no name, and neither does the cancelled prompt (nullopt) below.
  form.Button1Click();  // an empty name is not added
  dialogs().expect(Kind::InputText, std::nullopt);
  form.Button1Click();
  EXPECT_EQ(dialogs().requests().front().title, "Send copy to");
  EXPECT_EQ(form.Names(), Names{"Ann Other"});

  const auto list = test::tempDir() / "friends.cc";
  test::writeFileBytes(list, "Bob\r\nCarol\r\n");
  dialogs().expect(Kind::OpenFile, list.string());
  form.Button3Click();
  dialogs().expect(Kind::OpenFile, list.string());
  // Importing appends the file's lines without removing duplicates.
  form.Button3Click();  // imported twice, listed twice
  EXPECT_EQ(dialogs().requests().back().title, "Open Carbon Copy List");
  EXPECT_EQ(form.Names(), (Names{"Ann Other", "Bob", "Carol", "Bob", "Carol"}));

  form.ListBox1->setCurrentRow(4);
  messages().expect(MsgResult::No, "Remove \"Carol\" from carbon copy list");
  // The No answer keeps all five names. The Yes answer removes row 4, and the selection moves to
  // the new last row, 3.
  form.Button2Click();
  EXPECT_EQ(form.ListBox1->count(), 5);
  messages().expect(MsgResult::Yes, "Remove \"Carol\" from carbon copy list");
  form.Button2Click();
  EXPECT_EQ(form.ListBox1->currentRow(), 3);  // the new last one
  form.ListBox1->setCurrentRow(1);
  messages().expect(MsgResult::Yes, "Remove \"Bob\"");
  // Removing row 1 keeps the selection at row 1, which now holds the next name.
  form.Button2Click();
  EXPECT_EQ(form.ListBox1->currentRow(), 1);
  EXPECT_EQ(form.Names(), (Names{"Ann Other", "Carol", "Bob"}));

  dialogs().expect(Kind::OpenFile, (test::tempDir() / "missing.cc").string());
  messages().expect(MsgResult::Ok, "Could not read file");
  form.Button3Click();
}

TEST(CarbonCopyManager, OkAnswersTheNamesAndCancelNothing) {
  for (const bool accept : {true, false}) {
    dialogs().expect(Kind::InputText, "Dave");
    // AskCarbonCopies blocks in the modal loop, so a zero-delay timer is queued to act on the form
    // once that loop is running. Without it the test would wait forever.
    QTimer::singleShot(0, [accept] {
      auto* form = qobject_cast<TCarbonForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->Label2->text(), "SAM SYSOP");
      form->Button1->click();
      (accept ? form->Button4 : form->Button5)->click();
    });
    const auto names = AskCarbonCopies("SAM SYSOP", nullptr);
    // Button4 returns the typed name, and Button5 returns no value.
    EXPECT_EQ(names.has_value(), accept);
    if (names) {
      EXPECT_EQ(*names, Names{"Dave"});
    }
  }
}

}  // namespace
}  // namespace ov
