#pragma once
// The machine's memory status, read from the kernel's /proc/meminfo: total
// and available physical memory, and the share in use.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

inline constexpr const char* kProcMemInfo = "/proc/meminfo";

struct MemoryStatus {
  uint64_t totalPhysKb = 0;
  uint64_t availPhysKb = 0;  // what programs can still get without swapping

  // Percent of physical memory available, 0 to 100.
  int availablePercent() const;
  // Percent of physical memory in use, 0 to 100.
  int memoryLoad() const;
};

// Reads "MemTotal" and "MemAvailable" (kernels older than 3.14 lack the
// latter: then "MemFree"); nothing when the total is missing or zero.
std::optional<MemoryStatus> ParseMemInfo(std::string_view text);
std::optional<MemoryStatus> ReadMemoryStatus(const std::string& path = kProcMemInfo);

}  // namespace ov
