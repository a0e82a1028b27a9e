#pragma once
// Small helpers of the benchmark: wall-clock timing, resident memory from
// /proc/self/status, running a reference command, file sizes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace ov::bench {

// Wall-clock seconds the action takes.
double SecondsOf(const std::function<void()>& action);

// The fastest of several runs: the least disturbed by the rest of the machine.
class BestTime {
 public:
  void add(double seconds) { best_ = std::min(best_, seconds); }
  double seconds() const { return best_; }

 private:
  double best_ = std::numeric_limits<double>::infinity();
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when absent.
int64_t StatusKiB(const char* field);
// Resets the peak resident size (VmHWM) to the current one; false where the
// kernel does not allow it.
bool ResetPeakResident();

// Runs a shell command, its output discarded; answers its exit code.
int RunQuiet(const std::string& command);
std::string ShellQuoted(const std::string& text);

uint64_t FileBytes(const std::filesystem::path& path);
// "12.3 MB", or "45.6 kB" below a megabyte (decimal units).
std::string SizeText(uint64_t bytes);
// Removes the folder's content and makes sure it exists, empty.
void MakeEmptyFolder(const std::filesystem::path& folder);

}  // namespace ov::bench
