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

void enable(MenuState& s, std::initializer_list<MenuItem> items, bool on = true) {
  for (MenuItem item : items) s[item].enabled = on;
}

void show(MenuState& s, std::initializer_list<MenuItem> items, bool on) {
  for (MenuItem item : items) s[item].visible = on;
}

void press(MenuState& s, MenuItem item, bool on) { s[item].checked = on; }

void alwaysOn(const MenuInputs& in, MenuState& s) {
  enable(s, {File1, OpenPacket1, Setup1, Window1, Help1, FileOpenItem, Options1, OpenBtn,
             OptionsButton});
  show(s, {OLMSdooroptions1, setupsplit}, in.doorControlName == "OLMS");
  show(s, {Addconference1}, (in.doorControlTypes & DoorControl::Add) != 0);
  show(s, {Removeconference1}, (in.doorControlTypes & DoorControl::Drop) != 0);
}

void packetCommands(const MenuInputs& in, MenuState& s) {
  const bool p = in.packetOpen;
  const bool hasMail = p && in.mailConferences > 0;
  const bool hasMessages = p && in.totalMessages > 0;
  show(s, {AttachedManager1}, p && in.attachedAndDownloads != 0);
  enable(s, {NewReplies}, !p);
  show(s, {BoardStatistics1}, p);
  show(s, {NewFiles1}, p && in.newFilesInWorkDir);
  show(s, {ReportBug}, p);
  enable(s, {ReportBug}, p);

  enable(s, {ReplyBtn, ViewButton, NextConfButton, PrevConfButton}, hasMail);
  enable(s, {SendButton, ConfButton, MsgButton, ClosePacketButton, NewButton}, p);
  enable(s, {NextMsgButton, PrevMsgButton}, hasMessages);

  enable(s, {CloseMailPacket1, Search1, Addconference1, Removeconference1, SaveMsg, Print1,
             OpenConfList1, CloseConfList1, CloseMsg1, New1, ConfButton, MsgButton, ClosePacket1},
         p);
  // The viewer and a reply need a conference with mail, as their buttons do.
  enable(s, {OpenMsg1, Reply1}, hasMail);
  show(s, {Print1}, p);

  enable(s, {WindowCascadeItem, WindowTileItem, WindowArrangeItem, WindowMinimizeItem, CloseAll1},
         in.childCount > 0);
  enable(s, {CancelBtn}, in.editorOpen);
}

void noActiveChild(const MenuInputs& in, MenuState& s) {
  enable(s, {ConfButton, MsgButton}, in.packetOpen);
  enable(s, {ViewButton}, in.packetOpen && in.mailConferences > 0);
  enable(s, {NextConfButton, PrevConfButton, NextMsgButton, PrevMsgButton, Reply1, ReplyBtn,
             ReplyButton, SendButton, PrintButton, CloseConfList1, CloseMsg1, NextMsg1, PrevMsg1,
             NextConf1, PrevConf1, SaveMsg},
         false);
}

void viewerRules(const MenuInputs& in, MenuState& s) {
  const bool hasMail = in.mailConferences > 0;
  if (in.active == ActiveChild::Viewer) {
    enable(s, {Conference1, Message1, Window1, Search2, SaveMsg, PrintButton, Print1, New1});
    enable(s, {NextConfButton, PrevConfButton, NextConf1, PrevConf1}, hasMail);
    enable(s, {NextMsgButton, PrevMsgButton, NextMsg1, PrevMsg1}, in.totalMessages > 0);
    press(s, ViewButton, true);
    enable(s, {SendButton, CancelBtn}, false);
  } else {
    enable(s, {SaveMsg, SendButton, PrintButton, Print1, NextMsgButton, PrevMsgButton, Reply1,
               NextMsg1, PrevMsg1},
           false);
    enable(s, {NextConfButton, PrevConfButton}, hasMail);
    press(s, ViewButton, false);
  }
}

void messageListRules(const MenuInputs& in, MenuState& s) {
  if (in.active != ActiveChild::MsgList) {
    press(s, MsgButton, false);
    return;
  }
  enable(s, {Conference1, Window1});
  enable(s, {Message1, Search2, Reply1}, false);
  enable(s, {NextConfButton, PrevConfButton, NextConf1, PrevConf1}, in.mailConferences > 0);
  press(s, MsgButton, true);
}

void conferenceListRules(const MenuInputs& in, MenuState& s) {
  if (in.active != ActiveChild::ConfList) {
    press(s, ConfButton, false);
    return;
  }
  enable(s, {Conference1, Window1});
  enable(s, {Message1, Search2, NextConfButton, PrevConfButton, NextMsgButton, PrevMsgButton,
             Reply1, NextMsg1, PrevMsg1, NextConf1, PrevConf1},
         false);
  press(s, ConfButton, true);
}

void editorRules(const MenuInputs& in, MenuState& s) {
  if (!in.editorOpen) {
    enable(s, {ReplyButton, SendButton}, false);
    return;
  }
  enable(s, {ReplyButton});
  if (in.active == ActiveChild::Editor) {
    enable(s, {Conference1, NextConfButton, PrevConfButton, ReplyBtn, NewButton, New1, Reply1},
           false);
    enable(s, {Message1, Window1, Search2, Replace1, PrintButton, Print1});
    press(s, ReplyButton, true);
    enable(s, {SendButton}, in.editorModified);
  } else {
    enable(s, {Conference1});
    enable(s, {Replace1}, false);
    press(s, ReplyButton, false);
    enable(s, {SendButton, PrintButton, Print1}, false);
  }
}

