/*
 * String and path helpers for names inside a packet. Case is folded byte by byte with tolower and
 * toupper.
 */
#include "packet/FileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ov {

std::string LowerCase(std::string text) {
  // The cast to unsigned char keeps bytes above 127 a valid argument for tolower.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

std::string EntryBaseName(const std::string& entryName) {
  const auto cut = entryName.find_last_of("/\\");
  return cut == std::string::npos ? entryName : entryName.substr(cut + 1);
}

std::string NumberedName(const std::string& name, int number) {
  std::string numbered = name;
  // Numbers of 1 or less leave the name as it is; 3 gives "<name>-3".
  if (number > 1) numbered.append(1, '-').append(std::to_string(number));
  return numbered;
}

bool HasExtension(const std::string& path, const char* upperExtension) {
  // The extension includes its dot: "mail.rep" gives ".REP".
  return UpperCase(fs::path(path).extension().string()) == upperExtension;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::error_code error;
  const fs::path exact = fs::path(folder) / name;
  // The exact name is tried first, which saves a listing of the folder.
  if (fs::exists(exact, error)) return exact.string();
  const std::string wanted = LowerCase(name);
  // An error opening or stepping the listing ends the loop with an empty result. Among several
  // case variants, the first in listing order wins.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (LowerCase(it->path().filename().string()) == wanted) return it->path().string();
  }
  return {};
}

}  // namespace ov
