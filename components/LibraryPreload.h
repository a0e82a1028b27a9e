#pragma once
// Loads shared libraries on a thread of its own, from when it is made,
// while the program goes on, so that the first use of each (dlopen by the
// same file name) finds it loaded. Only for libraries whose loading runs no
// code that must run on the main thread: no Qt objects made by static
// constructors. While it loads, every other load of the process waits for
// the loader's lock.
#include <string>
#include <thread>
#include <vector>

namespace ov {

class LibraryPreload {
 public:
  // Starts the loads. A file that cannot be loaded, or a thread that cannot
  // be made, leaves the load to the library's use, which reports a failure.
  explicit LibraryPreload(std::vector<std::string> files);
  // Waits for the thread and lets go of its own hold on the libraries.
  ~LibraryPreload();
  LibraryPreload(const LibraryPreload&) = delete;
  LibraryPreload& operator=(const LibraryPreload&) = delete;

 private:
  void load();

  std::vector<std::string> files_;
  std::vector<void*> handles_;
  std::thread thread_;
};

}  // namespace ov
