/*
 * Times the reader's start against a bare floor program, each as a child process that writes
 * timestamped trace lines on its standard error. A scratch folder next to the packets folder gets
 * a demonstration packet, packet and reply folders, and a seeded registry file. The children find
 * it through OVQWK_REGISTRY and OVQWK_STARTUP_TRACE. Each run starts the floor and then the
 * reader, the reader with a fresh data folder. A run is over when the trace names the painted
 * conference list. The fastest time and its steps are kept for each program. The loop stops after
 * the first failed start. ReportStartUp then prints the steps and records the 2x budget.
 */
#include "bench/StartUpRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "bench/BenchReport.h"
#include "bench/BenchSupport.h"
#include "components/ProductKey.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/Settings.h"
#include "platform/Registry.h"
#include "tools/DemoPacket.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

constexpr double kStartUpBudget = 2.0;
constexpr int kStartTimeoutMs = 20000;
constexpr const char* kTracePrefix = "ovqwk32-startup ";
constexpr const char* kLastStep = "conference list painted";
// Both programs open a window of this size: it fits the offscreen screen
// (800x600) with its frame, so that neither is moved or resized once shown.
constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 560;

// Nanoseconds on the monotonic clock, the clock the children stamp their steps with, so the two
// can be subtracted. For example, 12 s and 500,000,000 ns give 12,500,000,000.
long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The registry of a reader that has run before and ended normally (every
// value written), so that nothing is asked, and that opens the conference
// list together with the viewer.
void SeedReaderRegistry(const fs::path& file, const fs::path& packets, const fs::path& replies) {
  // The settings calls below act on the registry named by OVQWK_REGISTRY, so it is pointed at the
  // seeded file for their duration and set back to the old value at the end.
  const QByteArray own = qgetenv("OVQWK_REGISTRY");
  qputenv("OVQWK_REGISTRY", QByteArray::fromStdString(file.string()));
  SettingsRecord settings;
  WindowPlacement placement;
  Registry version(file.string());
  version.openKey(kProductKey, true);
  version.writeString(kCurrentVersionValue, kCurrentVersion);  // no first-run box
  LoadSettings(settings, placement);
  settings.PacketsDir = packets.string();
  settings.RepliesDir = replies.string();
  settings.UserName = "JOHN READER";
  SaveSettings(settings, {WindowShowState::Normal, 0, 0, kWindowHeight, kWindowWidth});
  // The conference list opens with the viewer; the message list, new files, info and maximised
  // flags are written off.
  WriteConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kShowConfList, true);
  for (const char* flag : {ConfigFlag::kShowMsgList, ConfigFlag::kShowNewFiles,
                           ConfigFlag::kShowInfo, ConfigFlag::kOpenMax})
    WriteConfigFlag(ConfigFlag::kPacketSection, flag, false);
  qputenv("OVQWK_REGISTRY", own);
}

struct OneStart {
  double seconds = 0;
  StartSteps steps;
  std::string failure;
};

// Starts the program and reads its trace until the conference list is
// painted; the program is then ended.
OneStart TimeOneStart(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment) {
  OneStart result;
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setReadChannel(QProcess::StandardError);
  const long long started = MonotonicNs();
  process.start(program, arguments);
  QByteArray pending;
  bool painted = false;
  // The loop ends once the list is painted, when the process has exited, or when a 20 s wait
  // brings no output.
  while (!painted && process.state() != QProcess::NotRunning) {
    if (!process.waitForReadyRead(kStartTimeoutMs)) break;
    pending += process.readAllStandardError();
    qsizetype end;
    // pending keeps a partial line across reads; only complete lines are taken from it.
    while (!painted && (end = pending.indexOf('\n')) >= 0) {
      const QString line = QString::fromUtf8(pending.left(end));
      pending.remove(0, end + 1);
      if (!line.startsWith(kTracePrefix)) continue;
      const QString rest = line.mid(static_cast<qsizetype>(std::strlen(kTracePrefix)));
      // The last blank splits the step from its stamp. With "ovqwk32-startup conference list
      // painted 1250000000" and started at 1,000,000,000, the step is "conference list painted" at
      // 0.25 s.
      const qsizetype blank = rest.lastIndexOf(' ');
      const std::string step = rest.left(blank).toStdString();
      const double seconds = static_cast<double>(rest.mid(blank + 1).toLongLong() - started) / 1e9;
      result.steps.emplace_back(step, seconds);
      if (step == kLastStep) {
        painted = true;
        result.seconds = seconds;
      }
    }
  }
  // The failure text carries the last 400 bytes of output, both the unread rest and anything still
  // arriving.
  if (!painted)
    result.failure = program.toStdString() + " did not paint its list within " +
                     std::to_string(kStartTimeoutMs / 1000) + " s; its last output: " +
                     (pending + process.readAllStandardError()).right(400).toStdString();
  // The child is killed even after a good start, and waited for, so it does not run on into the
  // next start.
  process.kill();
  process.waitForFinished();
  return result;
}

