#pragma once
// The open of a packet (OpenPacket: extraction, control.dat, door.id, the
// conference indexes and list caches, the reply file) against the bare
// extraction of the same packet with the project's own zip library (the
// floor the open cannot go below) and against Info-ZIP unzip; its growth
// with the packet from 25,000 to 400,000 messages in interleaved
// conferences, and its peak memory. The three take turns in every run.
#include <cstdint>
#include <filesystem>

#include "bench/BenchContext.h"

namespace ov::bench {

struct OpenFigures {
  double openSeconds = 0;
  double floorSeconds = 0;  // the zip library alone extracting every entry
  double unzipSeconds = 0;
  // Highest of the runs: peak resident size during the open (VmHWM, reset
  // just before) minus the resident size just before it.
  int64_t peakAboveStartKiB = 0;
  bool peakWasReset = true;  // false: VmHWM could not be reset (whole-process peak)
  bool ok = true;            // every open, extraction and unzip worked
};

OpenFigures MeasureOpen(const BenchWorld& world, const std::filesystem::path& packet, int runs);

// Measures and reports the open of every packet of the benchmark, with the
// budgets: open <= 1.25x the floor and <= 0.8x unzip on every packet,
// growth per doubling <= 2.1x, peak under 64 MiB at 400,000 messages.
void RunOpenBench(BenchContext& context);

}  // namespace ov::bench
