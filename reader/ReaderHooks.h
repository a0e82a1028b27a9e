#pragma once
// What the main window calls but does not own: the packet life cycle of the
// engine, the explorer library's loading, and the editor window that is
// built on top of the main window. The program fills them with
// DefaultReaderHooks(); tests put recorders in their place. An empty packet
// hook fails, an empty command hook does nothing.
#include <functional>
#include <string>

namespace ov {

struct SettingsRecord;

struct ReaderHooks {
  // Packet life cycle: true when the packet is open / was closed. A close
  // that answers false keeps the packet open (its replies were not saved).
  std::function<bool(const std::string& packetFile)> OpenPacket;
  std::function<bool(const std::string& replyFile)> OpenReplyPacket;
  // Starts a reply packet from the board folder of that BBS ID.
  std::function<bool(const std::string& bbsId)> StartNewReplyPacket;
  std::function<bool()> ClosePacket;
  // Packs reply files left in a work folder into a reply packet in the
  // replies folder; answers the path written, empty when there was nothing.
  std::function<std::string(const std::string& workDir, const std::string& repliesDir)>
      PackLeftoverReplies;
  // Loads the explorer library; false when it cannot be found. Empty: the
  // library beside the program.
  std::function<bool()> LoadExplorerLibrary;

  // Opens the message editor (a widget implementing EditorWindow,
  // reader/ChildWindows.h, added as the main window's child) for the
  // composition just accepted.
  std::function<void()> OpenEditor;
};

// The engine's functions where they exist.
ReaderHooks DefaultReaderHooks();

// The settings the reader cannot work without, and that the options dialog
// is opened for while one is empty: the external packer folder (while the
// internal archive is off); the packets folder, the replies folder and the
// user name.
bool ArchiverSettingMissing(const SettingsRecord& settings);
bool RequiredSettingMissing(const SettingsRecord& settings);

}  // namespace ov
