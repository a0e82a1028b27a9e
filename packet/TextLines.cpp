/*
 * Splits packet text into lines, from memory or from a file, and writes lines back ending in CR
 * LF. Both readers feed one line parser through get and peek callables. The ended flag is kept by
 * the caller, so every call after EOF or Ctrl-Z answers nothing.
 */
#include "packet/TextLines.h"

namespace ov {

namespace {

// Shared by the in-memory and the file reader: takes bytes one at a time
// through get/peek callables and answers the next line.
template <typename Get, typename Peek>
std::optional<std::string> readLine(Get get, Peek peek, std::size_t maxLine, bool& ended) {
  if (ended) return std::nullopt;
  std::string line;
  // any tells a last line without a terminator apart from the plain end of input: "a\r\nb" gives
  // "a" and "b", while "a\r\n" gives only "a".
  bool any = false;
  while (true) {
    const int c = get();
    if (c == EOF || c == kCtrlZ) {
      ended = true;
      if (!any) return std::nullopt;
      return line;
    }
    any = true;
    // CR LF counts as one terminator and a lone CR ends the line too, so CR CR gives an empty
    // line.
    if (c == '\r') {
      if (peek() == '\n') get();
      return line;
    }
    if (c == '\n') return line;
    // Bytes past maxLine are dropped but still consumed, so an over-long line yields its first
    // maxLine bytes and the next call starts on the following line.
    if (line.size() < maxLine) line += static_cast<char>(c);
  }
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLine) {
  std::vector<std::string> lines;
  size_t pos = 0;
  bool ended = false;
  auto get = [&]() -> int {
    return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : EOF;
  };
  auto peek = [&]() -> int {
    return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos]) : EOF;
  };
  while (auto line = readLine(get, peek, maxLine, ended)) lines.push_back(std::move(*line));
  return lines;
}

TextLineReader::TextLineReader(const std::string& path, std::size_t maxLine)
    : file_(std::fopen(path.c_str(), "rb")), maxLine_(maxLine) {}

TextLineReader::~TextLineReader() {
  if (file_) std::fclose(file_);
}

// The file is this reader's alone: its bytes are taken without a lock each.
int TextLineReader::get() { return getc_unlocked(file_); }

// Takes a byte and puts it back, so the next get sees it again; at EOF nothing is pushed back.
int TextLineReader::peek() {
  const int c = getc_unlocked(file_);
  if (c != EOF) std::ungetc(c, file_);
  return c;
}

std::optional<std::string> TextLineReader::next() {
  // A file that failed to open reads as empty.
  if (!file_) return std::nullopt;
  return readLine([this] { return get(); }, [this] { return peek(); }, maxLine_, ended_);
}

void AppendTextLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::string bytes;
  for (const auto& line : lines) AppendTextLine(bytes, line);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes the buffer, so a failed close also counts as a failed write.
  return std::fclose(file) == 0 && written;
}

}  // namespace ov
