#pragma once
// Trailing-separator handling and a folder test for paths. Paths here use
// "/"; a trailing "\" is treated the same way for names that came from
// settings written on another system.
#include <string>

namespace ov {

bool FolderExists(const std::string& path);
// The path ending in exactly one separator; an empty path stays empty.
std::string AddTrailingBackslash(const std::string& path);
// The path without its final separator, except for a root ("/", "C:\").
std::string RemoveTrailingBackslash(const std::string& path);

}  // namespace ov