void KeepBest(OneStart&& start, double& best, StartSteps& bestSteps) {
  // Only a strictly faster start replaces the best, so ties keep the earlier run's steps.
  if (start.seconds < best) {
    best = start.seconds;
    bestSteps = std::move(start.steps);
  }
}

void PrintSteps(BenchReport& report, const std::string& who, const StartSteps& steps) {
  double previous = 0;
  // Each step shows its time since the start and its gap to the step before. Steps at 0.120 s and
  // 0.200 s print 120.0 ms (+120.0 ms) and 200.0 ms (+80.0 ms).
  for (const auto& [step, seconds] : steps) {
    char line[160];
    std::snprintf(line, sizeof line, "    %-9s %-26s %7.1f ms  (+%.1f ms)", who.c_str(),
                  step.c_str(), 1e3 * seconds, 1e3 * (seconds - previous));
    report.note(line);
    previous = seconds;
  }
}

}  // namespace

StartUpFigures MeasureStartUp(const BenchWorld& world, int runs) {
  StartUpFigures figures;
  // Everything under this folder, including the per-run data folders, is removed before returning.
  const fs::path root = world.packets().parent_path() / "startup";
  const fs::path packets = root / "packets";
  const fs::path replies = root / "replies";
  fs::create_directories(packets);
  fs::create_directories(replies);
  const fs::path demo = packets / "LPOINT.QWK";
  ov::builder::writeQwk(ov::builder::demoPacket(), demo);
  const fs::path registry = root / "registry.ini";
  SeedReaderRegistry(registry, packets, replies);

  const QDir programs(QCoreApplication::applicationDirPath());
  const QString reader = programs.filePath("ovqwk32");
  const QString floor = programs.filePath("ovstartfloor");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("OVQWK_STARTUP_TRACE", "1");
  environment.insert("OVQWK_REGISTRY", QString::fromStdString(registry.string()));

  double bestReader = std::numeric_limits<double>::infinity();
  double bestFloor = bestReader;
  // The floor's failure is recorded first; the reader's failure is taken only when the floor had
  // none.
  for (int run = 0; run < runs && figures.failure.empty(); ++run) {
    OneStart bare = TimeOneStart(floor, {}, environment);
    figures.failure = bare.failure;
    KeepBest(std::move(bare), bestFloor, figures.floorSteps);
    // A fresh data folder: the work folder of a reader that was ended is
    // not taken for the next start.
    const fs::path data = root / ("data" + std::to_string(run));
    MakeEmptyFolder(data);
    environment.insert("OVQWK_DATA", QString::fromStdString(data.string()));
    OneStart full = TimeOneStart(reader, {QString::fromStdString(demo.string())}, environment);
    if (figures.failure.empty()) figures.failure = full.failure;
    KeepBest(std::move(full), bestReader, figures.readerSteps);
  }
  // With zero runs both stay infinite.
  figures.readerSeconds = bestReader;
  figures.floorSeconds = bestFloor;
  fs::remove_all(root);
  return figures;
}

void ReportStartUp(BenchReport& report, const StartUpFigures& figures, const std::string& how) {
  report.note("\n[start-up] ovqwk32 on the demonstration packet, offscreen, conference list "
              "opened with the viewer (ShowConfList), against ovstartfloor");
  // After a failed start, only the failure note and an unmeasured entry are written, with no times
  // and no budget.
  if (!figures.failure.empty()) {
    report.note("  " + figures.failure);
    report.unmeasured("start-up vs a bare Qt program", "a start did not paint its list");
    return;
  }
  report.seconds("start-up to the conference list painted (ovqwk32)", figures.readerSeconds,
                 how);
  report.seconds("bare Qt program to its list painted (ovstartfloor)", figures.floorSeconds, how);
  report.note("  steps of the fastest starts, from the moment each process was started:");
  PrintSteps(report, "ovqwk32", figures.readerSteps);
  PrintSteps(report, "floor", figures.floorSteps);
  // For example, a best of 0.30 s against 0.20 s gives 1.5x, within the 2.0x budget.
  const double ratio = figures.readerSeconds / figures.floorSeconds;
  report.ratio("start-up/bare Qt program", ratio, "budget <= 2.0x");
  report.budget("start-up vs a bare Qt program", ratio, kStartUpBudget, "x", true);
}

}  // namespace ov::bench
