/*
 * A thread started by the constructor dlopens each listed file and keeps the handles that open.
 * The destructor joins the thread before closing those handles.
 */
#include "components/LibraryPreload.h"

#include <dlfcn.h>

#include <system_error>
#include <utility>

namespace ov {

LibraryPreload::LibraryPreload(std::vector<std::string> files) : files_(std::move(files)) {
  try {
    // If std::thread throws, thread_ stays unjoinable and the destructor skips the join.
    thread_ = std::thread(&LibraryPreload::load, this);
  } catch (const std::system_error&) {
    // Each library loads at its use.
  }
}

void LibraryPreload::load() {
  for (const std::string& file : files_)
    if (void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) handles_.push_back(handle);
}

LibraryPreload::~LibraryPreload() {
  if (thread_.joinable()) thread_.join();
  for (void* handle : handles_) ::dlclose(handle);
}

}  // namespace ov
