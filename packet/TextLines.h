#pragma once
// Text files of the packet world: a line ends at CR (an LF after it is
// skipped) or at a bare LF, Ctrl-Z ends the file, and lines longer than 255
// characters are cut. Written lines end with CR LF.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

constexpr char kCtrlZ = '\x1A';
constexpr std::size_t kMaxTextLine = 255;

// Splits bytes already in memory.
std::vector<std::string> SplitTextLines(std::string_view bytes,
                                        std::size_t maxLine = kMaxTextLine);

// Reads a file line by line through a buffer.
class TextLineReader {
 public:
  explicit TextLineReader(const std::string& path, std::size_t maxLine = kMaxTextLine);
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  // The next line, or nothing at the end of the file (or at Ctrl-Z).
  std::optional<std::string> next();

 private:
  int get();
  int peek();
  std::FILE* file_ = nullptr;
  std::size_t maxLine_;
  bool ended_ = false;
};

// Appends line + CR LF.
void AppendTextLine(std::string& out, std::string_view line);
// Writes the lines, each ending CR LF; false when the file could not be written.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace ov
