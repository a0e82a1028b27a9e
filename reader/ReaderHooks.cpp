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
  hooks.Options1Click = [] { AskForMissingSettings(packetState()); };
  return hooks;
}

bool ArchiverSettingMissing(const PacketState& state) {
  return state.ZipDir.empty() && !state.InternalZip;
}

bool RequiredSettingMissing(const PacketState& state) {
  return state.PacketsDir.empty() || state.RepliesDir.empty() || state.UserName.empty();
}

void AskForMissingSettings(PacketState& state) {
  constexpr int kMax = static_cast<int>(kShortStringMax);
  if (ArchiverSettingMissing(state))
    PickFolder("Folder of the external packers pkzip and pkunzip", state.ZipDir, kMax);
  if (state.PacketsDir.empty()) PickFolder("Folder of your mail packets", state.PacketsDir, kMax);
  if (state.RepliesDir.empty())
    PickFolder("Folder for your reply packets", state.RepliesDir, kMax);
  if (state.UserName.empty()) {
    std::string name;
    if (AskForText("Options", "Your name as the BBS knows it", name, kMax)) state.UserName = name;
  }
}

}  // namespace ov
