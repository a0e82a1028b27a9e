#pragma once
// The reader's one record of the open packet and of the settings in force,
// in sub-records by concern. Everything runs on the user-interface thread,
// so the fields are read and changed directly; packetState() answers the one
// instance of the process. Windows and the explorer library are not held
// here: the main window keeps its child windows and the library handle, and
// records whether each child window is open in the flags below.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packet/BlockFile.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/MessageBase.h"
#include "packet/ReaderUtils.h"

namespace ov {

constexpr int kMaxAttachedFiles = 30;
constexpr int kMaxDownloads = 30;

// What a long text or body line not in use holds: a single blank. Such a
// field counts as set only when its first character is not a blank.
inline const std::string kUnusedText = " ";

struct AttachedFileSlot {
  std::string FileName;  // empty: the slot is free, and ends the list
  int32_t Conference = 0;
  int32_t MessageNumber = 0;
};

struct DownloadList {
  std::array<std::string, kMaxDownloads> Names;
  int32_t Count = 0;
};

// What door.id says about the door.
struct DoorSettingsRecord {
  uint16_t ControlTypes = 0;  // DoorControl bits (DoorId.h)
  std::string DoorName;       // "DOOR"
  std::string DoorVersion;    // "VERSION"
  std::string System;         // "SYSTEM"
  std::string ControlName;    // "CONTROLNAME": addressee of control messages
  int32_t MaxKeywords = 0;
  int32_t MaxFilters = 0;
  int32_t MaxTwits = 0;
  int32_t MaxRequests = 0;
};

// A font as the settings keep it; the windows turn it into their own font.
struct FontSetting {
  std::string Name;
  int32_t Size = 10;
  TColor Color = 0x000000;
  bool Bold = false;
  bool Italic = false;
};

struct ToReaderCache;  // the parsed toreader.ext (QwkeFiles.h)

// The open packet and its files. Closing a packet, or starting to open one,
// assigns an empty record (ResetPacketState).
struct OpenPacketRecord {
  std::string PacketFileName;
  // The archive the packet's archive operations work on: the packet from the
  // start of an open until it is closed, emptied when an open fails.
  std::string ZipFileName;
  std::string BbsName;         // at most 40
  std::string BbsId;           // at most 8
  std::string PacketUserName;  // at most 25
  std::string PacketDate;      // at most 20
  std::string PacketTime;      // at most 20
  int32_t ConferenceCount = 0;
  std::vector<std::string> AllConferences;
  std::vector<std::string> MailConferences;
  // The packet's conference indexes, taken in by the open.
  ConferenceIndexStore Indexes;
  int32_t TotalIndexEntries = 0;
  int32_t ReplyCount = 0;
  // Replies of the reply file that could not be added to messages.dat (the
  // close sends them from the reply file all the same).
  int32_t RepliesNotTakenUp = 0;
  // The first block of messages.dat past the packet's own messages: the
  // replies and door commands the reader puts there start at it (0 until
  // the reply file is opened).
  int32_t FirstReplyBlock = 0;
  bool QwkeMode = false;
  bool PacketOpen = false;
  BlockFile MessagesFile;
  BlockFile ReplyFile;
  std::string BoardFolder;
  std::array<AttachedFileSlot, kMaxAttachedFiles> AttachedFiles{};
  int32_t AttachedFileCount = 0;
  DownloadList Downloads;
  DoorSettingsRecord DoorSettings;
  // toreader.ext as read once for this packet; dropped with ForgetToReaderExt.
  std::shared_ptr<const ToReaderCache> ToReader;
};

// Where the reader stands in the open packet, and the message it shows.
struct PositionRecord {
  int32_t CurrentConference = 1;  // 1-based position in MailConferences
  int32_t CurrentMessage = 1;     // 1-based position in the conference's index
  int32_t ConferenceMessageCount = 0;
  uint32_t AreaFlags = 0;  // QWKE flags of the current conference
  QwkHeader HeaderBuffer{};
  int32_t ShownMessageRecord = 0;
  // Set by the viewer for the message it shows; kUnusedText when absent
  std::string BodyTo = kUnusedText;
  std::string BodyFrom = kUnusedText;
  std::string BodySubject = kUnusedText;
  std::string ForwardAuthor = kUnusedText;
};

// The settings in force (Settings.h loads and saves them), the work folder
// and the text last searched for.
struct SettingsRecord {
  std::string WorkDir;
  std::string PacketsDir;
  std::string RepliesDir;
  std::string ZipDir;
  std::string ManagerDir;
  int32_t ManagerAction = 0;  // 0 keep, 1 delete, 2 rename, 3 move
  int32_t HandleReplies = 0;  // 0 ask, 1 open, 2 delete
  bool InternalZip = true;
  int32_t MaxLineLength = 72;
  std::string UserName;
  std::string UserAlias;
  std::string UserAddress;  // at most 40
  bool AutoSignature = false;
  std::vector<std::string> SignatureLines;
  bool AutoExtractAttached = false;
  std::string AttachedDir;
  FontSetting ViewerFont;
  FontSetting EditorFont;
  TColor ViewerTextColor = 0xFFFFFF;
  TColor ViewerQuoteColor = 0x0000FF;
  TColor ViewerHeaderColor = 0xFFFF00;
  TColor EditorTextColor = 0xFFFFFF;
  TColor EditorHeaderColor = 0xFF0000;
  bool ViewerWordWrap = true;
  bool EditorWordWrap = true;
  std::string QuoteHeader;
  bool RunTerminal = false;
  std::string TerminalCommand;
  std::string SearchText;  // kept for the session, not saved
};

// The composition in progress: filled before the editor opens, read by
// posting.
struct ComposeRecord {
  std::string ReplyFrom;
  std::string ReplyTo;       // at most 25
  std::string ReplySubject;  // at most 25
  std::string ReplyConf;     // conference number as decimal text
  bool ReplyQuote = false;
  bool ReplyPrivate = false;
  std::string ReplyTagline;
  bool ReplyEMail = false;
  bool ReplyNetMail = false;
  std::string NetMailAddress;
  bool ReplyCarbons = false;
  std::string AttachFileName;
  bool EditExisting = false;
  // The record of replies.NDX that an edit rewrites: the reply shown when
  // the edit started, wherever the viewer has moved on to since.
  int32_t EditedReply = 0;
  // The header of the message shown when the composition started: the
  // message answered (its forward block is taken from it), or the reply
  // being changed.
  QwkHeader OrigHeader{};
  std::string OrigAuthor;
  std::string OrigRecipient;
  std::string OrigLongFrom = kUnusedText;
  std::string LongTo = kUnusedText;
  std::string LongFrom = kUnusedText;
  std::string LongSubject = kUnusedText;
  std::string OriginallyFrom = kUnusedText;
  uint32_t ComposeAreaFlags = 0;  // QWKE flags of the conference written to
  bool ComposeAccepted = false;
};

// Which child windows of the main window are open. Only the main window
// writes these, from its children.
struct ChildWindowFlags {
  bool ConfListOpen = false;
  bool MsgListOpen = false;
  bool ViewerOpen = false;
  bool EditorOpen = false;
  bool NewFilesOpen = false;
  bool ViewerReload = false;  // the viewer reloads when next activated
};

// The operation under way: while OperationBusy is set, commands that could
// start another operation are refused.
struct OperationRecord {
  bool OperationBusy = false;
  bool ViewerLoading = false;
  bool ProgressWindowShown = false;  // the packet progress window is up
  int32_t ArchiveEntryCount = 0;     // entries of the archive being worked on
  int32_t ArchiveStatusCount = 0;    // entries done so far
};

// Start-up bookkeeping of the main window.
struct StartupRecord {
  int32_t InstanceCount = 0;
  std::string HandOverLine;
  bool ActivatedOnce = false;
  // A question for missing settings was cancelled: it is not asked again at
  // activation; the user asks for the options.
  bool SettingsDeclined = false;
  char SavedDateSeparator = '/';
};

struct PacketState {
  OpenPacketRecord Packet;
  PositionRecord Position;
  SettingsRecord Settings;
  ComposeRecord Compose;
  ChildWindowFlags Windows;
  OperationRecord Operation;
  StartupRecord Startup;
};

// The one packet state of the process.
PacketState& packetState();

}  // namespace ov
