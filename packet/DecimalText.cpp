/*
 * Strict decimal parsing and zero padding. Neither parser accepts blanks or other stray
 * characters, and both report failure as an empty optional.
 */
#include "packet/DecimalText.h"

#include <charconv>
#include <string>

namespace ov {

std::optional<int32_t> ParseInt32(std::string_view text) {
  // from_chars accepts a leading '-' but not '+', so '+' is stripped here and "+-5" is refused
  // explicitly.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must use up the whole text, so "12a" fails; a value out of range fails through the
  // error code.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseUnsigned(std::string_view text, int32_t maxValue) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the int64 never exceeds maxValue × 10 + 9. With 65535, "65536"
    // fails at its last digit.
    if (value > maxValue) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

std::string Pad3(std::string_view text) {
  std::string padded(text);
  // "7" becomes "007"; "1234" stays as it is.
  if (padded.size() < 3) padded.insert(0, 3 - padded.size(), '0');
  return padded;
}

}  // namespace ov
