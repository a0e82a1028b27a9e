// The Grep command with its Search conference, and the door commands, run
// from the main window on a packet opened through the menu.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "components/SingleLineEdit.h"
#include "packet/ReplyFile.h"
#include "packet/TextSearch.h"
#include "reader/ConferenceDialog.h"
#include "reader/DoorOptionsDialog.h"
#include "reader/SearchProgressWindow.h"
#include "reader/SearchTextDialog.h"
#include "tests/reader/PacketWindowsFixture.h"

namespace ov::test {
namespace {

// Runs `answer` on the dialog of type T once it is shown modally.
template <typename T>
void AnswerModal(std::function<void(T*)> answer) {
  // Deferred by a zero-delay single shot, so the lambda runs inside the caller's modal exec loop,
  // where the active modal widget is the dialog. The ASSERT_NE only returns from the lambda, so
  // `answer` is skipped when no dialog of type T is up.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answer(dialog);
  });
}

// Scripts the next search input. It sets the text, then clicks Button2 when `ok` is true and
// Button1 otherwise; the test below uses false as Cancel, which ends the command.
void TypeSearchText(const char* text, bool ok = true) {
  AnswerModal<TSearchForm>([text, ok](TSearchForm* form) {
    form->SearchEdit->setText(text);
    (ok ? form->Button2 : form->Button1)->click();
  });
}

// The scripted boxes, with a look at the windows as each box is shown.
class LookingMessages : public MessageService {
 public:
  // Each box first runs `look`, which captures window state while the box is up, and is then
  // answered by messages(), so its scripted expectations still hold.
  explicit LookingMessages(std::function<void()> look) : look_(std::move(look)) {}
  MsgResult show(const MessageRequest& request) override {
    look_();
    return messages().show(request);
  }

 private:
  std::function<void()> look_;
};

class SearchCommandsTest : public PacketWindowsTest {
 protected:
  // Opens the sample through the menu, then closes every child and opens only the conference list.
  // runQueuedEvents lets queued work finish before the test reads ConfBox rows.
  void OpenSample() {
    MakeForm();
    form->resize(900, 600);
    ShowActive();
    OpenFromMenu(WriteQwk(SamplePacket()));
    ASSERT_TRUE(packetState().Packet.PacketOpen);
    form->CloseAll1Click();
    form->OpenConfList1Click();
    runQueuedEvents();
  }
  static PacketState& s() { return packetState(); }
};

