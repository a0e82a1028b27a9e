#pragma once
// The measured runs: opening a packet against unzip of the same packet, and
// posting replies plus closing against zip of the same reply file. Each
// figure is the best of the given number of runs; the engine run and its
// reference take turns so that both see the same state of the machine.
#include <cstdint>
#include <filesystem>

#include "bench/BenchWorld.h"

namespace ov::bench {

struct OpenFigures {
  double openSeconds = 0;
  double unzipSeconds = 0;
  // Highest of the runs: peak resident size during the open minus the
  // resident size just before it.
  int64_t peakAboveStartKiB = 0;
  bool peakWasReset = true;  // false: VmHWM could not be reset (whole-process peak)
  bool ok = true;            // every open and every unzip worked
};

OpenFigures MeasureOpen(const BenchWorld& world, const std::filesystem::path& packet, int runs);

struct ReplyFigures {
  int replies = 0;
  double postSeconds = 0;   // posting all the replies
  double closeSeconds = 0;  // ClosePacket: rebuild, zip and check the .rep, empty the work folder
  double zipSeconds = 0;    // zip of a copy of the reply file as it was before the close
  uint64_t replyFileBytes = 0;
  uint64_t replyPacketBytes = 0;
  bool ok = true;
};

ReplyFigures MeasureReplies(const BenchWorld& world, const std::filesystem::path& packet,
                            int replies, int runs);

}  // namespace ov::bench
