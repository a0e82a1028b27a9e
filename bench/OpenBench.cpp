#include "bench/OpenBench.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "components/XcdZip32.h"
#include "packet/PacketClose.h"
#include "packet/PacketOpen.h"

namespace fs = std::filesystem;

namespace ov::bench {
namespace {

constexpr double kFloorBudget = 1.25;
constexpr double kUnzipBudget = 0.8;
// The open's growth per doubling of the packet, as a ratio of the floor's
// own growth in the same run: a spell of load on the disk slows both.
constexpr double kGrowthBudget = 1.1;
constexpr double kPeakBudgetMiB = 64;

// Mail as it arrives at a busy board: 100,000 messages in 500 interleaved
// conferences.
constexpr PacketCase kCaseMany{"M", 100000, 500, builder::Layout::Interleaved, false};
// Few messages in very many conferences: 10,000 messages in 2,000
// interleaved conferences, where the open's cost is the files it makes.
constexpr PacketCase kCaseConferences{"C", 10000, 2000, builder::Layout::Interleaved, false};
// The growth with the packet's size: 20 interleaved conferences at every
// doubling from 25,000 to 400,000 messages. The conferences stay few, so
// that the figures show the cost of the messages; the cost of many
// conferences is that of packets M and C.
constexpr uint32_t kGrowthConferences = 20;
constexpr uint32_t kGrowthSizes[] = {25000, 50000, 100000, 200000, 400000};
const char* const kGrowthLabels[] = {"G25k", "G50k", "G100k", "G200k", "G400k"};

double TimeUnzip(const fs::path& packet, const fs::path& target, bool& ok) {
  MakeEmptyFolder(target);
  int code = 0;
  const double seconds = SecondsOf([&] {
    code = RunQuiet("unzip -qq -o " + ShellQuoted(packet.string()) + " -d " +
                    ShellQuoted(target.string()));
  });
  ok = ok && code == 0;
  MakeEmptyFolder(target);
  return seconds;
}

// Every entry of the packet into an empty folder through the zip library
// the reader uses, without progress handlers or anything else around it.
double TimeFloor(const fs::path& packet, const fs::path& target, bool& ok) {
  MakeEmptyFolder(target);
  TXceedZip zip;
  zip.SetLibraryFiles("libxcdzip32.so", "libxcdunz32.so");
  zip.ZipFileName = packet.string();
  zip.ExtractDirectory = target.string();
  zip.FilesToProcess = {"*.*"};
  zip.UsePaths = false;
  zip.Overwrite = xowAlways;
  int code = 0;
  const double seconds = SecondsOf([&] { code = zip.Unzip(xcdKindAdd); });
  ok = ok && code == 0;
  MakeEmptyFolder(target);
  return seconds;
}

std::string PeakComment(const OpenFigures& figures) {
  return figures.peakWasReset ? "VmHWM reset before the open, highest run"
                              : "VmHWM could not be reset: whole-process peak";
}

double MiB(int64_t kib) { return static_cast<double>(kib) / 1024.0; }

class OpenBench {
 public:
  explicit OpenBench(BenchContext& context) : context_(context), report_(context.report()) {}

  void run() {
    report_.note("\n== Opening packets: OpenPacket against the bare extraction (floor) and unzip");
    std::vector<PacketCase> cases{kCaseQwke, kCaseMany, kCaseConferences};
    const std::size_t firstGrowth = cases.size();
    for (std::size_t i = 0; i < std::size(kGrowthSizes); ++i)
      cases.push_back({kGrowthLabels[i], kGrowthSizes[i], kGrowthConferences,
                       builder::Layout::Interleaved, false});
    cases.push_back(kCaseBig);
    std::vector<fs::path> packets;
    for (const PacketCase& packetCase : cases) packets.push_back(context_.packet(packetCase));
    // The packets just written go to the disk before the timing starts, not
    // during it.
    ::sync();
    const std::vector<OpenFigures> figures =
        MeasureOpens(context_.world(), packets, context_.options().runs);
    for (std::size_t i = 0; i < cases.size(); ++i) report(cases[i].label, figures[i]);
    for (std::size_t i = 1; i < std::size(kGrowthSizes); ++i)
      reportGrowth(kGrowthLabels[i - 1], figures[firstGrowth + i - 1], kGrowthLabels[i],
                   figures[firstGrowth + i]);
    reportPeak(kGrowthLabels[std::size(kGrowthSizes) - 1],
               figures[firstGrowth + std::size(kGrowthSizes) - 1]);
    for (const PacketCase& packetCase : cases)
      if (std::string(packetCase.label) != kCaseBig.label) context_.drop(packetCase);
  }

