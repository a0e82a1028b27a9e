// The rules that switch the main window's controls, on a table of packet
// states: each state is worked out whole, and a command is enabled exactly
// when it can act.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/DoorId.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "reader/MenuRules.h"

namespace ov {
namespace {

using enum MenuItem;

enum class Prop { Enabled, Visible, Checked };
struct Expect {
  MenuItem item;
  Prop prop;
  bool value;
};

// Builds one Enabled expectation per item, all sharing one value: enabled({A, B}) yields {A,
// Enabled, true} and {B, Enabled, true}, and disabled() reuses it with false.
std::vector<Expect> enabled(std::initializer_list<MenuItem> items, bool value = true) {
  std::vector<Expect> out;
  for (MenuItem item : items) out.push_back({item, Prop::Enabled, value});
  return out;
}
std::vector<Expect> disabled(std::initializer_list<MenuItem> items) { return enabled(items, false); }
// Same shape for the Visible flag; hidden() passes false so a case can assert a whole menu is not
// shown.
std::vector<Expect> visible(std::initializer_list<MenuItem> items, bool value = true) {
  std::vector<Expect> out;
  for (MenuItem item : items) out.push_back({item, Prop::Visible, value});
  return out;
}
std::vector<Expect> hidden(std::initializer_list<MenuItem> items) { return visible(items, false); }
// Same shape for the Checked flag, which the cases use for the toggle buttons of the active child
// window; released() passes false.
std::vector<Expect> pressed(std::initializer_list<MenuItem> items, bool value = true) {
  std::vector<Expect> out;
  for (MenuItem item : items) out.push_back({item, Prop::Checked, value});
  return out;
}
std::vector<Expect> released(std::initializer_list<MenuItem> items) { return pressed(items, false); }

// Concatenates the groups in order without merging. An item listed twice for the same property is
// checked twice, so two conflicting groups make the case fail whatever the real value is; the same
// item under different properties, as ReportBug under hidden and disabled, is fine.
std::vector<Expect> all(std::initializer_list<std::vector<Expect>> groups) {
  std::vector<Expect> out;
  for (const auto& group : groups) out.insert(out.end(), group.begin(), group.end());
  return out;
}

// Baseline inputs: an open packet with 4 mail conferences and 15 messages, positioned in
// conference "001" on an active message. Each of the four open flags is set only when it matches
// `active`, so at most the active child's window is marked open. With ActiveChild::None or
// NewFiles all four stay false. childCount is taken as given and not derived from `active`.
MenuInputs packetWithMail(ActiveChild active = ActiveChild::None, int children = 0) {
  MenuInputs in;
  in.packetOpen = true;
  in.mailConferences = 4;
  in.totalMessages = 15;
  in.currentConference = "001";
  in.headerStatus = kActiveMessage;
  in.packetFileName = "LPOINT.QWK";
  in.active = active;
  in.childCount = children;
  in.viewerOpen = active == ActiveChild::Viewer;
  in.msgListOpen = active == ActiveChild::MsgList;
  in.confListOpen = active == ActiveChild::ConfList;
  in.editorOpen = active == ActiveChild::Editor;
  return in;
}

// Editor and viewer both marked open with two children, whichever of them is active. editorOpen is
// set after packetWithMail so it stays true even when the editor is behind another window.
// `modified` is what separates the Send-enabled case from the Send-disabled one.
MenuInputs editorOpen(ActiveChild active, bool modified) {
  MenuInputs in = packetWithMail(active, 2);
  in.editorOpen = true;
  in.viewerOpen = true;
  in.editorModified = modified;
  return in;
}

// A viewer on a message in the Replies conference, with the header status chosen by the caller:
// kActiveMessage and kKilledMessage give the Delete and Undelete hints in the cases.
MenuInputs inReplies(uint8_t status) {
  MenuInputs in = packetWithMail(ActiveChild::Viewer, 1);
  in.currentConference = "Replies";
  in.headerStatus = status;
  return in;
}

// One table row: the name shown by SCOPED_TRACE, the inputs, the flags to check, and the exact
// caption and two hint strings. The hints default to "Cancel|" and "Reply|", so only the Replies
// rows spell them out.
struct Case {
  const char* name;
  MenuInputs in;
  std::vector<Expect> expects;
  std::string caption;
  std::string cancelHint = "Cancel|";
  std::string replyHint = "Reply|";
};

// Variants are built from the baselines by overriding fields. noMail zeroes both counts and clears
// the conference name. noMailViewer adds an open, active viewer. editorBehindList also marks the
// list open in front of a modified editor. repliesInList changes only `active`, so viewerOpen
// stays true and msgListOpen stays false.
std::vector<Case> cases() {
  MenuInputs noPacket;
  MenuInputs noMail = packetWithMail();
  noMail.mailConferences = 0;
  noMail.totalMessages = 0;
  noMail.currentConference.clear();
  MenuInputs noMailViewer = noMail;
  noMailViewer.active = ActiveChild::Viewer;
  noMailViewer.viewerOpen = true;
  noMailViewer.childCount = 1;
  MenuInputs editorBehindList = editorOpen(ActiveChild::MsgList, true);
  editorBehindList.msgListOpen = true;
  MenuInputs repliesInList = inReplies(kActiveMessage);
  repliesInList.active = ActiveChild::MsgList;
  // Caption expected whenever a packet is open: the no-packet caption, then " - " and
  // packetFileName. The no-packet row expects the prefix alone.
  const char* withPacket = "OvrikQWK v1.0 32bit - LPOINT.QWK";
  return {
      {"no packet", noPacket,
       all({hidden({Conference1, Message1, Window1, Search2, BoardStatistics1, ReportBug, Print1,
                    AttachedManager1, NewFiles1}),
            enabled({File1, FileOpenItem, OpenPacket1, Options1, OpenBtn, OptionsButton,
                     NewReplies, Setup1, Help1}),
            disabled({CloseMailPacket1, ClosePacketButton, ConfButton, MsgButton, ViewButton,
                      NewButton, ReplyBtn, NextConfButton, NextMsgButton, ReportBug, Search1,
                      OpenMsg1, Reply1, New1, ClosePacket1, WindowCascadeItem, CloseAll1,
                      CancelBtn, Find1, FindNext1, Replace1, Gotoline1, Properties2})}),
       "OvrikQWK v1.0 32bit"},
      // An empty reply packet: the message is written from the Message menu.
      {"packet without mail, no child", noMail,
       all({visible({Conference1, Message1, Window1, Search2, BoardStatistics1, ReportBug}),
            enabled({Conference1, Message1, Search2, CloseMailPacket1, ClosePacketButton,
                     ConfButton, MsgButton, NewButton, New1, Search1, OpenConfList1}),
            disabled({ViewButton, ReplyBtn, NextConfButton, PrevConfButton, NextMsgButton,
                      PrevMsgButton, OpenMsg1, Reply1, NewReplies, ExtractInsert1, UUdecode2,
                      Mime1, Find1, Print1})}),
       withPacket},
      {"viewer active without mail", noMailViewer,
       all({disabled({ViewButton, ReplyBtn, NextConfButton, PrevConfButton, NextConf1, PrevConf1,
                      NextMsgButton, NextMsg1, OpenMsg1, Reply1})}),
       withPacket},
      {"packet with mail, no child", packetWithMail(),
       all({enabled({Conference1, Message1, Search2, ViewButton, ConfButton, MsgButton, OpenMsg1,
                     OpenConfList1, New1, Search1, UUdecode2}),
            disabled({NextConfButton, PrevConfButton, NextMsgButton, NextMsg1, NextConf1, Reply1,
                      ReplyBtn, ReplyButton, SendButton, PrintButton, Print1, SaveMsg, CloseMsg1,
                      WindowCascadeItem, WindowTileItem, CloseAll1, Find1, FindNext1, Replace1,
                      Gotoline1, CancelBtn, MainDelete})}),
       withPacket},
      {"viewer active", packetWithMail(ActiveChild::Viewer, 1),
       all({enabled({Conference1, Message1, Search2, SaveMsg, PrintButton, Print1, New1,
                     NextConfButton, PrevConf1, NextMsgButton, PrevMsg1, CloseMsg1, Reply1,
                     ReplyBtn, WindowCascadeItem, CloseAll1, Find1, FindNext1, Gotoline1}),
            disabled({SendButton, CancelBtn, OpenMsg1, ReplyButton, MainEdit, MainDelete,
                      Replace1}),
            pressed({ViewButton}), released({ConfButton, MsgButton, ReplyButton})}),
       withPacket},
      {"message list active", packetWithMail(ActiveChild::MsgList, 1),
       all({enabled({Conference1, Window1, NextConfButton, PrevConfButton, NextConf1, PrevConf1,
                     ReplyBtn, New1}),
            disabled({Message1, Search2, Reply1, NextMsgButton, NextMsg1, SaveMsg, PrintButton,
                      Find1, FindNext1, Gotoline1, Print1}),
            pressed({MsgButton}), released({ViewButton, ConfButton})}),
       withPacket},
      {"conference list active", packetWithMail(ActiveChild::ConfList, 1),
       all({enabled({Conference1, Window1, CloseConfList1}),
            disabled({Message1, Search2, NextConfButton, PrevConfButton, NextMsgButton,
                      PrevMsgButton, Reply1, NextMsg1, PrevMsg1, NextConf1, PrevConf1,
                      OpenConfList1}),
            pressed({ConfButton}), released({ViewButton, MsgButton})}),
       withPacket},
      {"editor active, text changed", editorOpen(ActiveChild::Editor, true),
       all({enabled({ReplyButton, SendButton, Message1, Window1, Search2, Replace1, PrintButton,
                     Print1, CancelBtn, Find1, Gotoline1}),
            disabled({Conference1, NextConfButton, PrevConfButton, ReplyBtn, NewButton, New1,
                      Reply1, NextConf1, PrevConf1, SaveMsg}),
            pressed({ReplyButton}), released({ViewButton})}),
       withPacket},
      {"editor active, text unchanged", editorOpen(ActiveChild::Editor, false),
       all({disabled({SendButton}), enabled({ReplyButton})}), withPacket},
      {"editor open behind the viewer", editorOpen(ActiveChild::Viewer, true),
       all({enabled({ReplyButton, Conference1}),
            disabled({Replace1, SendButton, CancelBtn}), released({ReplyButton}),
            pressed({ViewButton})}),
       withPacket},
      // Cancel and Send act on the active editor only.
      {"editor open behind the message list", editorBehindList,
       all({enabled({ReplyButton}), disabled({CancelBtn, SendButton, Replace1, Print1})}),
       withPacket},
      {"new files window active", packetWithMail(ActiveChild::NewFiles, 1),
       all({disabled({Message1, Search2, Conference1, Reply1, NewButton, ReplyBtn, SendButton,
                      NextConfButton, PrevConfButton, NextConf1, PrevConf1, Find1, Print1}),
            released({ConfButton, MsgButton, ViewButton, ReplyButton})}),
       withPacket},
      {"active reply in Replies", inReplies(kActiveMessage),
       all({enabled({CancelBtn, MainEdit, MainDelete, Reply1, ReplyBtn})}), withPacket,
       "Delete|", "Edit|"},
      {"killed reply in Replies", inReplies(kKilledMessage),
       all({enabled({CancelBtn, MainDelete}), disabled({ReplyBtn, MainEdit, Reply1})}),
       withPacket, "Undelete|", "Edit|"},
      // Delete kills or restores the reply the viewer shows: not from the list.
      {"Replies in the message list", repliesInList,
       all({enabled({MainEdit, Reply1}), disabled({CancelBtn, MainDelete})}), withPacket,
       "Delete|", "Edit|"},
  };
}

// Each case runs UpdateMenuItems once. Only the listed flags are compared, but caption and both
// hints are compared in every case. Items a case leaves out are not checked at all.
TEST(MenuRules, FollowThePacketStateAndTheActiveChild) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const MenuState s = UpdateMenuItems(c.in);
    for (const Expect& e : c.expects) {
      const ItemState& item = s[e.item];
      // Picks the flag named by e.prop; the failure message prints the prop as a number: 0
      // Enabled, 1 Visible, 2 Checked.
      const bool actual = e.prop == Prop::Enabled   ? item.enabled
                          : e.prop == Prop::Visible ? item.visible
                                                    : item.checked;
      EXPECT_EQ(actual, e.value) << MenuItemName(e.item) << " prop " << static_cast<int>(e.prop);
    }
    EXPECT_EQ(s.caption, c.caption);
    EXPECT_EQ(s.cancelHint, c.cancelHint);
    EXPECT_EQ(s.replyHint, c.replyHint);
  }
}

