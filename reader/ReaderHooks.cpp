#include "reader/ReaderHooks.h"

#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"

#if __has_include("packet/PacketClose.h")
#include "packet/PacketClose.h"
#define OV_HAVE_PACKET_CLOSE 1
#endif

namespace ov {

ReaderHooks DefaultReaderHooks() {
  ReaderHooks hooks;
  hooks.OpenPacket = [](const std::string& file) { return ov::OpenPacket(file); };
  hooks.OpenReplyPacket = [](const std::string& file) { return ov::OpenReplyPacket(file); };
  hooks.StartNewReplyPacket = [](const std::string& bbsId) {
    return ov::StartNewReplyPacket(bbsId);
  };
#ifdef OV_HAVE_PACKET_CLOSE
  hooks.ClosePacket = [] { return ov::ClosePacket(); };
  hooks.PackLeftoverReplies = [](const std::string& workDir, const std::string& repliesDir) {
    return ov::PackLeftoverReplies(workDir, repliesDir);
  };
#endif
  hooks.Options1Click = [] { AskForMissingSettings(packetState().Settings); };
  return hooks;
}

bool ArchiverSettingMissing(const SettingsRecord& settings) {
  return settings.ZipDir.empty() && !settings.InternalZip;
}

bool RequiredSettingMissing(const SettingsRecord& settings) {
  return settings.PacketsDir.empty() || settings.RepliesDir.empty() || settings.UserName.empty();
}

void AskForMissingSettings(SettingsRecord& settings) {
  constexpr int kMax = static_cast<int>(kShortStringMax);
  if (ArchiverSettingMissing(settings))
    PickFolder("Folder of the external packers pkzip and pkunzip", settings.ZipDir, kMax);
  if (settings.PacketsDir.empty())
    PickFolder("Folder of your mail packets", settings.PacketsDir, kMax);
  if (settings.RepliesDir.empty())
    PickFolder("Folder for your reply packets", settings.RepliesDir, kMax);
  if (settings.UserName.empty()) {
    std::string name;
    if (AskForText("Options", "Your name as the BBS knows it", name, kMax))
      settings.UserName = name;
  }
}

}  // namespace ov
