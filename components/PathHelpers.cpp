/*
 * Adds or strips one trailing separator and tests whether a folder exists, treating "/" and "\"
 * alike as separators. A folder test that fails on the file system answers false instead of
 * throwing.
 */
#include "components/PathHelpers.h"

#include <filesystem>
#include <system_error>

namespace ov {
namespace {
bool isSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

bool FolderExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string AddTrailingBackslash(const std::string& path) {
  if (path.empty() || isSeparator(path.back())) return path;
  return path + '/';
}

std::string RemoveTrailingBackslash(const std::string& path) {
  if (path.size() <= 1 || !isSeparator(path.back())) return path;
  // A drive root such as "C:\" keeps its separator.
  if (path[path.size() - 2] == ':') return path;
  return path.substr(0, path.size() - 1);
}

}  // namespace ov
