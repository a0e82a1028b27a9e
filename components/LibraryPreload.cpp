#include "components/LibraryPreload.h"

#include <dlfcn.h>

#include <utility>

namespace ov {

LibraryPreload::LibraryPreload(std::vector<std::string> files) : files_(std::move(files)) {
  thread_ = std::thread([this] {
    for (const std::string& file : files_)
      if (void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) handles_.push_back(handle);
  });
}

LibraryPreload::~LibraryPreload() {
  thread_.join();
  for (void* handle : handles_) ::dlclose(handle);
}

}  // namespace ov
