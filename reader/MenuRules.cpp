/*
 * Computes the state of every menu, menu item and tool button from a MenuInputs snapshot, and
 * builds that snapshot from the packet state. MenusOn starts from a default MenuState and runs a
 * fixed chain of rule groups, each writing enabled, visible or checked flags through the small
 * enable, show and press helpers; later groups overwrite earlier ones on shared controls.
 * UpdateMenuItems layers MenusOff over that result while an operation is busy. MenuInputsFromState
 * and CountAttachedAndDownloads fill the inputs that come from the packet record, leaving the
 * window-dependent fields at their defaults for the caller.
 */
#include "reader/MenuRules.h"

#include <algorithm>
#include <initializer_list>

#include "packet/DoorId.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"

namespace ov {
namespace {

using enum MenuItem;

// One name per MenuItem, in enumerator order, because MenuItemName indexes this array by the
// enumerator's value. The size is fixed by kMenuItemCount, so too many names fail to compile,
// while one left out shifts every later name onto the wrong item and leaves the last entry empty.
constexpr std::array<std::string_view, kMenuItemCount> kNames = {
    "File1", "Conference1", "Message1", "Search2", "Setup1", "Window1", "Help1", "ExtractInsert1",
    "FileOpenItem", "CloseMailPacket1", "OpenReplies", "NewReplies", "AttachedManager1",
    "NewFiles1", "BoardStatistics1", "Print1", "PrinterSetup1", "FileExitItem",
    "NextConf1", "PrevConf1", "OpenConfList1", "CloseConfList1",
    "NextMsg1", "PrevMsg1", "OpenMsg1", "CloseMsg1", "New1", "Reply1", "MainEdit", "MainDelete",
    "Extract1", "SaveMsg", "UUdecode2", "Mime1",
    "Find1", "FindNext1", "Replace1", "Gotoline1", "Search1",
    "Toolbar1", "Statusbar1", "WindowCascadeItem", "WindowTileItem", "WindowArrangeItem",
    "WindowMinimizeItem", "CloseAll1", "AddTagline1", "setupsplit", "OLMSdooroptions1",
    "Addconference1", "Removeconference1", "Options1",
    "Contents1", "HelponHelp1", "ReportBug", "HelpAboutItem",
    "OpenPacket1", "ClosePacket1", "Options2", "Properties2", "Exitmailreader1",
    "ClosePacketButton", "OpenBtn", "ConfButton", "MsgButton", "ViewButton", "ReplyButton",
    "PrevConfButton", "NextConfButton", "PrevMsgButton", "NextMsgButton", "NewButton", "ReplyBtn",
    "SendButton", "CancelBtn", "PrintButton", "PrintSetupButton", "OptionsButton", "paperclip",
};

// Sets enabled on each listed item; with on omitted it enables them, which replyItems uses to turn
// back on what messageItems turned off.
void enable(MenuState& s, std::initializer_list<MenuItem> items, bool on = true) {
  for (MenuItem item : items) s[item].enabled = on;
}

void show(MenuState& s, std::initializer_list<MenuItem> items, bool on) {
  for (MenuItem item : items) s[item].visible = on;
}

void press(MenuState& s, MenuItem item, bool on) { s[item].checked = on; }

// True when the active child is any of the given kinds; an empty list gives false.
bool activeIs(const MenuInputs& in, std::initializer_list<ActiveChild> kinds) {
  return std::find(kinds.begin(), kinds.end(), in.active) != kinds.end();
}

void viewAndDoorItems(const MenuInputs& in, MenuState& s) {
  // The two OLMS items appear only when the door's control name is exactly "OLMS", compared
  // case-sensitively.
  show(s, {OLMSdooroptions1, setupsplit}, in.doorControlName == "OLMS");
  // doorControlTypes is a bit set: Addconference1 shows when the Add bit is set and
  // Removeconference1 when the Drop bit is, each on its own and whether or not a packet is open;
  // they are only enabled with one open.
  show(s, {Addconference1}, (in.doorControlTypes & DoorControl::Add) != 0);
  show(s, {Removeconference1}, (in.doorControlTypes & DoorControl::Drop) != 0);
  enable(s, {Addconference1, Removeconference1}, in.packetOpen);
  press(s, Toolbar1, in.toolbarShown);
  press(s, Statusbar1, in.statusbarShown);
  // Cascade, tile, arrange, minimize and close-all need at least one child window.
  enable(s, {WindowCascadeItem, WindowTileItem, WindowArrangeItem, WindowMinimizeItem, CloseAll1},
         in.childCount > 0);
}

void packetItems(const MenuInputs& in, MenuState& s) {
  const bool p = in.packetOpen;
  // Starting new replies is possible only with no packet open, the reverse of the rest of this
  // group.
  enable(s, {NewReplies}, !p);
  enable(s, {CloseMailPacket1, ClosePacket1, ClosePacketButton, Search1, Properties2, ReportBug,
             ConfButton, MsgButton},
         p);
  // The attachment manager shows only when attached files plus downloads is nonzero, e.g. 2
  // attached and 0 downloads.
  show(s, {AttachedManager1}, p && in.attachedAndDownloads != 0);
  show(s, {BoardStatistics1, ReportBug, Print1}, p);
  show(s, {NewFiles1}, p && in.newFilesInWorkDir);
  enable(s, {Extract1, paperclip}, p && in.attachmentInHand);
}

// The menus of the packet: shown while one is open, and usable unless the
// active child has no use for them.
void packetMenus(const MenuInputs& in, MenuState& s) {
  const bool p = in.packetOpen;
  show(s, {Conference1, Message1, Window1, Search2}, p);
  using enum ActiveChild;
  enable(s, {Conference1}, p && !activeIs(in, {Editor, NewFiles}));
  enable(s, {Message1, Search2}, p && !activeIs(in, {MsgList, ConfList, NewFiles}));
  // With a packet the caption gains its file name, e.g. kMainCaption followed by " - board.qwk";
  // without one it is the bare kMainCaption.
  s.caption = p ? std::string(kMainCaption) + " - " + in.packetFileName : kMainCaption;
}

// Opening and closing the lists and the viewer; the buttons of group 1 are
// pressed while their window is the active child.
void childWindowItems(const MenuInputs& in, MenuState& s) {
  const bool p = in.packetOpen;
  // Viewing needs at least one conference with mail, not just an open packet.
  const bool hasMail = p && in.mailConferences > 0;
  // For the conference list exactly one of open and close is enabled while a packet is open; the
  // viewer's open also needs mail.
  enable(s, {OpenConfList1}, p && !in.confListOpen);
  enable(s, {CloseConfList1}, p && in.confListOpen);
  enable(s, {OpenMsg1}, hasMail && !in.viewerOpen);
  enable(s, {CloseMsg1}, p && in.viewerOpen);
  enable(s, {ViewButton}, hasMail);
  // The reply button needs the editor open and some child active, whatever its kind.
  enable(s, {ReplyButton}, p && in.editorOpen && in.active != ActiveChild::None);
  // At most one of these four is pressed, since active holds one kind; for NewFiles, Other or None
  // none is.
  press(s, ConfButton, in.active == ActiveChild::ConfList);
  press(s, MsgButton, in.active == ActiveChild::MsgList);
  press(s, ViewButton, in.active == ActiveChild::Viewer);
  press(s, ReplyButton, in.active == ActiveChild::Editor);
}

// Stepping through conferences and messages moves what the viewer or the
// message list shows.
void navigationItems(const MenuInputs& in, MenuState& s) {
  using enum ActiveChild;
  // Conference stepping works from the viewer or the message list; message stepping only from the
  // viewer and needs T above zero, which counts replies too, so a packet holding only replies
  // still steps.
  const bool conferences =
      in.packetOpen && in.mailConferences > 0 && activeIs(in, {Viewer, MsgList});
  const bool messages = in.packetOpen && in.totalMessages > 0 && in.active == Viewer;
  enable(s, {NextConfButton, PrevConfButton, NextConf1, PrevConf1}, conferences);
  enable(s, {NextMsgButton, PrevMsgButton, NextMsg1, PrevMsg1}, messages);
}

// Commands on the message shown or the text being written; find, replace
// and go to line act on the active viewer or editor only.
void messageItems(const MenuInputs& in, MenuState& s) {
  using enum ActiveChild;
  const bool p = in.packetOpen;
  const bool hasMail = p && in.mailConferences > 0;
  const bool text = p && activeIs(in, {Viewer, Editor});
  // Print1 is also shown by packetItems; here it and the others are enabled only while a viewer or
  // editor is active.
  enable(s, {Find1, FindNext1, Gotoline1, Print1, PrintButton}, text);
  enable(s, {Replace1}, p && in.active == Editor);
  enable(s, {SaveMsg}, p && in.active == Viewer);
  enable(s, {ExtractInsert1, UUdecode2, Mime1}, hasMail);
  enable(s, {New1}, p && in.active != Editor);
  enable(s, {NewButton}, p && !activeIs(in, {Editor, NewFiles}));
  enable(s, {Reply1}, hasMail && in.active == Viewer);
  // ReplyBtn is enabled from ConfList, MsgList, Viewer or Other when there is mail; replyItems may
  // turn it off again.
  enable(s, {ReplyBtn}, hasMail && !activeIs(in, {None, Editor, NewFiles}));
  enable(s, {SendButton}, p && in.active == Editor && in.editorModified);
  enable(s, {CancelBtn}, p && in.active == Editor);
  // Edit and delete are off here in every conference; replyItems turns them back on only in the
  // Replies conference, so it must run after this group.
  enable(s, {MainEdit, MainDelete}, false);
}

// In the Replies conference the reply shown is edited, killed or restored.
void replyItems(const MenuInputs& in, MenuState& s) {
  using enum ActiveChild;
  // The hints are reset on every pass so that leaving the Replies conference restores the plain
  // wording; the text before '|' becomes the tooltip and any text after it the status tip.
  s.cancelHint = "Cancel|";
  s.replyHint = "Reply|";
  // Outside the Replies conference everything keeps what messageItems set. currentConference is
  // empty when the current conference lies outside the list, so that case also returns here.
  if (!in.packetOpen || in.active == None || in.mailConferences == 0 ||
      in.currentConference != "Replies")
    return;
  // E.g. viewer active on a live reply: CancelBtn and MainDelete on, hints "Delete|" and "Edit|",
  // MainEdit and Reply1 on.
  const bool killOrRestore = activeIs(in, {Viewer, Editor});
  enable(s, {CancelBtn, MainDelete}, killOrRestore);
  s.replyHint = "Edit|";
  // A reply whose status byte equals kActiveMessage can be edited and deleted; any other value can
  // only be restored.
  if (in.headerStatus == kActiveMessage) {
    s.cancelHint = "Delete|";
    enable(s, {MainEdit, Reply1});
  } else {
    s.cancelHint = "Undelete|";
    enable(s, {ReplyBtn, MainEdit, Reply1}, false);
  }
  // While the editor is active the cancel button cancels the edit, so its hint reverts even in
  // Replies; replyHint stays "Edit|".
  if (in.active == Editor) s.cancelHint = "Cancel|";
}

}  // namespace

// item must be a real control; Count has no entry.
std::string_view MenuItemName(MenuItem item) { return kNames[static_cast<std::size_t>(item)]; }

// Matches the form as built: edit, delete and attachment commands start disabled, door items
// hidden, toolbar and status bar pressed because both start shown.
MenuState InitialMenuState() {
  MenuState s;
  enable(s, {MainEdit, MainDelete, Extract1, paperclip}, false);
  show(s, {OLMSdooroptions1, setupsplit, Addconference1, Removeconference1}, false);
  press(s, Toolbar1, true);
  press(s, Statusbar1, true);
  return s;
}

// Takes the state by value and disables only its listed controls, so everything else keeps what
// MenusOn computed; the hints and caption are untouched.
MenuState MenusOff(MenuState s) {
  enable(s, {ReportBug, Search2, File1, Conference1, Message1, Setup1, Window1, Help1, OpenBtn,
             OptionsButton, ReplyBtn, SendButton, ConfButton, MsgButton, ViewButton,
             NextConfButton, PrevConfButton, NextMsgButton, PrevMsgButton, ReplyButton,
             ClosePacketButton, NewButton, PrintButton},
         false);
  return s;
}

MenuState MenusOn(const MenuInputs& in) {
  MenuState s;  // everything enabled and shown, nothing pressed
  // The order matters: later groups overwrite earlier ones on shared controls, e.g. messageItems
  // sets CancelBtn and replyItems then adjusts it, and packetItems enables ConfButton and
  // MsgButton while childWindowItems presses them.
  viewAndDoorItems(in, s);
  packetItems(in, s);
  packetMenus(in, s);
  childWindowItems(in, s);
  navigationItems(in, s);
  messageItems(in, s);
  replyItems(in, s);
  return s;
}

MenuState UpdateMenuItems(const MenuInputs& in) {
  // MenusOff is applied over the full result, so controls it doesn't list still follow the inputs
  // during an operation.
  return in.operationBusy ? MenusOff(MenusOn(in)) : MenusOn(in);
}

int CountAttachedAndDownloads(const OpenPacketRecord& packet) {
  int attached = 0;
  // Counts filled slots up to the first empty file name, never past kMaxAttachedFiles; a negative
  // download count adds nothing. E.g. names "a", "b", "" and 3 downloads give 5; with a count of
  // -1 they give 2.
  while (attached < kMaxAttachedFiles && !packet.AttachedFiles[attached].FileName.empty())
    ++attached;
  return attached + std::max(packet.Downloads.Count, 0);
}

MenuInputs MenuInputsFromState(const PacketState& state) {
  // childCount, active, editorModified and the other window fields stay at their defaults here;
  // the window fills them in.
  MenuInputs in;
  in.packetOpen = state.Packet.PacketOpen;
  in.operationBusy = state.Operation.OperationBusy;
  in.confListOpen = state.Windows.ConfListOpen;
  in.msgListOpen = state.Windows.MsgListOpen;
  in.viewerOpen = state.Windows.ViewerOpen;
  in.editorOpen = state.Windows.EditorOpen;
  in.mailConferences = static_cast<int>(state.Packet.MailConferences.size());
  // T counts index entries plus replies, e.g. 40 and 3 give 43.
  in.totalMessages = state.Packet.TotalIndexEntries + state.Packet.ReplyCount;
  const int current = state.Position.CurrentConference;
  // CurrentConference is 1-based: 1 picks the first with-mail line; 0 or anything past the list
  // leaves currentConference empty, which keeps replyItems out of its Replies rules.
  if (current >= 1 && current <= in.mailConferences)
    in.currentConference = RemoveBlanks(FirstWord(state.Packet.MailConferences[current - 1]));
  // Only the single status byte of the current header is kept; replyItems compares it with
  // kActiveMessage.
  in.headerStatus = state.Position.HeaderBuffer[kActiveOffset];
  in.doorControlName = state.Packet.DoorSettings.ControlName;
  in.doorControlTypes = state.Packet.DoorSettings.ControlTypes;
  in.attachedAndDownloads = CountAttachedAndDownloads(state.Packet);
  return in;
}

}  // namespace ov
