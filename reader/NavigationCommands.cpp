// Part of TMainForm (MainWindow.h): the navigation commands. Next and
// previous conference and message move the position (Navigation.h works out
// where to), then the lists and the viewer follow it and the message shown
// in the viewer is marked read.
#include "reader/MainWindow.h"

#include "packet/ConferenceIndexStore.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/BusyCursor.h"

namespace ov {

bool TMainForm::CanNavigate() const {
  const PacketState& s = packetState();
  // Navigation waits while an operation runs or the viewer is loading.
  return s.Packet.PacketOpen && !s.Operation.OperationBusy && !s.Operation.ViewerLoading;
}

NavPosition TMainForm::Position() const {
  const PacketState& s = packetState();
  return NavPosition{s.Position.CurrentConference, s.Position.CurrentMessage,
                     s.Position.ConferenceMessageCount};
}

void TMainForm::MoveTo(const NavPosition& position) {
  PacketState& s = packetState();
  s.Position.CurrentConference = position.conference;
  s.Position.CurrentMessage = position.message;
  // All three fields are written together, so the count always belongs to the conference.
  s.Position.ConferenceMessageCount = position.messageCount;
}

int TMainForm::CountConferenceMessages(int conference) const {
  const PacketState& s = packetState();
  // Out-of-range conferences count 0. The index name is the entry's first word with its blanks
  // removed.
  if (conference < 1 || conference > static_cast<int>(s.Packet.MailConferences.size())) return 0;
  return ConferenceIndexCount(RemoveBlanks(FirstWord(s.Packet.MailConferences[conference - 1])),
                              false);
}

void TMainForm::ShowConferenceChange() {
  const PacketState& s = packetState();
  // The conference list is 0-based. ReloadMessages makes the message list read its cache again.
  if (ConfListWindow* list = ConfList()) list->SelectConference(s.Position.CurrentConference - 1);
  if (MsgListWindow* list = MsgList()) list->ReloadMessages();
}

void TMainForm::MarkShownMessageRead() {
  ViewerWindow* viewer = Viewer();
  // Skips when there is no viewer, when the header is already marked read, or when no block is
  // shown. ShownBlock is 1-based, hence the -1.
  if (!viewer || IsMarkedRead(packetState().Position.HeaderBuffer) || viewer->ShownBlock() < 1)
    return;
  viewer->MarkMessageRead(viewer->ShownBlock() - 1);
}

void TMainForm::NextConfButtonClick() {
  if (!CanNavigate()) return;
  const PacketState& s = packetState();
  const auto next = NextConference(Position(), static_cast<int>(s.Packet.MailConferences.size()),
                                   [this](int c) { return CountConferenceMessages(c); });
  if (!next) return;
  {
    // The busy cursor is restored before the message is marked read.
    BusyCursor busy;
    MoveTo(*next);
    ShowConferenceChange();
    if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
  }
  if (ActiveChildKind() == ActiveChild::Viewer) MarkShownMessageRead();
}

void TMainForm::PrevConfButtonClick() {
  if (!CanNavigate()) return;
  const PacketState& s = packetState();
  const auto previous =
      PrevConference(Position(), static_cast<int>(s.Packet.MailConferences.size()),
                     [this](int c) { return CountConferenceMessages(c); });
  if (!previous) return;
  {
    BusyCursor busy;
    MoveTo(*previous);
    ShowConferenceChange();
    // This selects the last message's row, or row 0 when the conference is empty, since
    // PrevConference sets message at least 1.
    if (MsgListWindow* list = MsgList()) list->SelectMessage(s.Position.CurrentMessage - 1);
    if (ViewerWindow* viewer = Viewer()) viewer->ReadNextMsg();
  }
  if (ActiveChildKind() == ActiveChild::Viewer) MarkShownMessageRead();
}

void TMainForm::NextMsgButtonClick() { StepMessage(true); }

void TMainForm::PrevMsgButtonClick() { StepMessage(false); }

// One message on or back. In the viewer the position moves (into the next
// conference with messages at either end); elsewhere the windows just show
// the current message again. Going back, the viewer starts at the top.
void TMainForm::StepMessage(bool forward) {
  if (!CanNavigate()) return;
  const PacketState& s = packetState();
  BusyCursor busy;
  if (ActiveChildKind() == ActiveChild::Viewer) {
    // Both steps have the same signature, so one pointer serves either direction.
    const auto step = forward ? NextMessage : PrevMessage;
    const auto target = step(Position(), static_cast<int>(s.Packet.MailConferences.size()),
                             [this](int c) { return CountConferenceMessages(c); });
    if (!target) return;
    const bool otherConference = target->conference != s.Position.CurrentConference;
    MoveTo(*target);
    // Lists are reloaded only when the conference changed; within a conference only the selection
    // moves below.
    if (otherConference) ShowConferenceChange();
  }
  if (ViewerWindow* viewer = Viewer()) {
    viewer->ReadNextMsg();
    if (!forward) viewer->CaretToStart();
  }
  if (MsgListWindow* list = MsgList()) list->SelectMessage(s.Position.CurrentMessage - 1);
  MarkShownMessageRead();
}

// The slots wrap the button handlers in RunGuarded.
void TMainForm::nextMessage() { RunGuarded([this] { NextMsgButtonClick(); }); }

void TMainForm::previousMessage() { RunGuarded([this] { PrevMsgButtonClick(); }); }

void TMainForm::nextConference() { RunGuarded([this] { NextConfButtonClick(); }); }

void TMainForm::previousConference() { RunGuarded([this] { PrevConfButtonClick(); }); }

}  // namespace ov
