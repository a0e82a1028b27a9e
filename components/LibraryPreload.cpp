#include "components/LibraryPreload.h"

#include <dlfcn.h>

#include <algorithm>
#include <utility>

namespace ov {
namespace {

std::vector<LibraryPreload*> waiting;

}  // namespace

LibraryPreload::LibraryPreload(std::vector<std::string> files) : files_(std::move(files)) {
  waiting.push_back(this);
}

void LibraryPreload::begin() {
  thread_.emplace([this] {
    for (const std::string& file : files_)
      if (void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) handles_.push_back(handle);
  });
}

void LibraryPreload::ReleaseWaiting() {
  for (LibraryPreload* preload : std::exchange(waiting, {})) preload->begin();
}

LibraryPreload::~LibraryPreload() {
  std::erase(waiting, this);
  thread_.reset();
  for (void* handle : handles_) ::dlclose(handle);
}

}  // namespace ov
