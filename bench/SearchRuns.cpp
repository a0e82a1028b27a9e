/*
 * Times the text search of an open packet against grep on the same messages.dat, for a text the
 * packet does not hold. The packet is opened once and stays open across all runs. In each run grep
 * goes first, then the search. Each keeps its best time in a BestTime. The memory figure is the
 * highest VmHWM seen, less the resident size just before the search. The packet is closed before
 * the best times are copied into the figures.
 */
#include "bench/SearchRuns.h"

#include <malloc.h>

#include <algorithm>

#include "bench/BenchSupport.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"
#include "packet/PacketState.h"
#include "packet/TextSearch.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

// grep exits with 1 when no line matches, so a match (0) or an error (2) marks the figures as
// failed.
constexpr int kGrepFoundNothing = 1;

double TimeGrep(const fs::path& messagesDat, bool& ok) {
  int code = 0;
  const double seconds = SecondsOf([&] {
    code = RunQuiet("grep -c -F " + ShellQuoted(kAbsentText) + " " +
                    ShellQuoted(messagesDat.string()));
  });
  ok = ok && code == kGrepFoundNothing;
  return seconds;
}

}  // namespace

SearchFigures MeasureSearch(const BenchWorld& world, const fs::path& packet, int runs) {
  SearchFigures figures;
  MakeEmptyFolder(world.work());
  // The figures come back zeroed, with ok false; nothing is left open to close.
  if (!OpenPacket(packet.string())) {
    figures.ok = false;
    return figures;
  }
  PacketState& state = packetState();
  const fs::path messagesDat = state.Packet.MessagesFile.path();
  figures.messagesDatBytes = FileBytes(messagesDat);
  BestTime search, grep;
  for (int run = 0; run < runs; ++run) {
    grep.add(TimeGrep(messagesDat, figures.ok));
    // Returning freed heap first keeps earlier allocations from hiding the search's own growth in
    // the peak.
    malloc_trim(0);
    const int64_t before = StatusKiB("VmRSS");
    figures.peakWasReset = ResetPeakResident() && figures.peakWasReset;
    SearchOutcome outcome;
    search.add(SecondsOf([&] {
      // The callback given answers true for every int it is passed.
      outcome = SearchMessages(kAbsentText, state.Packet, state.Position, state.Settings.WorkDir,
                               [](int) { return true; });
    }));
    figures.peakAboveOpenKiB = std::max(figures.peakAboveOpenKiB, StatusKiB("VmHWM") - before);
    figures.ok = figures.ok && outcome.end == SearchEnd::NotFound;
  }
  ClosePacket();
  figures.searchSeconds = search.seconds();
  figures.grepSeconds = grep.seconds();
  return figures;
}

}  // namespace ov::bench
