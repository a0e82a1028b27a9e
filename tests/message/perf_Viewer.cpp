// Paging through a 200,000-message QWKE conference in the viewer reads each
// message's header and blocks, never the index or toreader.ext again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "message/Msgview.h"
#include "packet/IndexFile.h"
#include "tests/message/ViewerFixture.h"

namespace ov {
namespace {

constexpr uint32_t kMessages = 200000;
constexpr int32_t kPaged = 2000;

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
  void updateMenuItems() override {}
  void setStatusText(const QString&) override {}
  void setInfoPanelAlert(bool) override {}
  void setPaperclipEnabled(bool) override {}
  void viewerClosed() override {}
  void viewerReloaded() override {}
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class LargeConferenceViewerTest : public test::ViewerPacketTest {};

TEST_F(LargeConferenceViewerTest, PagingReadsOnlyTheMessageShown) {
  builder::generatePacket({.messages = kMessages, .conferences = 1, .seed = 7}, test::tempDir(),
                          builder::NameCase::Lower);
  PacketState& s = state();
  s.Packet.QwkeMode = true;
  s.Packet.AllConferences = {"0 Main"};
  s.Packet.MailConferences = {MailConferenceLine("0", "Main")};
  ASSERT_TRUE(OpenMessages());

  auto start = std::chrono::steady_clock::now();
  IndexFile whole;
  ASSERT_TRUE(whole.load((test::tempDir() / "000.ndx").string()));
  ASSERT_EQ(whole.count(), static_cast<int32_t>(kMessages));
  const double indexSeconds = SecondsSince(start);

  NullFrame frame;
  TMsgDisplayForm form(frame);
  start = std::chrono::steady_clock::now();
  for (int32_t n = 1; n <= kPaged; ++n) {
    s.Position.CurrentMessage = n;
    form.ReadNextMsg();
    ASSERT_EQ(form.ShownBlock(), whole.block(n));
  }
  s.Position.CurrentMessage = static_cast<int32_t>(kMessages);
  form.ReadNextMsg();
  ASSERT_EQ(form.ShownBlock(), whole.block(static_cast<int32_t>(kMessages)));
  const double perMessage = SecondsSince(start) / (kPaged + 1);

  EXPECT_EQ(form.IndexLoadCount(), 1);
  EXPECT_EQ(s.Position.ConferenceMessageCount, static_cast<int32_t>(kMessages));
  std::printf("index of %u records read in %.2f ms; one message shown in %.3f ms (%.1f%% of it)\n",
              kMessages, indexSeconds * 1e3, perMessage * 1e3, 100.0 * perMessage / indexSeconds);
}

}  // namespace
}  // namespace ov