TEST_F(SearchCommandsTest, GrepShowsTheHitsAsTheSearchConference) {
  OpenSample();
  // The baseline row count: a search with hits adds one Search row, and a search without hits must
  // leave exactly this many.
  const int conferences = ConfBox()->Model()->rowCount();

  TypeSearchText("Chat");
  form->Search1Click();
  runQueuedEvents();
  EXPECT_EQ(s().Packet.MailConferences.back(), SearchConferenceLine("Chat"));
  // After the Search line is appended, the current conference number equals the size of the
  // conference list.
  EXPECT_EQ(s().Position.CurrentConference, static_cast<int>(s().Packet.MailConferences.size()));
  EXPECT_EQ(ConfBox()->Model()->rowCount(), conferences + 1);
  ASSERT_NE(MsgForm(), nullptr) << "the Search conference opens";
  ASSERT_EQ(MsgForm()->Model()->rowCount(), 2);
  EXPECT_EQ(MessageRow(*MsgForm(), 1)[3], "Chat two");
  EXPECT_FALSE(s().Operation.OperationBusy);

  // Cancel in the search input ends the command.
  TypeSearchText("First", false);
  form->Search1Click();
  runQueuedEvents();
  // A cancelled input leaves the earlier Search line as the last conference.
  EXPECT_EQ(s().Packet.MailConferences.back(), SearchConferenceLine("Chat"));

  // The box comes once the progress window is gone and the list no longer
  // shows the Search line.
  TypeSearchText("Nowhere");
  messages().expect(MsgResult::Ok,
                    "Could not find any messages that contain the text \" Nowhere \".");
  bool progressShownUnderBox = true;
  int rowsUnderBox = -1;
  // Runs inside show(), so it samples whether any TGlassForm child is still alive, and the row
  // count, at the moment the box appears.
  LookingMessages looking([&] {
    progressShownUnderBox = !form->findChildren<TGlassForm*>().isEmpty();
    rowsUnderBox = ConfBox()->Model()->rowCount();
  });
  // Installed only around Search1Click, and restored before runQueuedEvents, so later boxes go
  // straight to the scripted service.
  setMessageService(&looking);
  form->Search1Click();
  setMessageService(&messages());
  runQueuedEvents();
  EXPECT_FALSE(progressShownUnderBox);
  EXPECT_EQ(rowsUnderBox, conferences);
  EXPECT_EQ(ConfBox()->Model()->rowCount(), conferences);
  // The earlier "Chat" Search line is removed as well; no new line replaces it.
  EXPECT_NE(s().Packet.MailConferences.back(), SearchConferenceLine("Chat"));
  EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(SearchCommandsTest, ProgressWindowStopsOnCancelOrEscape) {
  // false clicks CancelBtn and true sends an Escape key press. Each case uses a fresh window, so
  // the flag starts cleared.
  for (const bool escape : {false, true}) {
    TGlassForm glass;
    EXPECT_FALSE(glass.cancelRequested());
    if (escape) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&glass, &key);
    } else {
      glass.CancelBtn->click();
    }
    EXPECT_TRUE(glass.cancelRequested()) << escape;
  }
}

TEST_F(SearchCommandsTest, AddAndDropThroughTheMenu) {
  OpenSample();
  s().Packet.DoorSettings.ControlName = "MARKMAIL";
  ConfBox()->SelectConference(0);
  PressIn(ConfBox()->ListBox1, Qt::Key_Down);
  // Selecting row 0 and pressing Down must leave conference 2 current. The area dialog then offers
  // "1 General" as its default.
  ASSERT_EQ(s().Position.CurrentConference, 2);
  // Replaces the offered conference with "3 Quiet", checks the third message type and confirms
  // with BitBtn1. The Yes answer to the confirmation box is scripted next.
  AnswerModal<TAreaForm>([](TAreaForm* area) {
    EXPECT_EQ(area->ComboBox1->currentText(), "1 General");  // after Personal
    area->ComboBox1->setEditText("3 Quiet");
    area->msgtypeItems[2]->setChecked(true);
    area->BitBtn1->click();
  });
  messages().expect(MsgResult::Yes, "Add conference 3 Quiet");
  form->Addconference1Click();
  runQueuedEvents();
  // Adding writes one reply and appends a Replies line, and the list view's rows keep matching the
  // conference list.
  EXPECT_EQ(s().Packet.ReplyCount, 1);
  EXPECT_EQ(RemoveBlanks(FirstWord(s().Packet.MailConferences.back())), "Replies");
  EXPECT_EQ(ConfBox()->Model()->rowCount(), static_cast<int>(s().Packet.MailConferences.size()));

  messages().expect(MsgResult::Yes, "Drop conference 001");
  form->Removeconference1Click();
  // Dropping writes a second reply, and the replies index file on disk is then checked at 10
  // bytes.
  EXPECT_EQ(s().Packet.ReplyCount, 2);
  EXPECT_EQ(readFileBytes(workDir() / kRepliesIndexName).size(), 10u);

  // The door options dialog is closed with Button1, and every scripted box must have been used.
  AnswerModal<TOLMSSetup>([](TOLMSSetup* door) { door->Button1->click(); });
  form->OLMSdooroptions1Click();
  EXPECT_EQ(messages().pending(), 0u);
}

}  // namespace
}  // namespace ov::test
