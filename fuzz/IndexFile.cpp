// A conference index (5-byte records: an MBF block number and a conference
// byte) beside the messages.dat and control.dat of the sample packet, taken
// into the packet's index store as the open takes it, counted and bounded
// as the open does, and read as the list caches are written from it and as
// the viewer finds a message by it.
#include <algorithm>

#include "fuzz/support/FuzzWorld.h"
#include "message/MessageLoader.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/ControlDat.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "tools/PacketBuilder.h"

namespace {

// control.dat and messages.dat of the sample packet, made once.
const std::vector<ov::builder::PacketFile>& boardFiles() {
  static const std::vector<ov::builder::PacketFile> files = [] {
    std::vector<ov::builder::PacketFile> kept;
    for (auto& file : ov::builder::packetFiles(ov::fuzz::samplePacket()))
      if (file.name == ov::builder::kControlDat || file.name == ov::builder::kMessagesDat)
        kept.push_back(std::move(file));
    return kept;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  const auto& work = fuzz::folders().work;
  for (const auto& file : boardFiles()) fuzz::writeFile(work / file.name, file.bytes);
  for (const char* name : {"001.ndx", "personal.ndx"})
    conferenceIndexes().take(name, std::string(fuzz::bytesOf(data, size)));

  const IndexFile index{std::string(fuzz::bytesOf(data, size))};
  for (int32_t record = 0; record <= index.count() + 1; ++record) {
    index.block(record);
    index.conferenceByte(record);
  }
  if (!ReadControlDat("FUZZ.QWK") || !OpenMessages()) return 0;
  CacheMessageLists();
  for (const std::string& line : packetState().Packet.MailConferences)
    EnsureListCache(FirstWord(line));
  MessageLoader loader;
  const int32_t records = std::min(index.count(), 64);
  for (int32_t number = 0; number <= records + 1; ++number) {
    const MessagePosition position = loader.locate(work.string(), "001", number);
    if (position.block > 0)
      MessageLoader::load(packetState().Packet.MessagesFile, position.block, true);
  }
  CloseMessages();
  return 0;
}
