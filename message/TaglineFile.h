#pragma once
// The tagline file "ovrikqwk.tag" in the data folder: one tagline per line
// (code page 437, CR LF), kept by the tagline manager and offered by the
// compose dialog; and the random pick of a tagline.
#include <functional>
#include <string>
#include <vector>

namespace ov {

inline constexpr const char* kTaglineFileName = "ovrikqwk.tag";

std::string TaglineFilePath();

enum class TaglineRead { Loaded, Missing, Unreadable };

// The lines of the file (cut at 255 characters); empty when it is missing
// or cannot be read.
TaglineRead LoadTaglines(const std::string& path, std::vector<std::string>& taglines);

// Replaces the file with the lines through a file written beside it and
// renamed over it; false, after a message naming the file, when that fails
// (the old file is then as it was).
bool SaveTaglines(const std::string& path, const std::vector<std::string>& taglines);

// A number from 0 to n - 1 (n above 0).
using RandomBelow = std::function<int(int n)>;
int DefaultRandomBelow(int n);

// The tagline ticking the Tag box proposes: any of them; -1 when there is
// none.
int RandomTagline(int count, const RandomBelow& random);
// The tagline opening the list proposes: one after the first when there is
// more than one, the only one when there is one, -1 when there is none.
int RandomTaglineAfterFirst(int count, const RandomBelow& random);

}  // namespace ov
