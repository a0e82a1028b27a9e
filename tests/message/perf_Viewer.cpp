// Paging through a 200,000-message QWKE conference in the viewer reads each
// message's header and blocks, never the index or toreader.ext again.
#include <gtest/gtest.h>


#include "message/Msgview.h"
#include "packet/IndexFile.h"
#include "tests/message/ViewerFixture.h"

namespace ov {
namespace {

constexpr uint32_t kMessages = 200000;
constexpr int32_t kPaged = 2000;

// Ignores every command and allows stepping, so the form can run without a main window.
class NullFrame : public ViewerHost {
 public:
  void nextMessage() override {}
  void previousMessage() override {}
  void nextConference() override {}
  void previousConference() override {}
  void replyToMessage() override {}
  void newMessage() override {}
  void printMessage() override {}
  void deleteMessage() override {}
  void searchMessages() override {}
  void openPacket() override {}
  void closePacket() override {}
  void exitReader() override {}
  void mailToAddress(const QString&) override {}
  bool canStepMessage(bool) const override { return true; }
  void updateMenuItems() override {}
  void setStatusText(const QString&) override {}
  void setInfoPanelAlert(bool) override {}
  void setPaperclipEnabled(bool) override {}
  void viewerClosed() override {}
  void viewerReloaded() override {}
};

class LargeConferenceViewerTest : public test::ViewerPacketTest {};

TEST_F(LargeConferenceViewerTest, PagingReadsOnlyTheMessageShown) {
  builder::generatePacket({.messages = kMessages, .conferences = 1, .seed = 7}, test::tempDir(),
                          builder::NameCase::Lower);
  PacketState& s = state();
  s.Packet.QwkeMode = true;
  s.Packet.AllConferences = {"0 Main"};
  s.Packet.MailConferences = {MailConferenceLine("0", "Main")};
  ASSERT_TRUE(OpenMessages());

  // A separate load of the index that each shown block is compared against.
  IndexFile whole;
  ASSERT_TRUE(whole.load((test::tempDir() / "000.ndx").string()));
  ASSERT_EQ(whole.count(), static_cast<int32_t>(kMessages));

  NullFrame frame;
  TMsgDisplayForm form(frame);
  s.Position.CurrentMessage = 1;
  form.ReadNextMsg();
  // Taken after the first read, so a later reload of toreader.ext would change the pointer.
  const ToReaderCache* toReader = s.Packet.ToReader.get();
  for (int32_t n = 1; n <= kPaged; ++n) {
    s.Position.CurrentMessage = n;
    form.ReadNextMsg();
    ASSERT_EQ(form.ShownBlock(), whole.block(n));
  }
  s.Position.CurrentMessage = static_cast<int32_t>(kMessages);
  form.ReadNextMsg();
  ASSERT_EQ(form.ShownBlock(), whole.block(static_cast<int32_t>(kMessages)));
  // One index load across all 2002 reads, including the jump to the last message.
  EXPECT_EQ(form.IndexLoadCount(), 1);
  EXPECT_EQ(s.Position.ConferenceMessageCount, static_cast<int32_t>(kMessages));
  EXPECT_EQ(s.Packet.ToReader.get(), toReader) << "toreader.ext is not read again";
}

}  // namespace
}  // namespace ov
