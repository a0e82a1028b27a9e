#pragma once
// Loads shared libraries on a thread of its own while the program goes on
// building its windows, so that the first use of each (dlopen by the same
// file name) finds it loaded. Only for libraries whose loading runs no code
// that must run on the main thread: no Qt objects made by static
// constructors. The thread begins at ReleaseWaiting(): while it loads, every
// other load of the process waits for the loader's lock, so the start-up
// releases it once it has loaded the libraries it needs itself.
#include <optional>
#include <string>
#include <vector>

#include "platform/StartUpThread.h"

namespace ov {

class LibraryPreload {
 public:
  // A file that cannot be loaded is left to its use, which reports it.
  explicit LibraryPreload(std::vector<std::string> files);
  // Waits for the thread and lets go of its own hold on the libraries.
  ~LibraryPreload();
  LibraryPreload(const LibraryPreload&) = delete;
  LibraryPreload& operator=(const LibraryPreload&) = delete;

  // Starts the preloads made so far (from the GUI thread).
  static void ReleaseWaiting();

 private:
  void begin();

  std::vector<std::string> files_;
  std::vector<void*> handles_;
  std::optional<StartUpThread> thread_;
};

}  // namespace ov
