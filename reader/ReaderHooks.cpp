/*
 * Fills every hook except LoadExplorerLibrary with a lambda that forwards to the engine function
 * of the same name. LoadExplorerLibrary stays empty, which the header takes as the library beside
 * the program. Two checks on the settings record decide whether the options dialog is needed.
 */
#include "reader/ReaderHooks.h"

#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/ReplyRescue.h"
#include "reader/MainWindow.h"

namespace ov {

ReaderHooks DefaultReaderHooks() {
  ReaderHooks hooks;
  hooks.OpenPacket = [](const std::string& file) { return ov::OpenPacket(file); };
  hooks.OpenReplyPacket = [](const std::string& file) { return ov::OpenReplyPacket(file); };
  hooks.StartNewReplyPacket = [](const std::string& bbsId) {
    return ov::StartNewReplyPacket(bbsId);
  };
  hooks.ClosePacket = [] { return ov::ClosePacket(); };
  hooks.PackLeftoverReplies = [](const std::string& workDir, const std::string& repliesDir) {
    return ov::PackLeftoverReplies(workDir, repliesDir);
  };
  hooks.OpenEditor = [] {
    // The main form is looked up when the hook runs; without one nothing happens.
    if (TMainForm* main = MainForm()) main->OpenEditorWindow();
  };
  return hooks;
}

bool ArchiverSettingMissing(const SettingsRecord& settings) {
  // Example: an empty ZipDir with InternalZip off is missing; with InternalZip on it never is.
  return settings.ZipDir.empty() && !settings.InternalZip;
}

bool RequiredSettingMissing(const SettingsRecord& settings) {
  // Any one of the three being empty is enough.
  return settings.PacketsDir.empty() || settings.RepliesDir.empty() || settings.UserName.empty();
}

}  // namespace ov
