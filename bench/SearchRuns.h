#pragma once
// The text search ("Grep") over the whole messages.dat of an open packet,
// for a text the packet does not hold, against grep -c -F for the same text
// on the same file. Each figure is the best of the given number of runs;
// the search and grep take turns. The memory figure is the peak resident
// size during the search above the resident size of the open packet.
#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/BenchWorld.h"

namespace ov::bench {

// A word the generator never writes.
inline constexpr const char* kAbsentText = "zeppelin hangar";

struct SearchFigures {
  uint64_t messagesDatBytes = 0;
  double searchSeconds = 0;  // SearchMessages: search.NDX, the scan, the lists
  double grepSeconds = 0;    // grep -c -F on messages.dat
  int64_t peakAboveOpenKiB = 0;
  bool peakWasReset = true;  // false: VmHWM could not be reset (whole-process peak)
  bool ok = true;            // the packet opened, nothing was found by either
};

SearchFigures MeasureSearch(const BenchWorld& world, const std::filesystem::path& packet, int runs);

}  // namespace ov::bench
