#pragma once
// The installer's plain helpers: fields of a setup entry, numbers for the
// pages, a path cut to fit a label, and emptying the work folder.
#include <cstdint>
#include <string>

namespace ov {

// 1-based position of the first comma (backslash) in the text; 0 when none.
std::size_t CommaPos(const std::string& text);
std::size_t BackslashPos(const std::string& text);

// An entry cut at its commas into three fields, left to right: the text
// after the second comma (commas and all) is the third field; missing
// fields are empty.
struct SetupFields {
  std::string field[3];
};
SetupFields SplitFields(const std::string& entry);
// Field n (1 to 3) of the entry; empty for any other n.
std::string GetField(const std::string& entry, int n);

// "1234567" -> "1,234,567"; three digits or fewer come back as they are; a
// first group longer than three digits (ten digits and more) stays whole.
std::string FormatThousands(const std::string& digits);
std::string FormatThousands(int64_t number);

// a * 100 / b, truncated toward zero; 0 when b is 0.
int64_t ProgressPercent(int64_t a, int64_t b);

bool DirExists(const std::string& path);

// The path when it fits in limit characters; else its root ("/" or "C:\"),
// "...", and as many of its last folders as fit. The last folder is kept
// even when it alone is longer than the limit.
std::string ShortenPath(const std::string& path, std::size_t limit);

// Deletes every file directly in the folder. A file that cannot be deleted
// shows "File I/O error deleting <name>" and the next one is tried. False
// when one could not be deleted.
bool EmptyWorkDir(const std::string& folder);

}  // namespace ov
