#pragma once
// What every measured section of ovbench shares: the options, the folders
// and settings of the run, the report, and the generated packets, each made
// once and removed when no section needs it any more.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchReport.h"
#include "bench/BenchWorld.h"
#include "tools/PacketGenerator.h"

namespace ov::bench {

struct BenchOptions {
  int runs = 5;
  bool strict = false;
  std::string only;  // one group of runs: "startup", "viewer", "open" or "close"
};

// A generated packet of the benchmark.
struct PacketCase {
  const char* label;
  uint32_t messages;
  uint32_t conferences;
  builder::Layout layout;
  bool qwke;
};

// The biggest conference, for the viewer and the message list: 200,000
// messages in one conference of a QWKE packet.
inline constexpr PacketCase kCaseBig{"B", 200000, 1, builder::Layout::Grouped, true};
// QWKE mail as it arrives: 50,000 messages in 20 interleaved conferences.
inline constexpr PacketCase kCaseQwke{"Q", 50000, 20, builder::Layout::Interleaved, true};

class BenchContext {
 public:
  BenchContext(const BenchOptions& options, const std::filesystem::path& root);

  const BenchOptions& options() const { return options_; }
  BenchWorld& world() { return world_; }
  BenchReport& report() { return report_; }
  // "best of 5 runs"
  std::string how() const;

  // The case's packet, generated and described on first use.
  std::filesystem::path packet(const PacketCase& packetCase);
  // Removes the case's packet: the big ones need not share the disk.
  void drop(const PacketCase& packetCase);

 private:
  BenchOptions options_;
  BenchWorld world_;
  BenchReport report_;
  std::map<std::string, std::filesystem::path> packets_;
};

// 200000 as "200,000".
std::string Grouped(uint64_t number);

}  // namespace ov::bench
