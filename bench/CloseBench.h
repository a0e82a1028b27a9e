#pragma once
// Replies: posting 1,000 replies as the editor does (no budget of its own),
// and the close that writes the reply packet (ClosePacket: rebuild of the
// reply file, packing, check, emptying the work folder) with 10,000 replies
// taken up from an older reply packet, against zip of the same reply file;
// every reply packet written is tested with unzip -t, outside the timing.
// Close and zip take turns in every run. Then the take-up of the same
// waiting reply packet (ReadReplyPacket: its entries read, its replies
// joined into the work folder's reply file), and of that packet with
// 100,000 crafted local headers and data descriptors between its entry and
// its central directory, each against unzip -qq -o of the same packet.
#include <filesystem>

#include "bench/BenchContext.h"

namespace ov::bench {

struct PostingFigures {
  int replies = 0;
  double postSeconds = 0;  // posting all the replies
  bool ok = true;
};

struct CloseFigures {
  int replies = 0;
  double closeSeconds = 0;  // ClosePacket
  double zipSeconds = 0;    // zip -q -j of a copy of the reply file as it was before the close
  uint64_t replyFileBytes = 0;
  uint64_t replyPacketBytes = 0;
  bool ok = true;
};

PostingFigures MeasurePosting(const BenchWorld& world, const std::filesystem::path& packet,
                              int replies, int runs);
// oldReplies is a reply packet of the board holding the replies to close with.
CloseFigures MeasureClose(const BenchWorld& world, const std::filesystem::path& packet,
                          const std::filesystem::path& oldReplies, int replies, int runs);

struct TakeUpFigures {
  double takeUpSeconds = 0;  // ReadReplyPacket into an empty folder
  double unzipSeconds = 0;   // unzip -qq -o of the packet into an empty folder
  uint64_t packetBytes = 0;
  bool ok = true;
};
TakeUpFigures MeasureTakeUp(const BenchWorld& world, const std::filesystem::path& replyPacket,
                            int runs);

// Measures and reports them on the QWKE packet, with the budgets: close <=
// 1.5x zip, each take-up <= 2x unzip.
void RunCloseBench(BenchContext& context);

}  // namespace ov::bench
