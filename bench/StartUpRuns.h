#pragma once
// The reader's start-up against a bare Qt program: from starting ovqwk32 on
// the demonstration packet to its conference list painted, beside starting
// ovstartfloor (a main window with one child window holding a list) to its
// list painted. Both are started as processes, offscreen, taking turns; each
// writes its steps on the monotonic clock (OVQWK_STARTUP_TRACE), which this
// process compares with the moment it started them.
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchWorld.h"

namespace ov::bench {

class BenchReport;

// Steps of one start, in the order written, with seconds since the start.
using StartSteps = std::vector<std::pair<std::string, double>>;

struct StartUpFigures {
  double readerSeconds = 0;  // best run, to the conference list painted
  double floorSeconds = 0;   // best run, to the list painted
  StartSteps readerSteps;    // of the reader's best run
  StartSteps floorSteps;     // of the floor's best run
  std::string failure;       // empty when every start painted its list
};

StartUpFigures MeasureStartUp(const BenchWorld& world, int runs);
// Prints the figures and the steps, and records the budget.
void ReportStartUp(BenchReport& report, const StartUpFigures& figures, const std::string& how);

}  // namespace ov::bench
