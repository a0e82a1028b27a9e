// The door dialogs: keywords, filters and twits, and the conference dialog
// of the add-conference command.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <filesystem>
#include <string>
#include <tuple>

#include "packet/DoorId.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "reader/ConferenceDialog.h"
#include "reader/DoorOptionsDialog.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

using test::dialogs;
using test::messages;
using InputKind = ScriptedDialogService::Kind;

class DoorDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    packetState() = PacketState{};
    packetState().Settings.WorkDir = test::tempDir().string();
  }
  // Resets again so a later test starts from an empty packet even if it forgets to reset.
  void TearDown() override { packetState() = PacketState{}; }

  // Writes the file into the temp folder, which is also WorkDir, so the dialogs read it as part of
  // the packet.
  static void WriteWorkFile(const std::string& name, const std::string& text) {
    test::writeFileBytes(test::tempDir() / name, text);
  }
  static std::string ToDoor() {
    const auto path = test::tempDir() / kToDoorFileName;
    return std::filesystem::exists(path) ? test::readFileBytes(path) : "";
  }
};

TEST_F(DoorDialogsTest, DoorListsOverTheThreeKinds) {
  WriteWorkFile(kToReaderFileName, "KEYWORD MODEM\r\nFILTER SPAM\r\n");
  WriteWorkFile(kToDoorFileName, "FILTER JUNK\r\n");
  DoorSettingsRecord& door = packetState().Packet.DoorSettings;
  door.ControlTypes = DoorControl::Keyword | DoorControl::Filter | DoorControl::Twit;
  door.MaxKeywords = 2;
  door.MaxFilters = 3;
  door.MaxTwits = 1;
  // Rows follow the page order and kDoorListKinds order (keywords, filters, twits), so one index
  // serves all three arrays.
  const struct {
    const char* keyword;
    std::vector<std::string> listed;
    int limit;
  } kinds[] = {{"KEYWORD", {"MODEM"}, 2}, {"FILTER", {"SPAM", "JUNK"}, 3}, {"TWIT", {}, 1}};

  TOLMSSetup dialog;
  EXPECT_EQ(dialog.TabSet->count(), 3);
  EXPECT_EQ(dialog.TabSet->tabText(2), "Twits");
  // A tab click switches the notebook to the page of the same index.
  dialog.TabSetClick(1);
  EXPECT_EQ(dialog.Notebook->currentWidget(), dialog.FiltersPage);
  TDoorListPage* pages[] = {dialog.KeywordsPage, dialog.FiltersPage, dialog.TwitsPage};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& kind = kinds[i];
    const DoorListKind& row = kDoorListKinds[i];
    TDoorListPage& page = *pages[i];
    SCOPED_TRACE(kind.keyword);
    EXPECT_EQ(page.MaxLabel->text().toStdString(), "(Max " + std::to_string(kind.limit) + ")");
    EXPECT_EQ(page.entries(), kind.listed);
    std::string expected = ToDoor();

    // Typed in lower case and pasted over two lines: one upper-case line.
    dialogs().expect(InputKind::InputText, "hello\r\nKEYWORD -MODEM");
    page.AddBtn->click();
    expected += std::string(kind.keyword) + " HELLO\r\n";
    EXPECT_EQ(ToDoor(), expected);
    EXPECT_EQ(page.entries().back(), "HELLO");
    EXPECT_EQ(dialogs().requests().back().title, row.addCaption);

    if (page.ListBox->count() < kind.limit) {
      dialogs().expect(InputKind::InputText, "-spam");
      messages().expect(MsgResult::Ok, "beginning with \"-\"");
      page.AddClick();
      EXPECT_EQ(ToDoor(), expected);
    }
    while (page.ListBox->count() < kind.limit) {
      dialogs().expect(InputKind::InputText, "more");
      page.AddClick();
      expected = ToDoor();
    }
    // At the limit Add asks for no text and only warns with the count, e.g. "The BBS only allows
    // 2" plus the kind's tail for keywords.
    messages().expect(MsgResult::Ok,
                      "The BBS only allows " + std::to_string(kind.limit) + row.overLimitTail);
    page.AddClick();

    // With no row selected Remove only warns and asks nothing.
    page.ListBox->clearSelection();
    messages().expect(MsgResult::Ok, "Please make a selection from list first.");
    page.RemoveClick();
    // HELLO was appended after the listed entries, so its row is the listed count: 1 for keywords,
    // 2 for filters, 0 for twits.
    const int helloRow = static_cast<int>(kind.listed.size());
    page.ListBox->setCurrentRow(helloRow);
    // Answering No keeps the list at the limit and queues nothing.
    messages().expect(MsgResult::No, std::string("Remove HELLO") + row.removeQuestionTail);
    page.RemoveClick();
    EXPECT_EQ(page.ListBox->count(), kind.limit);
    // Yes drops the row and queues the value with a leading "-" as its removal line.
    messages().expect(MsgResult::Yes, "Remove HELLO");
    page.RemoveBtn->click();
    EXPECT_EQ(ToDoor(), expected + kind.keyword + " -HELLO\r\n");
    EXPECT_EQ(page.ListBox->count(), kind.limit - 1);
    // Zero pending means every scripted answer was consumed, so no expected prompt was skipped.
    EXPECT_EQ(messages().pending(), 0u);
    EXPECT_EQ(dialogs().pending(), 0u);
  }
}