 private:
  void report(const std::string& label, const OpenFigures& figures) {
    if (!figures.ok) throw std::runtime_error("opening or extracting packet " + label + " failed");
    const std::string how = context_.how();
    report_.seconds("open " + label + " (OpenPacket)", figures.openSeconds, how);
    report_.seconds("floor " + label + " (zip library extracting every entry)",
                    figures.floorSeconds, how);
    report_.seconds("unzip " + label + " (unzip -qq -o)", figures.unzipSeconds, how);
    const double toFloor = figures.openSeconds / figures.floorSeconds;
    const double toUnzip = figures.openSeconds / figures.unzipSeconds;
    report_.ratio("open/floor " + label, toFloor, "budget <= 1.25x");
    report_.ratio("open/unzip " + label, toUnzip, "budget <= 0.8x");
    report_.budget("open " + label + " vs floor", toFloor, kFloorBudget, "x", true);
    report_.budget("open " + label + " vs unzip", toUnzip, kUnzipBudget, "x", true);
    report_.mebibytes("peak resident above start, open " + label,
                      MiB(figures.peakAboveStartKiB), PeakComment(figures));
  }

  void reportGrowth(const std::string& smaller, const OpenFigures& from, const std::string& larger,
                    const OpenFigures& to) {
    const double growth = to.openSeconds / from.openSeconds;
    const double floorGrowth = to.floorSeconds / from.floorSeconds;
    const double toFloorGrowth = growth / floorGrowth;
    report_.ratio("growth open " + larger + " / open " + smaller, growth);
    report_.ratio("  floor " + larger + " / floor " + smaller + " (reference)", floorGrowth);
    report_.ratio("  open growth / floor growth " + smaller + " to " + larger, toFloorGrowth,
                  "budget <= 1.1x");
    report_.budget("open growth " + smaller + " to " + larger + " vs floor growth", toFloorGrowth,
                   kGrowthBudget, "x", true);
  }

  void reportPeak(const std::string& label, const OpenFigures& figures) {
    const std::string name = "peak resident above start, open " + label;
    if (figures.peakAboveStartKiB < 0) {
      report_.unmeasured(name, "no /proc/self/status");
      return;
    }
    report_.budget(name + (figures.peakWasReset ? "" : " (VmHWM not reset)"),
                   MiB(figures.peakAboveStartKiB), kPeakBudgetMiB, " MiB");
  }

  BenchContext& context_;
  BenchReport& report_;
};

}  // namespace

namespace {

// One round of a packet: opened once, beside its floor and unzip; the
// figures keep the best time of each so far.
void MeasureOpenRound(const BenchWorld& world, const fs::path& packet, OpenFigures& figures) {
  const fs::path& reference = world.reference();
  figures.floorSeconds = std::min(figures.floorSeconds, TimeFloor(packet, reference, figures.ok));
  figures.unzipSeconds = std::min(figures.unzipSeconds, TimeUnzip(packet, reference, figures.ok));
  MakeEmptyFolder(world.work());
  // Freed heap (the generator's, the last open's) goes back to the system
  // first, so that the open cannot hide its own memory in it.
  malloc_trim(0);
  const int64_t before = StatusKiB("VmRSS");
  figures.peakWasReset = ResetPeakResident() && figures.peakWasReset;
  bool opened = false;
  const double seconds = SecondsOf([&] { opened = OpenPacket(packet.string()); });
  figures.openSeconds = std::min(figures.openSeconds, seconds);
  figures.peakAboveStartKiB = std::max(figures.peakAboveStartKiB, StatusKiB("VmHWM") - before);
  figures.ok = figures.ok && opened;
  ClosePacket();
}

}  // namespace

std::vector<OpenFigures> MeasureOpens(const BenchWorld& world, const std::vector<fs::path>& packets,
                                      int runs) {
  std::vector<OpenFigures> figures(packets.size());
  for (int run = 0; run < runs; ++run)
    for (std::size_t i = 0; i < packets.size(); ++i)
      MeasureOpenRound(world, packets[i], figures[i]);
  return figures;
}

void RunOpenBench(BenchContext& context) { OpenBench(context).run(); }

}  // namespace ov::bench
