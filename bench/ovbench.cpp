// ovbench: opens, posts to and closes large generated packets and times each
// step against Info-ZIP unzip/zip on the same data, in the same process; and
// pages through the biggest conference in the message viewer against reading
// the same messages from messages.dat directly; and opens that conference's
// message list window against reading its list cache once.
//
//   ovbench [--runs N] [--strict] [--only startup|viewer]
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

#include "bench/BenchReport.h"
#include "bench/BenchSupport.h"
#include "bench/BenchWorld.h"
#include "bench/EngineRuns.h"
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

constexpr int kReplies = 1000;
constexpr double kOpenBudget = 2.0;
constexpr double kOpenAim = 1.3;
constexpr double kCloseBudget = 1.5;
constexpr double kGrowthBudget = 2.2;
constexpr double kPeakBudgetMiB = 64;
constexpr int kViewedMessages = 1000;
constexpr double kMsgListBudget = 3.0;
constexpr double kSearchBudget = 1.5;
constexpr double kSearchPeakBudgetMiB = 16;

struct Options {
  int runs = 3;
  bool strict = false;
  std::string only;  // one group of runs: "startup" or "viewer"
};

struct PacketCase {
  const char* label;
  const char* folder;  // below the packets folder
  uint32_t messages;
  uint32_t conferences;
};

// A: an ordinary large packet; C: many small conferences (per-conference
// cost); B/2 and B: one big conference, for the growth from 100,000 to
// 200,000 messages and the memory of the biggest open.
constexpr PacketCase kCaseA{"A", "A", 20000, 20};
constexpr PacketCase kCaseC{"C", "C", 20000, 2000};
constexpr PacketCase kCaseHalfB{"B/2", "B-half", 100000, 1};
constexpr PacketCase kCaseB{"B", "B", 200000, 1};

class RunFailed : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--strict") == 0) {
      options.strict = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      options.only = argv[++i];
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--strict] [--only startup|viewer]\n", argv[0]);
      return false;
    }
  }
  return true;
}

