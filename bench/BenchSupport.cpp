/*
 * Low-level helpers for the benchmark: steady-clock timing of a callable, and reading and
 * resetting resident-size figures through Linux procfs. Also running shell commands with quoted
 * arguments, plus file-size and folder helpers that swallow filesystem errors.
 */
#include "bench/BenchSupport.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace ov::bench {

double SecondsOf(const std::function<void()>& action) {
  // steady_clock never jumps with changes of the system clock, so the difference is a true
  // interval.
  const auto start = std::chrono::steady_clock::now();
  action();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

int64_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    // rfind at position 0 tests whether the line starts with the field name followed by its colon.
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream value(line.substr(prefix.size()));
    int64_t kib = -1;
    value >> kib;
    return kib;
  }
  return -1;
}

bool ResetPeakResident() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  // Writing 5 to clear_refs is the Linux request that resets VmHWM to the current resident size.
  clearRefs << "5";
  clearRefs.flush();
  // The stream state reports whether both the open and the write succeeded.
  return static_cast<bool>(clearRefs);
}

int RunQuiet(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  // A command that did not exit normally, for example one killed by a signal, answers -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each single quote becomes '\'' (close the quote, an escaped quote, reopen it), so it's becomes
  // 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

uint64_t FileBytes(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

std::string SizeText(uint64_t bytes) {
  // Example: 999999 bytes gives "1000.0 kB", and 1000000 gives "1.0 MB".
  const bool megabytes = bytes >= 1000000;
  char text[32];
  std::snprintf(text, sizeof text, megabytes ? "%.1f MB" : "%.1f kB",
                static_cast<double>(bytes) / (megabytes ? 1e6 : 1e3));
  return text;
}

void MakeEmptyFolder(const fs::path& folder) {
  std::error_code error;
  // A missing folder is not an error here, while create_directories throws if it cannot make the
  // folder.
  fs::remove_all(folder, error);
  fs::create_directories(folder);
}

}  // namespace ov::bench
