#pragma once
// The rules that enable, show and press the main window's menus, menu items
// and tool buttons, computed from the packet state alone. The window applies
// the result to its controls by object name; the rules themselves hold no
// widget, so a table of states can check them. Every state is worked out
// whole from its inputs, never from the state before it: a command is
// enabled exactly when it can act, whatever ran before.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

struct PacketState;
struct OpenPacketRecord;

// Every control the rules touch, by the object name the window gives it.
enum class MenuItem {
  // menus
  File1, Conference1, Message1, Search2, Setup1, Window1, Help1, ExtractInsert1,
  // File
  FileOpenItem, CloseMailPacket1, OpenReplies, NewReplies, AttachedManager1, NewFiles1,
  BoardStatistics1, Print1, PrinterSetup1, FileExitItem,
  // Conference
  NextConf1, PrevConf1, OpenConfList1, CloseConfList1,
  // Message
  NextMsg1, PrevMsg1, OpenMsg1, CloseMsg1, New1, Reply1, MainEdit, MainDelete, Extract1, SaveMsg,
  UUdecode2, Mime1,
  // Search
  Find1, FindNext1, Replace1, Gotoline1, Search1,
  // View
  Toolbar1, Statusbar1, WindowCascadeItem, WindowTileItem, WindowArrangeItem, WindowMinimizeItem,
  CloseAll1, AddTagline1, setupsplit, OLMSdooroptions1, Addconference1, Removeconference1, Options1,
  // Help
  Contents1, HelponHelp1, ReportBug, HelpAboutItem,
  // pop-up menu
  OpenPacket1, ClosePacket1, Options2, Properties2, Exitmailreader1,
  // tool bar and status bar
  ClosePacketButton, OpenBtn, ConfButton, MsgButton, ViewButton, ReplyButton, PrevConfButton,
  NextConfButton, PrevMsgButton, NextMsgButton, NewButton, ReplyBtn, SendButton, CancelBtn,
  PrintButton, PrintSetupButton, OptionsButton, paperclip,
  Count
};

constexpr std::size_t kMenuItemCount = static_cast<std::size_t>(MenuItem::Count);

// The object name of a control, e.g. "FileOpenItem".
std::string_view MenuItemName(MenuItem item);

struct ItemState {
  bool enabled = true;
  bool visible = true;
  bool checked = false;  // pressed, for the tool buttons that show the active child
  bool operator==(const ItemState&) const = default;
};

struct MenuState {
  std::array<ItemState, kMenuItemCount> items{};
  std::string cancelHint = "Cancel|";  // CancelBtn
  std::string replyHint = "Reply|";    // ReplyBtn
  std::string caption = "OvrikQWK v1.0 32bit";

  ItemState& operator[](MenuItem item) { return items[static_cast<std::size_t>(item)]; }
  const ItemState& operator[](MenuItem item) const {
    return items[static_cast<std::size_t>(item)];
  }
  bool operator==(const MenuState&) const = default;
};

enum class ActiveChild { None, ConfList, MsgList, Viewer, Editor, NewFiles, Other };

// What the rules read.
struct MenuInputs {
  bool packetOpen = false;
  bool operationBusy = false;
  bool confListOpen = false;
  bool msgListOpen = false;
  bool viewerOpen = false;
  bool editorOpen = false;
  bool editorModified = false;
  int childCount = 0;
  ActiveChild active = ActiveChild::None;
  int mailConferences = 0;  // W
  int totalMessages = 0;    // T: index entries of the packet plus replies
  // First word of the current with-mail line, blanks removed; empty when the
  // current conference lies outside the list.
  std::string currentConference;
  uint8_t headerStatus = 0;  // byte 122 of the current header
  std::string doorControlName;
  uint16_t doorControlTypes = 0;
  int attachedAndDownloads = 0;
  bool newFilesInWorkDir = false;
  std::string packetFileName;  // without its folder
  bool attachmentInHand = false;  // the viewer's message has an attached file
  bool toolbarShown = true;
  bool statusbarShown = true;
};

inline constexpr const char* kMainCaption = "OvrikQWK v1.0 32bit";

// The controls as the window is built: everything enabled and shown except
// the items the form starts with disabled or hidden.
MenuState InitialMenuState();
// The operation-in-progress state: the listed controls are disabled, the rest
// keep the state they have without the operation.
MenuState MenusOff(MenuState state);
MenuState MenusOn(const MenuInputs& in);
// MenusOff over MenusOn while an operation runs, else MenusOn.
MenuState UpdateMenuItems(const MenuInputs& in);

// Filled attached-file slots (up to the first empty one) plus downloads.
int CountAttachedAndDownloads(const OpenPacketRecord& packet);
// The inputs that come from the packet state; the window adds the child
// windows and the files it looks for.
MenuInputs MenuInputsFromState(const PacketState& state);

}  // namespace ov