// A removed value is gone for good: every row of it leaves the list, one
// removal line is queued, and the dialog opened again does not list it.
TEST_F(DoorDialogsTest, ARemovedValueIsNotListedAgain) {
  // MODEM appears twice, so row 2 is the second MODEM; removing it must also drop row 0.
  WriteWorkFile(kToReaderFileName, "KEYWORD MODEM\r\nKEYWORD GOLD\r\nKEYWORD MODEM\r\n");
  DoorSettingsRecord& door = packetState().Packet.DoorSettings;
  door.ControlTypes = DoorControl::Keyword;
  door.MaxKeywords = 10;
  {
    TOLMSSetup dialog;
    TDoorListPage& page = *dialog.KeywordsPage;
    page.ListBox->setCurrentRow(2);
    messages().expect(MsgResult::Yes, "Remove MODEM");
    page.RemoveClick();
    EXPECT_EQ(page.entries(), std::vector<std::string>{"GOLD"});
  }
  EXPECT_EQ(ToDoor(), "KEYWORD -MODEM\r\n");
  // The new dialog reads toreader.ext, which still lists MODEM twice, together with the queued
  // removal, and shows only GOLD.
  TOLMSSetup reopened;
  EXPECT_EQ(reopened.KeywordsPage->entries(), std::vector<std::string>{"GOLD"});
}

// Only the keyword capability is set, so the twits page is disabled and its TWIT BORE line from
// toreader.ext is not listed.
TEST_F(DoorDialogsTest, ListsWithoutTheDoorsCapabilityAreDisabled) {
  WriteWorkFile(kToReaderFileName, "KEYWORD MODEM\r\nTWIT BORE\r\n");
  packetState().Packet.DoorSettings.ControlTypes = DoorControl::Keyword;
  TOLMSSetup dialog;
  EXPECT_TRUE(dialog.KeywordsPage->GroupBox->isEnabled());
  EXPECT_FALSE(dialog.TwitsPage->GroupBox->isEnabled());
  EXPECT_TRUE(dialog.TwitsPage->entries().empty());
  EXPECT_EQ(dialog.KeywordsPage->entries(), std::vector<std::string>{"MODEM"});
}

// AllConferences lines give "number name"; MailConferences is indexed from 1, so 1 is Personal, 2
// is the zero-padded 007 General and 3 is the search conference.
class ConferenceDialogTest : public DoorDialogsTest {
 protected:
  void SetUp() override {
    DoorDialogsTest::SetUp();
    PacketState& s = packetState();
    s.Packet.AllConferences = {"0 Main", "7 General", "12 Chat"};
    s.Packet.MailConferences = {"Personal", "007        General", "Search     for text - x"};
    s.Position.HeaderBuffer = BlankHeader();
    // The current message's header names conference 12, which is proposed when the current
    // conference cannot be set.
    SetHeaderConference(s.Position.HeaderBuffer, 12);
  }
};

