// ovbench: times the reader's start-up against a bare Qt program; opens
// large generated packets and times each open against the
// bare extraction of the same packet with the project's own zip library and
// against Info-ZIP unzip; posts replies and times the close that writes the
// reply packet against zip; pages through the biggest conference in the
// message viewer against reading the same messages from messages.dat
// directly; and opens that conference's message list window against reading
// its list cache once. Each section lives in a file of its own.
//
//   ovbench [--runs N] [--strict] [--only startup|viewer|open|close|msglist]
//
// Prints every figure and ratio, then PASS/FAIL per budget. The exit code is
// 0 whatever the budgets say, unless --strict is given (then 1 on a FAIL);
// 2 when a run could not be done at all.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "bench/BenchContext.h"
#include "bench/BenchSupport.h"
#include "bench/CloseBench.h"
#include "bench/OpenBench.h"
#include "bench/MsgListRuns.h"
#include "bench/SearchRuns.h"
#include "bench/StartUpRuns.h"
#include "bench/ViewerRuns.h"
#include "platform/DesktopServices.h"
#include "tools/PacketBuilder.h"

#ifndef OVBENCH_BUILD_TYPE
#define OVBENCH_BUILD_TYPE ""
#endif

namespace fs = std::filesystem;
using namespace ov::bench;