// Compares the same viewer state with and without operationBusy.
TEST(MenuRules, BusySwitchesTheListedControlsOffAndLeavesTheRest) {
  const MenuState viewing = UpdateMenuItems(packetWithMail(ActiveChild::Viewer, 1));
  MenuInputs busy = packetWithMail(ActiveChild::Viewer, 1);
  busy.operationBusy = true;
  const MenuState off = UpdateMenuItems(busy);

  // Every top-level menu and toolbar button in this list must be off while busy, including ones
  // that are on in the calm viewer state, such as ReplyBtn and PrintButton.
  for (MenuItem item : {ReportBug, Search2, File1, Conference1, Message1, Setup1, Window1, Help1,
                        OpenBtn, OptionsButton, ReplyBtn, SendButton, ConfButton, MsgButton,
                        ViewButton, NextConfButton, PrevConfButton, NextMsgButton, PrevMsgButton,
                        ReplyButton, ClosePacketButton, NewButton, PrintButton})
    EXPECT_FALSE(off[item].enabled) << MenuItemName(item);
  // The items inside the disabled menus keep their state: their shortcuts
  // must be refused by the commands themselves.
  for (MenuItem item : {FileOpenItem, CloseMailPacket1, New1, OpenPacket1, ClosePacket1, Options2})
    EXPECT_TRUE(off[item].enabled) << MenuItemName(item);
  // Whole ItemState values are compared here, so busy must change none of Cancel's or print
  // setup's flags. The caption must stay the same as well.
  EXPECT_EQ(off[CancelBtn], viewing[CancelBtn]);
  EXPECT_EQ(off[PrintSetupButton], viewing[PrintSetupButton]);
  EXPECT_EQ(off.caption, viewing.caption);
}