void newFilesRules(const MenuInputs& in, MenuState& s) {
  if (in.active != ActiveChild::NewFiles) return;
  enable(s, {Message1, Search2, Conference1, Reply1, NewButton, ReplyBtn, SendButton,
             NextConfButton, PrevConfButton, NextConf1, PrevConf1},
         false);
  for (MenuItem item : {ConfButton, MsgButton, ViewButton, ReplyButton}) press(s, item, false);
}

void activeChildRules(const MenuInputs& in, MenuState& s) {
  enable(s, {OpenConfList1}, !in.confListOpen);
  enable(s, {CloseConfList1}, in.confListOpen);
  enable(s, {OpenMsg1}, !in.viewerOpen && in.mailConferences > 0);
  enable(s, {CloseMsg1}, in.viewerOpen);
  viewerRules(in, s);
  messageListRules(in, s);
  conferenceListRules(in, s);
  editorRules(in, s);
  newFilesRules(in, s);
}

void replyRules(const MenuInputs& in, MenuState& s) {
  if (in.currentConference != "Replies") {
    s.cancelHint = "Cancel|";
    s.replyHint = "Reply|";
    enable(s, {MainEdit, MainDelete}, false);
    return;
  }
  enable(s, {CancelBtn});
  s.replyHint = "Edit|";
  if (in.headerStatus == kActiveMessage) {
    s.cancelHint = "Delete|";
    enable(s, {MainEdit, MainDelete, Reply1});
  } else {
    s.cancelHint = "Undelete|";
    enable(s, {ReplyBtn, MainEdit, Reply1}, false);
    enable(s, {MainDelete});
  }
  if (in.active == ActiveChild::Editor) s.cancelHint = "Cancel|";
}

void captionRules(const MenuInputs& in, MenuState& s) {
  s.caption = in.packetOpen ? std::string(kMainCaption) + " - " + in.packetFileName : kMainCaption;
  show(s, {Conference1, Message1, Window1, Search2}, in.packetOpen);
}

}  // namespace

std::string_view MenuItemName(MenuItem item) { return kNames[static_cast<std::size_t>(item)]; }

MenuState InitialMenuState() {
  MenuState s;
  enable(s, {MainEdit, MainDelete, Extract1, paperclip}, false);
  show(s, {OLMSdooroptions1, setupsplit, Addconference1, Removeconference1}, false);
  press(s, Toolbar1, true);
  press(s, Statusbar1, true);
  return s;
}

MenuState MenusOff(MenuState s) {
  enable(s, {ReportBug, Search2, File1, Conference1, Message1, Setup1, Window1, Help1, OpenBtn,
             OptionsButton, ReplyBtn, SendButton, ConfButton, MsgButton, ViewButton,
             NextConfButton, PrevConfButton, NextMsgButton, PrevMsgButton, ReplyButton,
             ClosePacketButton, NewButton, PrintButton},
         false);
  return s;
}

MenuState MenusOn(const MenuInputs& in, MenuState s) {
  alwaysOn(in, s);
  packetCommands(in, s);
  if (in.active == ActiveChild::None) {
    noActiveChild(in, s);
  } else if (in.packetOpen) {
    activeChildRules(in, s);
    if (in.mailConferences > 0 && !in.currentConference.empty()) replyRules(in, s);
  }
  captionRules(in, s);
  return s;
}

MenuState UpdateMenuItems(const MenuInputs& in, MenuState previous) {
  return in.operationBusy ? MenusOff(std::move(previous)) : MenusOn(in, std::move(previous));
}

int CountAttachedAndDownloads(const OpenPacketRecord& packet) {
  int attached = 0;
  while (attached < kMaxAttachedFiles && !packet.AttachedFiles[attached].FileName.empty())
    ++attached;
  return attached + std::max(packet.Downloads.Count, 0);
}

MenuInputs MenuInputsFromState(const PacketState& state) {
  MenuInputs in;
  in.packetOpen = state.Packet.PacketOpen;
  in.operationBusy = state.Operation.OperationBusy;
  in.confListOpen = state.Windows.ConfListOpen;
  in.msgListOpen = state.Windows.MsgListOpen;
  in.viewerOpen = state.Windows.ViewerOpen;
  in.editorOpen = state.Windows.EditorOpen;
  in.mailConferences = static_cast<int>(state.Packet.MailConferences.size());
  in.totalMessages = state.Packet.TotalIndexEntries + state.Packet.ReplyCount;
  const int current = state.Position.CurrentConference;
  if (current >= 1 && current <= in.mailConferences)
    in.currentConference = RemoveBlanks(FirstWord(state.Packet.MailConferences[current - 1]));
  in.headerStatus = state.Position.HeaderBuffer[kActiveOffset];
  in.doorControlName = state.Packet.DoorSettings.ControlName;
  in.doorControlTypes = state.Packet.DoorSettings.ControlTypes;
  in.attachedAndDownloads = CountAttachedAndDownloads(state.Packet);
  return in;
}

}  // namespace ov
