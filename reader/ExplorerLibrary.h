#pragma once
// The attached-file explorer library as the reader binds it: loaded once by
// file name and never unloaded while the process lives (its window code
// must stay mapped), its seven entry points looked up by name at each use.
// A library that is missing, or lacks one of the entry points, counts as
// not loaded, and every call then does nothing.
#include <QFunctionPointer>
#include <QLibrary>

#include <string>

class QWidget;

namespace ov {

// The library's file name beside the program.
inline constexpr const char* kExplorerLibraryFile = "libOvExplr.so";
inline constexpr const char* kExplorerMissingText = "Could not find libOvExplr.so";

class ExplorerLibrary {
 public:
  ExplorerLibrary() = default;
  ExplorerLibrary(const ExplorerLibrary&) = delete;
  ExplorerLibrary& operator=(const ExplorerLibrary&) = delete;

  // The library file beside the program.
  static std::string defaultPath();

  // True when the library is loaded and holds every entry point; once that
  // is so, a further load changes nothing. Publishes the reader's services
  // to the library (explorer/ExplorerApi.h).
  bool load(const std::string& path);
  bool isLoaded() const { return usable_; }
  // An entry point by name; nullptr when the library or the entry is missing.
  QFunctionPointer resolve(const char* entry);

  // The entry points. Texts are passed as the reader holds them (packet
  // bytes; the packet path in UTF-8). IsAFExplorerValid answers false
  // without the library.
  void CreateAFExplorer(QWidget* mainWindow, const std::string& bbsName,
                        const std::string& packetPath);
  void DestroyAFExplorer(QWidget* mainWindow);
  bool IsAFExplorerValid();
  void AFExplorerAddDownload(const std::string& fileName);
  void AFExplorerAddAttachedFile(const std::string& msgNumber, const std::string& conference,
                                 const std::string& fileName, const std::string& from,
                                 const std::string& subject);
  void AFExplorerSelect(const std::string& nodeName);
  void AFExplorerShow();

 private:
  template <typename Entry>
  Entry entry(const char* name) {
    return reinterpret_cast<Entry>(resolve(name));
  }

  QLibrary library_;
  bool usable_ = false;
};

}  // namespace ov
