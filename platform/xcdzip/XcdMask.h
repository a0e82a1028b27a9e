#pragma once
// File masks of the archive library: "*" and "?" wildcards, compared without
// regard to case. "*" also crosses "/", so "*.dat" selects "sub/x.dat"; a
// mask ending in ".*" also selects names without an extension, as "*.*"
// selects every name.
#include <string>
#include <string_view>
#include <vector>

namespace xcd {

bool MaskMatches(std::string_view mask, std::string_view name);
bool AnyMaskMatches(const std::vector<std::string>& masks, std::string_view name);
bool HasWildcard(std::string_view text);

// Selection rule of every operation: the name matches one of the masks (no
// masks: every name), one of the inclusions when there are any, and none of
// the exclusions.
struct MaskSet {
  std::vector<std::string> masks;
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
  bool emptySelectsAll = true;

  bool selects(std::string_view name) const;
};

}  // namespace xcd