// After an operation the menus are what the state says, not what they were
// before it: with no child window left, the packet's menus work again.
TEST(MenuRules, AnOperationLeavesNothingBehind) {
  // `in` is a copy per iteration, so toggling operationBusy does not touch the list. Both a
  // childless state and an active viewer are run.
  for (MenuInputs in : {packetWithMail(), packetWithMail(ActiveChild::Viewer, 1)}) {
    const MenuState calm = UpdateMenuItems(in);
    in.operationBusy = true;
    const MenuState during = UpdateMenuItems(in);
    in.operationBusy = false;
    // Turning busy off again must give a state equal to the first one, so the result depends only
    // on the inputs. The busy state must differ from it.
    EXPECT_EQ(UpdateMenuItems(in), calm);
    EXPECT_NE(during, calm);
    for (MenuItem item : {Conference1, Message1, Search2})
      EXPECT_TRUE(calm[item].enabled) << MenuItemName(item);
  }
}

// toolbarShown false must uncheck Toolbar1 while Statusbar1, left at its default, stays checked.
// attachmentInHand enables Extract1 and paperclip.
TEST(MenuRules, ToggledBarsAndTheAttachmentShowInTheirControls) {
  MenuInputs in = packetWithMail(ActiveChild::Viewer, 1);
  in.toolbarShown = false;
  in.attachmentInHand = true;
  const MenuState s = UpdateMenuItems(in);
  EXPECT_FALSE(s[Toolbar1].checked);
  EXPECT_TRUE(s[Statusbar1].checked);
  EXPECT_TRUE(s[Extract1].enabled);
  EXPECT_TRUE(s[paperclip].enabled);
  // The same inputs with the packet closed must turn paperclip off even though attachmentInHand is
  // still true.
  in.packetOpen = false;
  EXPECT_FALSE(UpdateMenuItems(in)[paperclip].enabled) << "no packet, nothing to extract";
}