namespace {

constexpr int kViewedMessages = 1000;
constexpr double kMsgListBudget = 3.0;
constexpr double kSearchBudget = 1.5;
constexpr double kSearchPeakBudgetMiB = 16;

class RunFailed : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool ParseOptions(int argc, char** argv, BenchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--strict") == 0) {
      options.strict = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      options.only = argv[++i];
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: %s [--runs N] [--strict] [--only startup|viewer|open|close|msglist]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

double MiB(int64_t kib) { return static_cast<double>(kib) / 1024.0; }

// Milliseconds with one decimal: the list figures are a few milliseconds.
std::string Millis(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", 1e3 * seconds);
  return text;
}

// The viewer, message list and search sections, on the biggest conference.
class BenchRun {
 public:
  explicit BenchRun(BenchContext& context)
      : context_(context), options_(context.options()), world_(context.world()),
        report_(context.report()) {}

  bool run() {
    printMachine();
    if (options_.only.empty() || options_.only == "startup") {
      // A start lasts a few tens of milliseconds and varies more than any
      // other figure here: it is timed three times as often.
      const int startUpRuns = 3 * options_.runs;
      ReportStartUp(report_, MeasureStartUp(world_, startUpRuns),
                    "best of " + std::to_string(startUpRuns) + " runs");
    }
    if (options_.only == "viewer") {
      measureViewer(kCaseBig, context_.packet(kCaseBig));
      context_.drop(kCaseBig);
    }
    if (options_.only == "open") RunOpenBench(context_);
    if (options_.only == "close") {
      RunCloseBench(context_);
      context_.drop(kCaseQwke);
    }
    if (options_.only == "msglist") {
      measureMsgList(kCaseBig, context_.packet(kCaseBig));
      context_.drop(kCaseBig);
    }
    if (!options_.only.empty()) return report_.printVerdicts();
    RunOpenBench(context_);
    RunCloseBench(context_);
    context_.drop(kCaseQwke);
    const fs::path b = context_.packet(kCaseBig);
    report_.note("\n== The viewer, the message list and the search on packet " +
                 std::string(kCaseBig.label));
    measureViewer(kCaseBig, b);
    measureMsgList(kCaseBig, b);
    measureSearch(kCaseBig, b);
    context_.drop(kCaseBig);
    return report_.printVerdicts();
  }

 private:
  std::string how() const { return context_.how(); }

  void printMachine() {
    const std::string build = *OVBENCH_BUILD_TYPE ? OVBENCH_BUILD_TYPE : "unspecified";
    report_.note("machine: " + std::to_string(std::thread::hardware_concurrency()) +
                 " cores; build type: " + build + "; every time is the " + how() +
                 ", engine and reference taking turns");
    if (build != "Release") report_.note("warning: benchmarks are meant for a Release build");
  }

  void measureViewer(const PacketCase& packetCase, const fs::path& qwk) {
    const std::string label = packetCase.label;
    const ViewerFigures figures = MeasureViewer(world_, qwk, kViewedMessages, options_.runs);
    if (!figures.ok)
      throw RunFailed("showing or reading the messages of packet " + label + " failed");
    ReportViewer(report_, label, figures, how());
  }

  void measureMsgList(const PacketCase& packetCase, const fs::path& qwk) {
    const std::string label = packetCase.label;
    const MsgListFigures figures = MeasureMsgList(world_, qwk, options_.runs);
    if (!figures.ok)
      throw RunFailed("showing or reading the message list of packet " + label + " failed");
    const std::string rows = Grouped(static_cast<uint32_t>(figures.rows));
    report_.note("message list on " + label + ": " + rows + " rows, list cache " +
                 SizeText(figures.cacheBytes) + ", main window " + std::to_string(kMainWidth) +
                 "x" + std::to_string(kMainHeight) + " offscreen, list rows painted " +
                 std::to_string(figures.paintsPerRun) + " time(s) per run");
    report_.seconds("message list of " + label + ", first paint after the Messages button",
                    figures.listSeconds,
                    how() + ", " + Millis(figures.listSeconds) + ", window closed after each run");
    report_.seconds("reading its list cache once (one read of the whole file)",
                    figures.readSeconds, how() + ", " + Millis(figures.readSeconds));
    report_.seconds("  of the list: loading the cache into its model, no view (MessageListModel)",
                    figures.modelSeconds, how() + ", " + Millis(figures.modelSeconds));
    const double ratio = figures.listSeconds / figures.readSeconds;
    report_.ratio("message list/cache read " + label, ratio, "budget < 3.0x");
    report_.ratio("  model alone/cache read " + label, figures.modelSeconds / figures.readSeconds,
                  "no budget of its own: the rest of the list's time is the widgets");
    report_.budget("message list " + label + " vs reading its cache", ratio, kMsgListBudget, "x");
  }

  void measureSearch(const PacketCase& packetCase, const fs::path& qwk) {
    const std::string label = packetCase.label;
    const SearchFigures figures = MeasureSearch(world_, qwk, options_.runs);
    if (!figures.ok) throw RunFailed("searching packet " + label + " failed");
    report_.note("search on " + label + ": \"" + kAbsentText + "\", found nowhere, in messages.dat of " +
                 SizeText(figures.messagesDatBytes));
    report_.seconds("search of " + label + " (SearchMessages)", figures.searchSeconds,
                    how() + ", " + Millis(figures.searchSeconds));
    report_.seconds("grep -c -F on the same messages.dat", figures.grepSeconds,
                    how() + ", " + Millis(figures.grepSeconds));
    const double ratio = figures.searchSeconds / figures.grepSeconds;
    report_.ratio("search/grep " + label, ratio, "budget < 1.5x");
    report_.budget("search " + label + " vs grep -F", ratio, kSearchBudget, "x");
    const std::string peak = "peak resident above the open packet, search " + label;
    if (figures.peakAboveOpenKiB < 0) {
      report_.unmeasured(peak, "no /proc/self/status");
      return;
    }
    report_.budget(peak + (figures.peakWasReset ? "" : " (VmHWM not reset)"),
                   MiB(figures.peakAboveOpenKiB), kSearchPeakBudgetMiB, " MiB");
  }

  BenchContext& context_;
  const BenchOptions& options_;
  BenchWorld& world_;
  BenchReport& report_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The archive component loads its libraries from the program's folder,
  // which the application object knows.
  QApplication app(argc, argv);
  ov::installDesktopServices();
  BenchOptions options;
  if (!ParseOptions(argc, argv, options)) return 2;
  QTemporaryDir root(QDir::tempPath() + "/ovbench-XXXXXX");
  if (!root.isValid()) {
    std::fprintf(stderr, "ovbench: no temporary folder\n");
    return 2;
  }
  try {
    BenchContext context(options, root.path().toStdString());
    const bool allPassed = BenchRun(context).run();
    return options.strict && !allPassed ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ovbench: %s\n", error.what());
    return 2;
  }
}
