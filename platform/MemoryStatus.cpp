/*
 * Turns the text of a meminfo-style file into total and available physical memory in kB, and
 * derives the percent free and the percent in use from them. ReadMemoryStatus reads the whole file
 * and hands it to ParseMemInfo, which looks up each field with fieldKb.
 */
#include "platform/MemoryStatus.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace ov {
namespace {

// The value in kB of the line "<key>:   <number> kB", if the text has one.
std::optional<uint64_t> fieldKb(std::string_view text, std::string_view key) {
  // Scans line by line. A line matches only when the key is followed at once by ':', so
  // "MemFreeX:" does not match "MemFree". For "MemTotal:    16384 kB" the spaces are skipped and
  // from_chars stops at " kB", giving 16384. A matching line without a number ends the search with
  // nothing.
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
      continue;
    line.remove_prefix(key.size() + 1);
    const size_t digits = line.find_first_not_of(' ');
    if (digits == std::string_view::npos) return std::nullopt;
    uint64_t value = 0;
    const char* first = line.data() + digits;
    const auto [ptr, error] = std::from_chars(first, line.data() + line.size(), value);
    if (error != std::errc() || ptr == first) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

int MemoryStatus::availablePercent() const {
  if (totalPhysKb == 0) return 0;
  // Kilobyte counts stay far below 2^57, so the product cannot overflow.
  return static_cast<int>(std::min(availPhysKb, totalPhysKb) * 100 / totalPhysKb);
}

int MemoryStatus::memoryLoad() const {
  if (totalPhysKb == 0) return 0;
  return static_cast<int>((totalPhysKb - std::min(availPhysKb, totalPhysKb)) * 100 / totalPhysKb);
}

std::optional<MemoryStatus> ParseMemInfo(std::string_view text) {
  const auto total = fieldKb(text, "MemTotal");
  if (!total || *total == 0) return std::nullopt;
  auto available = fieldKb(text, "MemAvailable");
  if (!available) available = fieldKb(text, "MemFree");
  return MemoryStatus{*total, available.value_or(0)};
}

std::optional<MemoryStatus> ReadMemoryStatus(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return ParseMemInfo(text.str());
}

}  // namespace ov
