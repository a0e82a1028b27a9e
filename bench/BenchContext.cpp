/*
 * Shares the run's options, folders and report among the benchmark sections, and maps each case
 * label to the path of its generated packet. A packet is generated and described once, then reused
 * until drop removes its folder. Grouped formats counts with thousands separators for those
 * descriptions.
 */
#include "bench/BenchContext.h"

#include <cstdio>

#include "bench/BenchSupport.h"

namespace fs = std::filesystem;

namespace ov::bench {

BenchContext::BenchContext(const BenchOptions& options, const fs::path& root)
    : options_(options), world_(root) {}

std::string BenchContext::how() const {
  return "best of " + std::to_string(options_.runs) + " runs";
}

fs::path BenchContext::packet(const PacketCase& packetCase) {
  // Cases are keyed by label alone, so a label seen before answers the stored path without
  // generating again.
  if (const auto found = packets_.find(packetCase.label); found != packets_.end())
    return found->second;
  // Each case gets a folder of its own, which lets drop remove everything the generation left.
  const fs::path folder = world_.packets() / packetCase.label;
  fs::create_directories(folder);
  const fs::path qwk = folder / "BENCH.QWK";
  builder::GeneratedPacket generated;
  const double seconds = SecondsOf([&] {
    generated = builder::writeGeneratedQwk({.messages = packetCase.messages,
                                            .conferences = packetCase.conferences,
                                            .seed = 1,
                                            .layout = packetCase.layout,
                                            .qwke = packetCase.qwke},
                                           qwk);
  });
  // snprintf cuts a description longer than the buffer instead of writing past it.
  char line[320];
  std::snprintf(line, sizeof line,
                "\n[%s] %s %s messages in %s %s conference(s): messages.dat %s, packet %s, "
                "generated in %.1f s",
                packetCase.label, Grouped(generated.messages).c_str(),
                packetCase.qwke ? "QWKE" : "QWK", Grouped(packetCase.conferences).c_str(),
                packetCase.layout == builder::Layout::Interleaved ? "interleaved" : "grouped",
                SizeText(generated.messagesDatBytes).c_str(), SizeText(FileBytes(qwk)).c_str(),
                seconds);
  report_.note(line);
  packets_[packetCase.label] = qwk;
  return qwk;
}

void BenchContext::drop(const PacketCase& packetCase) {
  const auto found = packets_.find(packetCase.label);
  if (found == packets_.end()) return;
  std::error_code error;
  // Errors go into error, so a failed removal still forgets the entry; the next packet() call then
  // generates it again.
  fs::remove_all(found->second.parent_path(), error);
  packets_.erase(found);
}

std::string Grouped(uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose count of remaining digits is a multiple of three. For
    // 200000 the size is 6, so only i = 3 gets one, giving 200,000.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace ov::bench
