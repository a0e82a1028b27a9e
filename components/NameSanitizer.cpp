/*
 * Checks names that come from outside before they are used. SafeFileName and SafeBoardId return
 * the name unchanged or nothing. The refusal text quotes a rejected name, converted from CP437 to
 * UTF-8 when it arrives as CP437.
 */
#include "components/NameSanitizer.h"

#include "platform/Cp437.h"

namespace ov {
namespace {

bool isUnsafeInName(unsigned char c) {
  // Control bytes, DEL, both slashes, the colon and the wildcards are refused; bytes from 0x80 up
  // pass.
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?';
}

bool isBoardIdChar(unsigned char c) {
  // Only ASCII letters, digits, underscore and hyphen are allowed, so "a.b" is refused.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

std::optional<std::string> SafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // The archive component reads a leading "<" or ">" as an exclusion or
  // inclusion mark: named alone, such a name would select every entry.
  if (name.front() == '<' || name.front() == '>') return std::nullopt;
  for (unsigned char c : name)
    if (isUnsafeInName(c)) return std::nullopt;
  return std::string(name);
}

std::optional<std::string> SafeBoardId(std::string_view id) {
  if (id.empty()) return std::nullopt;
  for (unsigned char c : id)
    if (!isBoardIdChar(c)) return std::nullopt;
  return std::string(id);
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string RefusedNameText(std::string_view name) {
  return RefusedUtf8NameText(Cp437ToUtf8(name));
}

std::string RefusedUtf8NameText(std::string_view name) {
  return "The file name \"" + std::string(name) + "\" is not a plain file name and was refused.";
}

}  // namespace ov
