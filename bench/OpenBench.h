#pragma once
// The open of a packet (OpenPacket: extraction, control.dat, door.id, the
// conference indexes, the reply file) against the bare
// extraction of the same packet with the project's own zip library (the
// floor the open cannot go below) and against Info-ZIP unzip, on packets of
// many messages and of very many conferences; its growth with the packet
// from 25,000 to 400,000 messages in interleaved conferences, and its peak
// memory. The three take turns in every run, and
// the packets take turns too: every round opens each packet once, so that
// a spell of load on the machine falls on one run of each packet rather
// than on every run of one.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "bench/BenchContext.h"

namespace ov::bench {

struct OpenFigures {
  double openSeconds = std::numeric_limits<double>::infinity();
  double floorSeconds = std::numeric_limits<double>::infinity();  // the zip library alone
  double unzipSeconds = std::numeric_limits<double>::infinity();
  // Highest of the runs: peak resident size during the open (VmHWM, reset
  // just before) minus the resident size just before it.
  int64_t peakAboveStartKiB = 0;
  bool peakWasReset = true;  // false: VmHWM could not be reset (whole-process peak)
  bool ok = true;            // every open, extraction and unzip worked
};

// runs rounds over the packets, in the order given: in each, every packet
// is opened once beside its floor and unzip. Each figure is the best of the
// rounds.
std::vector<OpenFigures> MeasureOpens(const BenchWorld& world,
                                      const std::vector<std::filesystem::path>& packets, int runs);

// Measures and reports the open of every packet of the benchmark, with the
// budgets: open <= 1.25x the floor and <= 0.8x unzip on every packet, the
// growth per doubling <= 1.1x the floor's growth, peak under 64 MiB at
// 400,000 messages.
void RunOpenBench(BenchContext& context);

}  // namespace ov::bench
