// A conference of 200,000 messages: its message list is one model over the
// cache file, loaded once and not read again when the window is activated
// again. How fast that is, the benchmark measures.
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>

#include "reader/ConferenceListWindow.h"
#include "reader/Msglist.h"
#include "reader/TabListView.h"
#include "tests/reader/ReaderFixture.h"

namespace ov::test {
namespace {

constexpr int kMessages = 200000;

// One cache line as the engine writes it: number (7), From, To, Subject
// (25 each), TAB-separated.
std::string CacheLine(int number) {
  char line[128];
  std::snprintf(line, sizeof line, "%-7d\t%-25s\t%-25s\t%-25s", number, "SAM SENDER", "ALL",
                ("Message " + std::to_string(number)).c_str());
  return line;
}

class MessageListPerfTest : public ReaderTest {};

TEST_F(MessageListPerfTest, TwoHundredThousandMessagesLoadOnce) {
  MakeForm();
  form->resize(900, 600);
  ShowActive();
  std::string cache;
  cache.reserve(static_cast<std::size_t>(kMessages) * 88);
  for (int number = 1; number <= kMessages; ++number) cache += CacheLine(number) + "\r\n";
  writeFileBytes(workDir() / "001.lst", cache);
  writeFileBytes(workDir() / "001.ndx", std::string(static_cast<std::size_t>(kMessages) * 5, '\0'));
  PretendOpen("BIG.QWK");
  packetState().Packet.MailConferences = {"001        Big Conference"};

  form->Openconf1Click();
  auto* list = qobject_cast<TMsgForm*>(form->ChildForm(ChildKind::MsgList));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Model()->rowCount(), kMessages);
  EXPECT_EQ(packetState().Position.ConferenceMessageCount, kMessages);
  EXPECT_EQ(list->Model()->LoadCount(), 1);

  list->SelectMessage(kMessages - 1);
  EXPECT_EQ(list->Model()->index(kMessages - 1, 3).data().toString().trimmed(), "Message 200000");
  EXPECT_EQ(list->Model()->index(kMessages - 1, 0).data().toString().trimmed(), "200000");

  // Activated again and again: no new read.
  const int loads = list->Model()->LoadCount();
  form->OpenConfList1Click();
  auto* conferences = form->ChildForm(ChildKind::ConfList);
  for (int round = 0; round < 20; ++round) {
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(conferences->parentWidget()));
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
  }
  EXPECT_EQ(list->Model()->LoadCount(), loads);
  EXPECT_EQ(form->ActiveChildKind(), ActiveChild::MsgList);
}

}  // namespace
}  // namespace ov::test
