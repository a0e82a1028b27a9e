/*
 * Matches names against wildcard masks and builds the selection rule from that. MaskMatches tries
 * a mask as written, then once more without a trailing ".*". AnyMaskMatches succeeds on the first
 * mask of a list that matches. MaskSet::selects needs the main masks (or none, when
 * emptySelectsAll), then the inclusions, and rejects on any exclusion.
 */
#include "platform/xcdzip/XcdMask.h"

namespace xcd {
namespace {

// ASCII only: bytes outside A–Z, including the bytes of multibyte characters, compare unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Greedy wildcard match with one backtrack point: linear in practice, never
// exponential on hostile masks such as "*a*a*a*a*b".
bool WildMatch(std::string_view mask, std::string_view name) {
  std::size_t m = 0, n = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
      ++m;
      ++n;
    } else if (starMask != std::string_view::npos) {
      // On a mismatch after a "*", that star takes one more name character and matching resumes
      // just after it; "a*c" against "abbc" lets the star take "b", then "bb", before "c" meets
      // "c".
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Trailing stars match the empty rest, so "a*" selects "a".
  return m == mask.size();
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  if (WildMatch(mask, name)) return true;
  // "readme.*" fails on "readme" as written, then matches as "readme".
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
    return WildMatch(mask.substr(0, mask.size() - 2), name);
  return false;
}

bool AnyMaskMatches(const std::vector<std::string>& masks, std::string_view name) {
  for (const auto& mask : masks)
    if (MaskMatches(mask, name)) return true;
  return false;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool MaskSet::selects(std::string_view name) const {
  if (masks.empty() ? !emptySelectsAll : !AnyMaskMatches(masks, name)) return false;
  if (!includes.empty() && !AnyMaskMatches(includes, name)) return false;
  return !AnyMaskMatches(excludes, name);
}

}  // namespace xcd