// Cases 1 and 3 are internal conferences, so each warns and falls back to the header's 12 Chat;
// case 2 matches 007 to "7 General".
TEST_F(ConferenceDialogTest, ProposesTheCurrentConferenceOrTheCurrentMessagesOne) {
  const struct {
    int32_t current;
    const char* message;  // nullptr: none
    const char* proposed;
  } cases[] = {
      {1, "The personal conference is internal it can not be set.", "12 Chat"},
      {2, nullptr, "7 General"},
      {3, "The search conference is internal it can not be set.", "12 Chat"},
  };
  for (const auto& c : cases) {
    packetState().Position.CurrentConference = c.current;
    if (c.message) messages().expect(MsgResult::Ok, c.message);
    TAreaForm form;
    EXPECT_EQ(form.ComboBox1->currentText().toStdString(), c.proposed);
    // Without QwkeMode the extra boxes stay disabled and the message types read 0.
    EXPECT_FALSE(form.Extras->isEnabled()) << "plain QWK";
    EXPECT_EQ(form.messageTypes(), 0);
    EXPECT_EQ(form.ComboBox1->count(), 3);
  }
  EXPECT_EQ(messages().pending(), 0u);
}

// In a QWKE packet the boxes show the flags toreader.ext gives the proposed
// conference, from the start and whenever the conference changes (typed or
// chosen from the list), ticked and cleared alike.
TEST_F(ConferenceDialogTest, TheBoxesShowTheFlagsOfTheProposedConference) {
  // Conference 7 has one AREA line; 12 has two, and the boxes follow the last one.
  WriteWorkFile(kToReaderFileName, "AREA 007 awk\r\nAREA 012 pf\r\nAREA 012 g\r\n");
  packetState().Packet.QwkeMode = true;
  packetState().Position.CurrentConference = 2;
  using Shown = std::tuple<int, bool, bool, bool>;  // message types, yours, key, fil
  // Reads the dialog's current message types and the three boxes into one tuple for comparison.
  const auto shown = [](const TAreaForm& form) {
    return Shown{form.messageTypes(), form.yours->isChecked(), form.key->isChecked(),
                 form.fil->isChecked()};
  };
  TAreaForm form;
  EXPECT_TRUE(form.Extras->isEnabled());
  EXPECT_EQ(shown(form), (Shown{0, true, true, false}));
  const ConferenceChoice first = form.choice();
  EXPECT_EQ(first.conferenceLine, "7 General");
  EXPECT_TRUE(first.includeOwnMail && first.keywordSearches && !first.filterSearches);

  // Typed text alone updates the boxes; leaving the field afterwards must not change them.
  form.ComboBox1->setEditText("12 Chat");
  EXPECT_EQ(shown(form), (Shown{2, false, false, true})) << "g is tested last";
  form.ComboBox1Exit();
  EXPECT_EQ(shown(form), (Shown{2, false, false, true}));

  // 0 Main has no AREA line, so every box is cleared and the types fall back to 0.
  form.ComboBox1->setCurrentIndex(0);
  EXPECT_EQ(form.ComboBox1->currentText(), "0 Main");
  EXPECT_EQ(shown(form), (Shown{0, false, false, false})) << "no AREA line";

  form.ComboBox1->setCurrentIndex(1);
  // Unticking after the conference is chosen is kept in choice(), not overwritten by the AREA
  // flags.
  form.yours->setChecked(false);
  EXPECT_EQ(form.choice().messageTypes, 0);
  EXPECT_FALSE(form.choice().includeOwnMail) << "the user's own change stands";
  EXPECT_TRUE(form.choice().keywordSearches);
}

TEST_F(ConferenceDialogTest, OkNeedsAConferenceNumber) {
  packetState().Position.CurrentConference = 2;
  TAreaForm form;
  // Text that does not start with a number is refused on leaving the field, and the proposed 12
  // Chat is put back.
  form.ComboBox1->setEditText("General 7");
  messages().expect(MsgResult::Ok, "You must enter a valid conference number");
  form.ComboBox1Exit();
  EXPECT_EQ(form.ComboBox1->currentText(), "12 Chat");

  form.ComboBox1->setEditText("Chat");
  messages().expect(MsgResult::Ok, "Chat is not a valid conference number");
  // On OK a number-less entry shows an error naming the text and rejects the dialog.
  form.BitBtn1Click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(messages().shown().back().kind, MsgKind::Error);

  // Conference 0 counts as a valid number, so OK accepts.
  form.ComboBox1->setEditText("0 Main");
  form.BitBtn1Click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(messages().pending(), 0u);
}

}  // namespace
}  // namespace ov
