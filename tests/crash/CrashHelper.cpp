// crash_helper <packets folder> <replies folder> <list | phase/point#n>
//
// Saves the replies of a work folder that an earlier run left (phase
// "rescue", as the reader's start does), then opens <packets>/OVRIK.QWK as
// the reader does (taking up the replies of an older <replies>/OVRIK.rep),
// posts the replies "New reply 1" and "New reply 2" and closes the packet.
// With "list" it prints every fault point it passes, one "phase/point#n" a
// line (n counts the passes of that point in that phase); given one of
// them, it kills itself (SIGKILL) there.
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "components/AppPaths.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyRescue.h"
#include "platform/safefiles/FaultPoints.h"

namespace {

constexpr int kReplyConference = 1;

std::string phase = "rescue";
std::string stopAt;
std::map<std::string, int> passes;

void OnFaultPoint(const char* point) {
  const std::string key = phase + "/" + point;
  const std::string pass = key + "#" + std::to_string(++passes[key]);
  if (stopAt == "list") {
    std::printf("%s\n", pass.c_str());
    std::fflush(stdout);
  } else if (pass == stopAt) {
    std::raise(SIGKILL);
  }
}

bool Post(const std::string& subject) {
  ov::PacketState& state = ov::packetState();
  state.Compose.ReplyTo = "SAM SENDER";
  state.Compose.ReplySubject = subject;
  state.Compose.ReplyConf = std::to_string(kReplyConference);
  state.Compose.OrigRecipient = ov::kNewMessageRecipient;
  ov::QwkHeader header{};
  ov::BuildReplyHeader(header);
  ov::SetReplyReference(header);
  return ov::PostReply({"Written by the crash helper"}, {}, false, header);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: crash_helper <packets> <replies> <list | phase/point#n>\n");
    return 2;
  }
  stopAt = argv[3];
  ov::SetFaultHook(OnFaultPoint);
  ov::SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
  ov::SettingsRecord& settings = ov::packetState().Settings;
  settings.WorkDir = ov::AppPaths::workDir();
  settings.PacketsDir = argv[1];
  settings.RepliesDir = argv[2];
  settings.InternalZip = true;
  settings.HandleReplies = 1;  // take the old replies up
  settings.ManagerAction = 0;
  std::filesystem::create_directories(settings.WorkDir);
  bool notSaved = false;
  ov::PackLeftoverReplies(settings.WorkDir, settings.RepliesDir, &notSaved);
  if (notSaved) return 6;
  ov::ClearWorkDir(settings.WorkDir);
  phase = "open";
  const std::string packet = (std::filesystem::path(argv[1]) / "OVRIK.QWK").string();
  if (!ov::OpenPacket(packet)) return 3;
  for (int n = 1; n <= 2; ++n) {
    phase = "post" + std::to_string(n);
    if (!Post("New reply " + std::to_string(n))) return 4;
  }
  phase = "close";
  return ov::ClosePacket() ? 0 : 5;
}