// With no door control name, none of the four door items show.
TEST(MenuRules, DoorControlsShowTheirItems) {
  MenuInputs in = packetWithMail();
  MenuState s = UpdateMenuItems(in);
  for (MenuItem item : {OLMSdooroptions1, setupsplit, Addconference1, Removeconference1})
    EXPECT_FALSE(s[item].visible) << MenuItemName(item);

  // With "OLMS" and both Add and Drop bits, all four door items show.
  in.doorControlName = "OLMS";
  in.doorControlTypes = DoorControl::Add | DoorControl::Drop;
  s = UpdateMenuItems(in);
  for (MenuItem item : {OLMSdooroptions1, setupsplit, Addconference1, Removeconference1})
    EXPECT_TRUE(s[item].visible) << MenuItemName(item);

  // With "QMAIL" and only Drop, the OLMS options and Add are hidden while Remove shows. So the
  // options item follows the name and add/remove follow the type bits.
  in.doorControlName = "QMAIL";
  in.doorControlTypes = DoorControl::Drop;
  s = UpdateMenuItems(in);
  EXPECT_FALSE(s[OLMSdooroptions1].visible);
  EXPECT_FALSE(s[Addconference1].visible);
  EXPECT_TRUE(s[Removeconference1].visible);
}

// CurrentConference is a 1-based index into MailConferences, so 2 picks "Replies". totalMessages
// is TotalIndexEntries plus ReplyCount: 10 + 2 = 12. attachedAndDownloads counts filled attachment
// slots up to the first empty one: A and B, with slot 2 empty, so slot 3 is ignored. Adding the 3
// downloads gives 5.
TEST(MenuRules, InputsComeFromTheStateWithoutReadingOutsideTheLists) {
  PacketState state;
  state.Packet.PacketOpen = true;
  state.Packet.MailConferences = {"001  General", "Replies"};
  state.Packet.TotalIndexEntries = 10;
  state.Packet.ReplyCount = 2;
  state.Packet.AttachedFiles[0].FileName = "A.ZIP";
  state.Packet.AttachedFiles[1].FileName = "B.ZIP";
  state.Packet.AttachedFiles[3].FileName = "after the gap";
  state.Packet.Downloads.Count = 3;

  state.Position.CurrentConference = 2;
  MenuInputs in = MenuInputsFromState(state);
  EXPECT_EQ(in.currentConference, "Replies");
  EXPECT_EQ(in.totalMessages, 12);
  EXPECT_EQ(in.attachedAndDownloads, 5) << "the first empty slot ends the attachments";

  // 0 and -1 lie before the list and 3 lies past its two entries; each must give an empty
  // conference name rather than reading outside the list.
  for (int outside : {0, 3, -1}) {
    state.Position.CurrentConference = outside;
    EXPECT_EQ(MenuInputsFromState(state).currentConference, "") << outside;
  }
}

}  // namespace
}  // namespace ov
