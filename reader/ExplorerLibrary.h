#pragma once
// The attached-file explorer library, loaded once by file name when the main
// window is created and kept loaded until it is destroyed; its entry points
// are looked up by name at each use.
#include <QFunctionPointer>
#include <QLibrary>

#include <string>

namespace ov {

// The library's file name beside the program.
inline constexpr const char* kExplorerLibraryFile = "libOvExplr.so";
inline constexpr const char* kExplorerMissingText = "Could not find OVEXPLR.DLL";

class ExplorerLibrary {
 public:
  ExplorerLibrary() = default;
  ~ExplorerLibrary();
  ExplorerLibrary(const ExplorerLibrary&) = delete;
  ExplorerLibrary& operator=(const ExplorerLibrary&) = delete;

  // The library file beside the program.
  static std::string defaultPath();

  bool load(const std::string& path);
  bool isLoaded() const { return library_.isLoaded(); }
  // An entry point by name; nullptr when the library or the entry is missing.
  QFunctionPointer resolve(const char* entry);
  void unload();

 private:
  QLibrary library_;
};

}  // namespace ov
