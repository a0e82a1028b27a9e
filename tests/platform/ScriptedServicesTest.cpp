/*
 * Tests the scripted message and dialog services that stand in for real boxes during tests: an
 * answer queued with expect is given to the next matching box, and that box is recorded with its
 * buttons and kind. A box or dialog shown with no queued answer is reported as a nonfatal test
 * failure, not a hang.
 */
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "platform/MessageService.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

TEST(ScriptedServices, AnswersQueuedBoxesAndRecordsThem) {
  // Queues the answer Yes for a box whose text contains "replace", so askYesNo returns true
  // without anyone clicking.
  test::messages().expect(MsgResult::Yes, "replace");
  EXPECT_TRUE(askYesNo("Would you like to replace it?"));
  ASSERT_EQ(test::messages().shown().size(), 1u);
  EXPECT_EQ(test::messages().shown()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(test::messages().shown()[0].kind, MsgKind::Confirmation);
}

TEST(ScriptedServices, AnUnexpectedBoxFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(showError("Could not read file - Messages.DAT"),
                          "unexpected message box");
}

TEST(ScriptedServices, AnUnexpectedDialogFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(dialogService().pickFolder({"Folder", "/tmp"}), "unexpected pick-folder");
}

}  // namespace
}  // namespace ov
