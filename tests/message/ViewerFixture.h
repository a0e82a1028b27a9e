/*
 * ViewerPacketTest resets the global packet state around each test and points its work folder at
 * the test's temp folder, so the files openPacket writes are the ones OpenMessages reads.
 * openPacket must run before anything reads messages, and its conference lists are built in the
 * order the packet lists them. ViewerWindowTest builds on this with one viewer form per test,
 * wired to a FakeFrame whose public fields the tests inspect afterwards. makeForm must come before
 * show or text, which dereference the form.
 */
#pragma once
// A packet written by the packet builder into the test's work folder, with
// messages.dat open and the conference lists filled as opening a packet
// fills them; and a viewer window on it with a fake main window that
// records the commands the viewer hands over.
#include <gtest/gtest.h>

#include <QPointer>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "message/Msgview.h"
#include "message/ViewerHost.h"
#include "packet/ControlDat.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

namespace ov::test {

class ViewerPacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting first keeps state left by an earlier test from leaking into this one.
    packetState() = PacketState{};
    packetState().Settings.WorkDir = tempDir().string();
  }
  void TearDown() override {
    // Runs whether or not the test opened messages, and before the reset, so the close still sees
    // this test's state.
    CloseMessages();
    packetState() = PacketState{};
  }

  static PacketState& state() { return packetState(); }

  // Writes the packet's files and opens it; QWKE when it has toreader.ext.
  static void openPacket(const builder::Packet& packet) {
    builder::writeFolder(builder::packetFiles(packet), tempDir(), builder::NameCase::Lower);
    PacketState& s = packetState();
    s.Packet.QwkeMode = !packet.toReaderExt.empty();
    // The Personal line comes ahead of every numbered conference, and only when the folder holds
    // an index for it.
    if (ConferenceHasIndex(s.Settings.WorkDir, "Personal"))
      s.Packet.MailConferences.push_back(PseudoConferenceLine("Personal"));
    for (const builder::Conference& conference : packet.conferences) {
      const std::string number = std::to_string(conference.number);
      // Every conference is listed here, e.g. {1, "General"} gives "1 General", but only those
      // with an index file reach MailConferences.
      s.Packet.AllConferences.push_back(number + " " + conference.name);
      if (ConferenceHasIndex(s.Settings.WorkDir, number))
        s.Packet.MailConferences.push_back(MailConferenceLine(number, conference.name));
    }
    // An ASSERT in a helper returns only from the helper, so callers still run after a failed
    // open.
    ASSERT_TRUE(OpenMessages());
  }

  static std::string messagesDat() { return readFileBytes(tempDir() / "messages.dat"); }

  // A message of conference 1 with the given text lines.
  static builder::Message message(uint32_t number, std::vector<std::string> lines) {
    // Every message lands in conference 1 with fixed names; number 5 gets subject "Subject 5".
    builder::Message m;
    m.conference = 1;
    m.number = number;
    m.from = "JANE SENDER";
    m.to = "JOHN READER";
    m.subject = "Subject " + std::to_string(number);
    m.lines = std::move(lines);
    return m;
  }

  static builder::Packet onePacket(std::vector<builder::Message> messages) {
    builder::Packet packet;
    // Because message() always uses conference 1, Chat stays without messages.
    packet.conferences = {{1, "General"}, {2, "Chat"}};
    packet.messages = std::move(messages);
    return packet;
  }
};

// Each command is appended to calls by name, in the order the viewer hands it over. The setters
// keep only their last value, and the status text is dropped.
class FakeFrame : public ViewerHost {
 public:
  void nextMessage() override { calls.push_back("nextMessage"); }
  void previousMessage() override { calls.push_back("previousMessage"); }
  void nextConference() override { calls.push_back("nextConference"); }
  void previousConference() override { calls.push_back("previousConference"); }
  void replyToMessage() override { calls.push_back("replyToMessage"); }
  void newMessage() override { calls.push_back("newMessage"); }
  void printMessage() override { calls.push_back("printMessage"); }
  void deleteMessage() override { calls.push_back("deleteMessage"); }
  void searchMessages() override { calls.push_back("searchMessages"); }
  void openPacket() override { calls.push_back("openPacket"); }
  void closePacket() override { calls.push_back("closePacket"); }
  void exitReader() override { calls.push_back("exitReader"); }
  void mailToAddress(const QString& address) override {
    calls.push_back("mailToAddress " + address.toStdString());
  }
  // The direction argument is ignored; tests flip stepEnabled to disable stepping both ways.
  bool canStepMessage(bool) const override { return stepEnabled; }
  void updateMenuItems() override { ++menuUpdates; }
  void setStatusText(const QString&) override {}
  void setInfoPanelAlert(bool alert) override { infoPanelRed = alert; }
  void setPaperclipEnabled(bool enabled) override { paperclip = enabled; }
  void viewerClosed() override { calls.push_back("viewerClosed"); }
  void viewerReloaded() override { calls.push_back("viewerReloaded"); }

  std::vector<std::string> calls;
  bool stepEnabled = true;
  int menuUpdates = 0;
  bool infoPanelRed = false;
  // Stays empty until the viewer sets the paperclip, so tests can tell "never set" from false.
  std::optional<bool> paperclip;
};

class ViewerWindowTest : public ViewerPacketTest {
 protected:
  void TearDown() override {
    // QPointer is null if the form was already deleted, and deleting null does nothing. The form
    // goes while messages are still open and before the state is reset.
    delete form.data();
    ViewerPacketTest::TearDown();
  }

  TMsgDisplayForm& makeForm() {
    form = new TMsgDisplayForm(frame);
    // Marked open only after construction.
    state().Windows.ViewerOpen = true;
    return *form;
  }

  void show(int32_t conference, int32_t message) {
    state().Position.CurrentConference = conference;
    state().Position.CurrentMessage = message;
    // Sets the position first because ReadNextMsg shows whatever conference and message the state
    // points to.
    form->ReadNextMsg();
  }

  QString text() const { return form->Memo1->toPlainText(); }

  FakeFrame frame;
  QPointer<TMsgDisplayForm> form;
};

}  // namespace ov::test
