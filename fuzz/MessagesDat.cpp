// messages.dat: every header block from block 2 on and its text blocks,
// read as the list caches, the viewer and the read mark read them, in a
// QWK and in a QWKE packet.
#include <algorithm>

#include "fuzz/support/FuzzWorld.h"
#include "message/MessageLoader.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  fuzz::writeFile(fuzz::folders().work / kMessagesFileName, fuzz::bytesOf(data, size));
  if (!OpenMessages()) return 0;
  BlockFile& file = packetState().Packet.MessagesFile;

  const int32_t last = BlockCount(file);
  for (int32_t block = 2; block <= last;) {
    QwkHeader header{};
    int32_t blockCount = 0;
    if (ReadHeaderAt(file, block, header, blockCount) != HeaderRead::Ok) break;
    for (const HeaderField field : {QwkField::Status, QwkField::Number, QwkField::Date,
                                    QwkField::Time, QwkField::To, QwkField::From,
                                    QwkField::Subject, QwkField::Reference, QwkField::Blocks})
      GetField(header, field);
    HeaderConference(header);
    HeaderBlockCount(header);
    BuildListLine(header);
    std::string body;
    if (ReadMessageBody(file, block, blockCount, body)) SplitMessageLines(body);
    for (bool qwke : {false, true}) MessageLoader::load(file, block, qwke);
    WriteReadMark(file, block);
    block += std::max(blockCount, 1);
  }
  CloseMessages();
  return 0;
}
