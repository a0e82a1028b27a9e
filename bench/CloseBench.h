#pragma once
// Replies: posting 1,000 replies as the editor does (no budget of its own),
// and the close that writes the reply packet (ClosePacket: rebuild of the
// reply file, packing, check, emptying the work folder) with 10,000 replies
// taken up from an older reply packet, against zip of the same reply file;
// every reply packet written is tested with unzip -t, outside the timing.
// Close and zip take turns in every run.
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

// Measures and reports both on the QWKE packet, with the budget: close <= 1.5x zip.
void RunCloseBench(BenchContext& context);

}  // namespace ov::bench
