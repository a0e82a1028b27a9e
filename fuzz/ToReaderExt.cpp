// toreader.ext of a QWKE packet: AREA lines with their flag letters,
// keywords, filters, twits and the FILE and ATTACH lines, read as the open,
// the compose dialog and the door options read them.
#include "fuzz/support/FuzzWorld.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  fuzz::writeFile(fuzz::folders().work / kToReaderFileName, fuzz::bytesOf(data, size));
  packetState().Packet.QwkeMode = true;

  std::shared_ptr<const ToReaderCache> toReader;
  if (LoadToReaderExt(toReader) != ToReaderStatus::Loaded) return 0;
  LoadAttachedFiles();
  std::size_t looked = 0;
  for (const auto& [number, letters] : toReader->areas) {
    if (++looked > 16) break;
    uint32_t flags = 0;
    GetAreaFlags(number, flags);
  }
  for (char letter : {'F', 'I', '&'}) {
    std::string number = "000";
    FindAreaWithFlag(number, 3, letter);
  }
  std::vector<std::string> list;
  LoadKeywords(list);
  LoadFilters(list);
  LoadTwits(list);
  LoadDownloads(list);
  LoadAttachAndFileLines(list);
  LoadAttachLines(list);
  ForgetToReaderExt();
  return 0;
}
