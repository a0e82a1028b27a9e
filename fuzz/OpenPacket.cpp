// The whole open of a mail packet: the input is either a zip archive as it
// stands ("PK" first) or the files of a packet ("@@FILE <name>" sections),
// which are zipped under the names given. The packet is opened from the
// packets folder with the internal zip library (attached files extracted),
// the first messages of every conference are read as the viewer reads them,
// every conference's list cache is written as when it is first shown, and
// the packet is closed again; every box is answered with the answer
// that does least. What the open promises is checked on the way: a failed
// open says so and leaves an empty work folder, a close empties it, and
// nothing is written outside the reader's folders.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/support/FuzzWorld.h"
#include "packet/ListCaches.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("OpenPacket", promise); }

// The folder tree holds only the reader's folders and the registry.
void checkNothingWrittenElsewhere() {
  if (!ov::fuzz::onlyReaderFoldersAtRoot() || !ov::fuzz::isEmptyFolder(ov::fuzz::folders().scratch))
    broken("a file was written outside the reader's folders");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  const fs::path packet = fuzz::folders().packets / "FUZZ.QWK";
  if (!fuzz::freshPacketInput(data, size, packet)) return 0;  // names libzip itself refuses
  packetState().Settings.AutoExtractAttached = true;
  const fs::path work = packetState().Settings.WorkDir;

  if (!OpenPacket(packet.string())) {
    if (fuzz::messages().shown().empty()) broken("a failed open said nothing");
    if (packetState().Packet.PacketOpen) broken("a failed open left the packet open");
    if (!ov::fuzz::isEmptyFolder(work)) broken("a failed open left files in the work folder");
  } else {
    fuzz::readConferenceMessages(8);
    for (const std::string& line : packetState().Packet.MailConferences)
      EnsureListCache(FirstWord(line));
    if (!ClosePacket()) broken("a packet without replies did not close");
    if (!ov::fuzz::isEmptyFolder(work)) broken("the close left files in the work folder");
  }
  checkNothingWrittenElsewhere();
  return 0;
}