std::string Grouped(uint32_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Milliseconds with one decimal: the list figures are a few milliseconds.
std::string Millis(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", 1e3 * seconds);
  return text;
}

double MiB(int64_t kib) { return static_cast<double>(kib) / 1024.0; }

class BenchRun {
 public:
  BenchRun(const Options& options, const fs::path& root) : options_(options), world_(root) {}

  bool run() {
    printMachine();
    if (options_.only.empty() || options_.only == "startup")
      ReportStartUp(report_, MeasureStartUp(world_, options_.runs), how());
    if (options_.only == "viewer") {
      const fs::path b = generate(kCaseB);
      measureViewer(kCaseB, b);
      fs::remove_all(b.parent_path());
    }
    if (!options_.only.empty()) return report_.printVerdicts();
    const fs::path a = generate(kCaseA);
    measureOpen(kCaseA, a);
    measureReplies(a);
    fs::remove_all(a.parent_path());
    measureFreshPacket(kCaseC);
    const OpenFigures half = measureFreshPacket(kCaseHalfB);
    const fs::path b = generate(kCaseB);
    const OpenFigures full = measureOpen(kCaseB, b);
    measureViewer(kCaseB, b);
    measureMsgList(kCaseB, b);
    measureSearch(kCaseB, b);
    fs::remove_all(b.parent_path());
    reportGrowth(half, full);
    reportPeak(full);
    return report_.printVerdicts();
  }

 private:
  std::string how() const { return "best of " + std::to_string(options_.runs) + " runs"; }

  void printMachine() {
    const std::string build = *OVBENCH_BUILD_TYPE ? OVBENCH_BUILD_TYPE : "unspecified";
    report_.note("machine: " + std::to_string(std::thread::hardware_concurrency()) +
                 " cores; build type: " + build + "; every time is the " + how() +
                 ", engine and reference taking turns");
    if (build != "Release") report_.note("warning: benchmarks are meant for a Release build");
  }

  fs::path generate(const PacketCase& packetCase) {
    const fs::path folder = world_.packets() / packetCase.folder;
    fs::create_directories(folder);
    const fs::path qwk = folder / "BENCH.QWK";
    ov::builder::GeneratedPacket generated;
    const double seconds = SecondsOf([&] {
      generated = ov::builder::writeGeneratedQwk(
          {.messages = packetCase.messages, .conferences = packetCase.conferences, .seed = 1}, qwk);
    });
    char line[256];
    std::snprintf(line, sizeof line,
                  "\n[%s] %s messages in %s conference(s): messages.dat %s, packet %s, "
                  "generated in %.1f s",
                  packetCase.label, Grouped(generated.messages).c_str(),
                  Grouped(packetCase.conferences).c_str(),
                  SizeText(generated.messagesDatBytes).c_str(), SizeText(FileBytes(qwk)).c_str(),
                  seconds);
    report_.note(line);
    return qwk;
  }

  // Generates the packet, measures its open and removes it again: the big
  // ones need not share the disk.
  OpenFigures measureFreshPacket(const PacketCase& packetCase) {
    const fs::path qwk = generate(packetCase);
    const OpenFigures figures = measureOpen(packetCase, qwk);
    fs::remove_all(qwk.parent_path());
    return figures;
  }

  OpenFigures measureOpen(const PacketCase& packetCase, const fs::path& qwk) {
    const std::string label = packetCase.label;
    const OpenFigures figures = MeasureOpen(world_, qwk, options_.runs);
    if (!figures.ok) throw RunFailed("opening or unzipping packet " + label + " failed");
    report_.seconds("open " + label + " (OpenPacket)", figures.openSeconds, how());
    report_.seconds("unzip " + label + " (unzip -qq -o)", figures.unzipSeconds, how());
    const double ratio = figures.openSeconds / figures.unzipSeconds;
    const bool budgeted = label != kCaseHalfB.label;
    report_.ratio("open/unzip " + label, ratio,
                  budgeted ? "budget < 2.0x, aim 1.3x" : "no budget of its own");
    if (budgeted) report_.budget("open " + label + " vs unzip", ratio, kOpenBudget, "x");
    if (budgeted && ratio >= kOpenAim) report_.note("  (above the aim of 1.3x)");
    report_.mebibytes("peak resident above start, open " + label,
                      MiB(figures.peakAboveStartKiB),
                      figures.peakWasReset ? "VmHWM reset before the open, highest run"
                                           : "VmHWM could not be reset: whole-process peak");
    return figures;
  }

  void measureReplies(const fs::path& qwk) {
    const ReplyFigures figures = MeasureReplies(world_, qwk, kReplies, options_.runs);
    if (!figures.ok) throw RunFailed("posting or closing on packet A failed");
    const std::string count = Grouped(static_cast<uint32_t>(figures.replies));
    report_.seconds("posting " + count + " replies on A (PostReply)", figures.postSeconds, how());
    report_.note("reply file " + SizeText(figures.replyFileBytes) + ", reply packet " +
                 SizeText(figures.replyPacketBytes));
    report_.seconds("close A with " + count + " replies (ClosePacket)", figures.closeSeconds,
                    how());
    report_.seconds("zip of the same reply file (zip -q -j)", figures.zipSeconds, how());
    const double ratio = figures.closeSeconds / figures.zipSeconds;
    report_.ratio("close/zip", ratio, "budget < 1.5x");
    report_.budget("close vs zip", ratio, kCloseBudget, "x");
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

  void reportGrowth(const OpenFigures& half, const OpenFigures& full) {
    const double growth = full.openSeconds / half.openSeconds;
    report_.ratio("growth open B / open B/2 (200,000 vs 100,000 messages)", growth,
                  "budget <= 2.2x");
    report_.ratio("growth unzip B / unzip B/2 (reference)", full.unzipSeconds / half.unzipSeconds);
    report_.budget("open growth for 2x the messages", growth, kGrowthBudget, "x", true);
  }

  void reportPeak(const OpenFigures& full) {
    const std::string name = "peak resident above start, open B";
    if (full.peakAboveStartKiB < 0) {
      report_.unmeasured(name, "no /proc/self/status");
      return;
    }
    report_.budget(name + (full.peakWasReset ? "" : " (VmHWM not reset)"),
                   MiB(full.peakAboveStartKiB), kPeakBudgetMiB, " MiB");
  }

  Options options_;
  BenchWorld world_;
  BenchReport report_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The archive component loads its libraries from the program's folder,
  // which the application object knows.
  QApplication app(argc, argv);
  ov::installDesktopServices();
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  QTemporaryDir root(QDir::tempPath() + "/ovbench-XXXXXX");
  if (!root.isValid()) {
    std::fprintf(stderr, "ovbench: no temporary folder\n");
    return 2;
  }
  try {
    BenchRun run(options, root.path().toStdString());
    const bool allPassed = run.run();
    return options.strict && !allPassed ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ovbench: %s\n", error.what());
    return 2;
  }
}
