/*
 * Sets up an isolated environment for the engine below one root folder. It creates the folders and
 * points the data and registry environment variables there. It installs a message service that
 * prints each box to stderr and counts it, then resets the packet state and writes the engine's
 * folder settings. The destructor closes any open packet and unhooks the service.
 */
#include "bench/BenchWorld.h"

#include <cstdio>
#include <cstdlib>

#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

// Prints each box to stderr and answers OK, so that nothing ever waits.
class ConsoleMessages : public MessageService {
 public:
  MsgResult show(const MessageRequest& request) override {
    ++shown;
    std::fprintf(stderr, "[message box] %s\n", request.text.c_str());
    return MsgResult::Ok;
  }
  int shown = 0;
};

// A single static instance outlives every BenchWorld, which only hands its address to the engine,
// so the count runs across the whole process.
ConsoleMessages consoleMessages;

}  // namespace

BenchWorld::BenchWorld(const fs::path& root) : root_(root) {
  for (const fs::path& folder : {packets(), work(), replies(), reference()})
    fs::create_directories(folder);
  // The overwrite flag 1 replaces any value inherited from the caller's environment.
  setenv("OVQWK_DATA", (root_ / "data").c_str(), 1);
  setenv("OVQWK_REGISTRY", (root_ / "registry.ini").c_str(), 1);
  setMessageService(&consoleMessages);
  ResetPacketState();
  applyEngineSettings();
}

void BenchWorld::applyEngineSettings() const {
  PacketState& state = packetState();
  state.Settings.WorkDir = work().string();
  state.Settings.RepliesDir = replies().string();
  state.Settings.PacketsDir = packets().string();
  state.Settings.InternalZip = true;
  state.Settings.HandleReplies = 2;  // an old reply packet is deleted without asking
  state.Settings.ManagerAction = 0;  // the mail packet is kept after closing
  state.Settings.AutoExtractAttached = false;
  state.Settings.UserName = "JOHN READER";
  SetPacketZipLibraries("libxcdzip32.so", "libxcdunz32.so");
}

BenchWorld::~BenchWorld() {
  ClosePacket();
  // The service is unhooked after the close, so a box shown while closing is still printed.
  setMessageService(nullptr);
}

int BenchWorld::messageBoxes() const { return consoleMessages.shown; }

}  // namespace ov::bench
