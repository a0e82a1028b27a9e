#pragma once
// Trailing-separator handling, a folder test and a comparison for paths.
// Paths here use "/"; a trailing "\" is treated the same way for names that
// came from settings written on another system.
#include <string>

namespace ov {

bool FolderExists(const std::string& path);
// The path ending in exactly one separator; an empty path stays empty.
std::string AddTrailingBackslash(const std::string& path);
// The path without its final separator, except for a root ("/", "C:\").
std::string RemoveTrailingBackslash(const std::string& path);
// True when both name the same file or folder: the same one on disk, or the
// same canonical path where it does not exist (yet). Empty paths name none.
bool SamePath(const std::string& a, const std::string& b);

}  // namespace ov
