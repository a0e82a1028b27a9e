// The single-instance hand-over between real processes: the built program,
// started while a first instance runs, writes "Current", tells the first one
// and ends at once; started without a name it only brings the first one to
// the front. A first instance that was killed leaves nothing that stops the
// next one from taking its place.
#include <QProcess>

#include "components/AppPaths.h"
#include "platform/SingleInstance.h"
#include "reader/ProgramStart.h"
#include "tests/reader/ReaderFixture.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;

QString ProgramPath() { return QString(OVQWK_BINARY_DIR) + "/bin/ovqwk32"; }

QString InstanceKey() {
  return SingleInstance::keyFor(QString::fromStdString(AppPaths::dataDir()));
}

class HandOverTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    ASSERT_TRUE(fs::exists(ProgramPath().toStdString())) << "build the ovqwk32 target first";
  }

  // Starts the program as a later instance and waits for it to end; -1 when
  // it does not end within 20 seconds.
  static int RunSecondInstance(const QStringList& arguments) {
    QProcess second;
    second.start(ProgramPath(), arguments);
    if (!second.waitForFinished(20000)) {
      second.kill();
      second.waitForFinished();
      return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
  }

  // This process as the first instance, its main window taking hand-overs.
  void BecomeFirstInstance(SingleInstance& instance) {
    ASSERT_TRUE(instance.tryBecomeFirst());
    MakeForm();
    QObject::connect(&instance, &SingleInstance::messageReceived, form.get(), [this](int message) {
      if (message == SingleInstance::kOpenPacketMessage) form->HandOverArrived();
    });
  }
};

TEST_F(HandOverTest, SecondInstanceHandsItsSplitNameToTheFirstAndEnds) {
  const fs::path packet = MakeFile("My Packet.QWK");
  SingleInstance first(InstanceKey());
  BecomeFirstInstance(first);

  EXPECT_EQ(RunSecondInstance({QString::fromStdString((tempDir() / "My").string()), "Packet.QWK"}),
            0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5000));
  EXPECT_EQ(opened, std::vector<std::string>{packet.string()});
  EXPECT_EQ(ReadRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, ""), "")
      << "the name is taken once";

  // Without arguments the running reader comes to the front and opens
  // nothing: no question about the open packet.
  form->showMinimized();
  EXPECT_EQ(RunSecondInstance({}), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isMinimized(); }, 5000));
  runQueuedEvents();
  EXPECT_TRUE(messages().shown().empty());
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(HandOverTest, AKilledFirstInstanceLeavesItsPlaceFree) {
  QProcess crashed;
  crashed.start(ProgramPath(), {});
  ASSERT_TRUE(crashed.waitForStarted());
  SingleInstance probe(InstanceKey());
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(probe.lockFilePath().toStdString()); }, 10000));
  // It holds the place once it listens: a message (one it does not act on)
  // is taken.
  ASSERT_TRUE(probe.sendToFirst(0, 10000));
  crashed.kill();     // SIGKILL: lock file and socket stay behind
  crashed.waitForFinished();
  ASSERT_TRUE(fs::exists(probe.lockFilePath().toStdString()));
  fs::remove_all(workDir());  // what it left there is another test's matter

  const fs::path packet = MakeFile("LPOINT.QWK");
  SingleInstance first(InstanceKey());
  BecomeFirstInstance(first);
  EXPECT_EQ(RunSecondInstance({QString::fromStdString(packet.string())}), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5000));
  EXPECT_EQ(opened, std::vector<std::string>{packet.string()});
}

TEST(HandOverLineTest, JoinsTheArgumentsAndAnchorsARelativeName) {
  const QDir cwd("/home/caller/mail");
  EXPECT_EQ(HandOverLine({}, cwd), "");
  EXPECT_EQ(HandOverLine({"/tmp/A.QWK"}, cwd), "/tmp/A.QWK");
  EXPECT_EQ(HandOverLine({"My", "Board", "Packet.QWK"}, cwd), "/home/caller/mail/My Board Packet.QWK");
  EXPECT_EQ(HandOverLine({"../B.QWK"}, cwd), "/home/caller/B.QWK");
}

}  // namespace
}  // namespace ov::test
