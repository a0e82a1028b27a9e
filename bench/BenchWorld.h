#pragma once
// The folders and settings a benchmark run works in: everything below one
// temporary root (packets, data folder with the work folder "ovmail",
// replies, a folder for the reference tools), a registry file of its own,
// and a message service that prints every box instead of waiting for a
// click.
#include <filesystem>

namespace ov::bench {

class BenchWorld {
 public:
  // Creates the folders below root and points the engine at them.
  explicit BenchWorld(const std::filesystem::path& root);
  ~BenchWorld();
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  std::filesystem::path packets() const { return root_ / "packets"; }
  std::filesystem::path work() const { return root_ / "data" / "ovmail"; }
  std::filesystem::path replies() const { return root_ / "replies"; }
  // Where unzip and zip write, emptied before every reference run.
  std::filesystem::path reference() const { return root_ / "reference"; }

  // Points the engine's folders and settings at this world again, after
  // something (the reader's main window) read them from the registry.
  void applyEngineSettings() const;

  // Counts the message boxes shown so far: an engine failure shows one.
  int messageBoxes() const;

 private:
  std::filesystem::path root_;
};

}  // namespace ov::bench
