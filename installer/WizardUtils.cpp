/*
 * Helpers for the installer. They split a comma-separated setup entry into at most three fields,
 * group digits with commas, work out a percentage, cut a path to fit a label and delete the files
 * in a work folder. CommaPos gives SplitFields its cut points, GetField picks one field from
 * SplitFields, and ShortenPath relies on RootOf so that the root is never cut away.
 */
#include "installer/WizardUtils.h"

#include <filesystem>
#include <system_error>

#include "components/PathHelpers.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// "/" for a Unix path, "C:\" for a path with a drive; empty otherwise.
std::string RootOf(const std::string& path) {
  // A leading separator gives a one-character root, and "C:\x" or "C:/x" gives its first three
  // characters, so a Windows root keeps whichever separator it was written with.
  if (!path.empty() && IsSeparator(path[0])) return path.substr(0, 1);
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return path.substr(0, 3);
  return {};
}

}  // namespace

// The position is 1-based so that 0 can mean no comma: "a,b" gives 2.
std::size_t CommaPos(const std::string& text) {
  const std::size_t at = text.find(',');
  return at == std::string::npos ? 0 : at + 1;
}

std::size_t BackslashPos(const std::string& text) {
  const std::size_t at = text.find('\\');
  return at == std::string::npos ? 0 : at + 1;
}

SetupFields SplitFields(const std::string& entry) {
  SetupFields fields;
  std::string rest = entry;
  // At most two commas are cut, so "a,b,c,d" gives "a", "b" and "c,d", while "a" fills only the
  // first field and leaves the other two empty.
  for (int i = 0; i < 2; ++i) {
    const std::size_t comma = CommaPos(rest);
    if (comma == 0) {
      fields.field[i] = rest;
      return fields;
    }
    // The position is 1-based, so comma - 1 is the comma's own index and the field ends just
    // before it.
    fields.field[i] = rest.substr(0, comma - 1);
    rest = rest.substr(comma);
  }
  fields.field[2] = rest;
  return fields;
}

std::string GetField(const std::string& entry, int n) {
  if (n < 1 || n > 3) return {};
  return SplitFields(entry).field[n - 1];
}

std::string FormatThousands(const std::string& digits) {
  const std::size_t n = digits.size();
  if (n <= 3) return digits;
  if (n <= 6) return digits.substr(0, n - 3) + "," + digits.substr(n - 3);
  // This handles three groups at most: "1234567" (n = 7) becomes "1" + "234" + "567".
  return digits.substr(0, n - 6) + "," + digits.substr(n - 6, 3) + "," + digits.substr(n - 3);
}

std::string FormatThousands(int64_t number) { return FormatThousands(std::to_string(number)); }

int64_t ProgressPercent(int64_t a, int64_t b) { return b == 0 ? 0 : a * 100 / b; }

bool DirExists(const std::string& path) { return FolderExists(path); }

std::string ShortenPath(const std::string& path, std::size_t limit) {
  if (path.size() <= limit) return path;
  const std::string root = RootOf(path);
  // The ellipsis ends with the root's own separator, so a drive path gets "...\"; a path without a
  // root gets "/".
  const char separator = root.empty() ? '/' : root.back();
  const std::string ellipsis = std::string("...") + separator;
  std::string rest = path.substr(root.size());
  // For example, "/usr/local/share/doc" with limit 15 gives 1 + 4 + 19 > 15, then
  // "local/share/doc" still gives 20, then "share/doc" gives 14, so the result is
  // "/.../share/doc".
  while (root.size() + ellipsis.size() + rest.size() > limit) {
    const std::size_t cut = rest.find_first_of("/\\");
    if (cut == std::string::npos || cut + 1 >= rest.size()) break;  // the last folder stays
    rest = rest.substr(cut + 1);
  }
  return root + ellipsis + rest;
}

bool EmptyWorkDir(const std::string& folder) {
  namespace fs = std::filesystem;
  bool allDeleted = true;
  std::error_code error;
  // The error_code overloads keep this from throwing. A folder that cannot be opened, or an error
  // while iterating, ends the loop, and the answer is still true when no removal had failed.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    // Only regular files and symlinks are removed; subfolders and their contents are left in
    // place.
    if (!it->is_regular_file(kind) && !it->is_symlink(kind)) continue;
    std::error_code removal;
    // A false return means nothing was removed, for example when the file vanished, and a set
    // error means the removal failed; both are reported.
    if (!fs::remove(it->path(), removal) || removal) {
      showError("File I/O error deleting " + it->path().filename().string());
      allDeleted = false;
    }
  }
  return allDeleted;
}

}  // namespace ov
