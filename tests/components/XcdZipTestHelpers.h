#pragma once
// Small helpers of the archive tests: running Info-ZIP and our programs,
// working in a folder, listing a folder tree, and counting the component's
// progress events.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "components/XcdZip32.h"

namespace ov::test {

struct ProcessResult {
  int exitCode = -1;
  std::string output;
};

inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& workDir = {}) {
  QProcess process;
  QStringList list;
  for (const auto& arg : args) list << QString::fromStdString(arg);
  if (!workDir.empty()) process.setWorkingDirectory(QString::fromStdString(workDir.string()));
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QString::fromStdString(program), list);
  ProcessResult result;
  if (!process.waitForFinished(60000)) return result;
  result.output = process.readAll().toStdString();
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

inline std::string ProgramBeside(const std::string& name) {
  return (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / name).string();
}

// Works in a folder for the life of the object.
class CurrentDir {
 public:
  explicit CurrentDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDir() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Every path below root (links not followed), relative, folders with "/".
inline std::set<std::string> TreeOf(const std::filesystem::path& root) {
  std::set<std::string> tree;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::string relative = std::filesystem::relative(it->path(), root).generic_string();
    tree.insert(it->is_directory() && !it->is_symlink() ? relative + "/" : relative);
  }
  return tree;
}

// Deterministic bytes that do not compress well.
inline std::string NoisyBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

// Counts, per file name, the status events at 100 %.
struct StatusLog {
  std::map<std::string, int> finished;

  void attach(TXceedZip& zip) {
    zip.OnStatus = [this](TXceedZip&, const TXcdFileStats& stats) {
      if (stats.Percent == 100) ++finished[stats.FileName];
    };
  }
};

}  // namespace ov::test
