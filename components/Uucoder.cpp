#include "components/Uucoder.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "components/NameSanitizer.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr std::size_t kBytesPerLine = 45;
constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// ---- files -------------------------------------------------------------

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool reportIoError(const char* operation, const std::string& path) {
  showError(std::string("File I/O error ") + operation + " " + path);
  return false;
}

// Reads a text file line by line: a line ends at CR (an LF after it is
// skipped) or at a bare LF, and Ctrl-Z ends the file. Lines are not cut, so
// a long unwrapped base64 line keeps all its data.
class TextInput {
 public:
  bool open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    return file_ != nullptr;
  }
  bool failed() const { return std::ferror(file_.get()) != 0; }

  bool next(std::string& line) {
    line.clear();
    if (ended_) return false;
    bool any = false;
    for (;;) {
      const int c = std::getc(file_.get());
      if (c == EOF || c == kCtrlZ) {
        ended_ = true;
        return any;
      }
      any = true;
      if (c == '\n') return true;
      if (c == '\r') {
        const int after = std::getc(file_.get());
        if (after != '\n' && after != EOF) std::ungetc(after, file_.get());
        return true;
      }
      line.push_back(static_cast<char>(c));
    }
  }

 private:
  FilePtr file_;
  bool ended_ = false;
};

class BinaryInput {
 public:
  bool open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    return file_ != nullptr;
  }
  bool failed() const { return std::ferror(file_.get()) != 0; }
  std::size_t read(char* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file_.get());
  }

 private:
  FilePtr file_;
};

// Created or emptied at open; every write is checked, and close reports
// whether everything reached the disk.
class OutputFile {
 public:
  bool create(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "wb"));
    return file_ != nullptr;
  }
  void write(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
      failed_ = true;
  }
  void writeLine(std::string_view line) {
    write(line);
    write("\r\n");
  }
  bool close() {
    const bool closed = std::fclose(file_.release()) == 0;
    return closed && !failed_;
  }

 private:
  FilePtr file_;
  bool failed_ = false;
};

bool samePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code ecA, ecB;
  const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a, ecA), ecA);
  const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b, ecB), ecB);
  return !ecA && !ecB && canonicalA == canonicalB;
}

std::string_view trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// ---- encoding ------------------------------------------------------------

char uuDigit(unsigned value) { return value == 0 ? '`' : static_cast<char>(32 + value); }
char base64Digit(unsigned value) { return kBase64Alphabet[value]; }

// Encodes up to 45 bytes, three bytes to four digits; a final group of one
// or two bytes gives two or three digits, then base64 pads it with "=".
std::string encodeLine(std::string_view bytes, bool base64) {
  auto digit = base64 ? base64Digit : uuDigit;
  std::string line;
  if (!base64) line.push_back(uuDigit(static_cast<unsigned>(bytes.size())));
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned b1 = static_cast<unsigned char>(bytes[i]);
    const unsigned b2 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b3 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    line.push_back(digit(b1 >> 2));
    line.push_back(digit(((b1 << 4) | (b2 >> 4)) & 63));
    if (left > 1) line.push_back(digit(((b2 << 2) | (b3 >> 6)) & 63));
    if (left > 2) line.push_back(digit(b3 & 63));
    if (base64 && left < 3) line.append(3 - left, '=');
  }
  return line;
}

// ---- the begin line ------------------------------------------------------

struct BeginLine {
  bool base64 = false;
  std::string name;
};

// "begin <octal mode> <name>" or "begin-base64 <octal mode> <name>" at the
// start of a line; a line that merely holds the word is text.
std::optional<BeginLine> parseBeginLine(std::string_view line) {
  BeginLine begin;
  if (line.starts_with("begin-base64 ")) {
    begin.base64 = true;
    line.remove_prefix(13);
  } else if (line.starts_with("begin ")) {
    line.remove_prefix(6);
  } else {
    return std::nullopt;
  }
  const auto modeEnd = line.find_first_not_of("01234567");
  if (modeEnd == 0 || modeEnd == std::string_view::npos || line[modeEnd] != ' ')
    return std::nullopt;
  std::string_view name = line.substr(modeEnd + 1);
  begin.name = std::string(name.substr(0, name.find_last_not_of(" \t") + 1));
  return begin;
}

// ---- uuencode decoding -----------------------------------------------------

unsigned uuValue(char c) { return (static_cast<unsigned char>(c) - 32u) & 63u; }

// Digits missing at a line's end (trailing blanks stripped in transit) count
// as 0, the value of the blank they stood for.
unsigned uuValueAt(std::string_view line, std::size_t pos) {
  return pos < line.size() ? uuValue(line[pos]) : 0;
}

std::string decodeUuLine(std::string_view line) {
  std::string bytes;
  int count = static_cast<int>(uuValue(line[0]));
  for (std::size_t pos = 1; count > 0; pos += 4, count -= 3) {
    const unsigned c1 = uuValueAt(line, pos), c2 = uuValueAt(line, pos + 1);
    const unsigned c3 = uuValueAt(line, pos + 2), c4 = uuValueAt(line, pos + 3);
    bytes.push_back(static_cast<char>((c1 << 2) | (c2 >> 4)));
    if (count >= 2) bytes.push_back(static_cast<char>((c2 << 4) | (c3 >> 2)));
    if (count >= 3) bytes.push_back(static_cast<char>((c3 << 6) | c4));
  }
  return bytes;
}

void decodeUuLines(TextInput& in, OutputFile& out) {
  std::string line;
  while (in.next(line)) {
    if (line.size() <= 2) continue;
    if (trimBlanks(line) == "end") return;
    if (uuValue(line[0]) == 0) continue;
    out.write(decodeUuLine(line));
  }
}

// ---- base64 decoding -------------------------------------------------------

constexpr int kNotBase64 = -1;

int base64Value(char c) {
  const auto pos = kBase64Alphabet.find(c);
  return pos == std::string_view::npos ? kNotBase64 : static_cast<int>(pos);
}

// Base64 digits in groups of four, "=" only as the last one or two
// characters. Anything else (a MIME boundary, text after the block) is not
// data.
bool isBase64DataLine(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  const auto dataEnd = text.find_last_not_of('=') + 1;
  if (text.size() - dataEnd > 2) return false;
  for (std::size_t i = 0; i < dataEnd; ++i)
    if (base64Value(text[i]) == kNotBase64) return false;
  return true;
}

std::string decodeBase64Line(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const unsigned d1 = base64Value(text[i]), d2 = base64Value(text[i + 1]);
    bytes.push_back(static_cast<char>((d1 << 2) | (d2 >> 4)));
    if (text[i + 2] == '=') break;
    const unsigned d3 = base64Value(text[i + 2]);
    bytes.push_back(static_cast<char>((d2 << 4) | (d3 >> 2)));
    if (text[i + 3] == '=') break;
    bytes.push_back(static_cast<char>((d3 << 6) | base64Value(text[i + 3])));
  }
  return bytes;
}

// Blank or very short lines and "====" lines before the data are passed
// over; once data has come, the block ends at the first line that is not
// data, or after a padded line.
void decodeBase64Lines(TextInput& in, OutputFile& out) {
  std::string line;
  bool inData = false;
  while (in.next(line)) {
    const std::string_view text = trimBlanks(line);
    if (!inData && (text.size() <= 2 || text.starts_with("===="))) continue;
    if (!isBase64DataLine(text)) return;
    inData = true;
    out.write(decodeBase64Line(text));
    if (text.back() == '=') return;
  }
}

}  // namespace

bool TUucode::Execute() {
  BusyCursor busy;
  std::error_code ec;
  if (!fs::is_regular_file(inputFileName_, ec)) {
    messageDlg("Source filename " + inputFileName_ + " doesn't exist.", MsgKind::Information);
    return false;
  }
  if (samePath(inputFileName_, outputFileName_)) {
    messageDlg("Source filename can not be the same as destination.", MsgKind::Information);
    return false;
  }
  return codeType_ ? Decode() : Encode();
}

bool TUucode::Encode() {
  BinaryInput in;
  if (!in.open(inputFileName_)) return reportIoError("opening", inputFileName_);
  OutputFile out;
  if (!out.create(outputFileName_)) return reportIoError("creating", outputFileName_);

  const bool base64 = encoding_ != 0;
  const std::string name = fs::path(inputFileName_).filename().string();
  out.writeLine((base64 ? "begin-base64 644 " : "begin 644 ") + name);
  std::array<char, kBytesPerLine> buffer;
  while (const std::size_t count = in.read(buffer.data(), buffer.size()))
    out.writeLine(encodeLine(std::string_view(buffer.data(), count), base64));
  if (!base64) {
    out.writeLine("`");
    out.writeLine("end");
  }
  if (in.failed()) {
    out.close();
    return reportIoError("reading", inputFileName_);
  }
  if (!out.close()) return reportIoError("writing", outputFileName_);
  return true;
}

std::string TUucode::targetFolder() const {
  if (!outputDir_.empty()) return outputDir_;
  std::error_code ec;
  return fs::absolute(inputFileName_, ec).parent_path().string();
}

bool TUucode::Decode() {
  TextInput in;
  if (!in.open(inputFileName_)) return reportIoError("opening", inputFileName_);
  std::optional<BeginLine> begin;
  std::string line;
  while (!begin && in.next(line)) begin = parseBeginLine(line);
  if (in.failed()) return reportIoError("reading", inputFileName_);
  if (!begin) {
    messageDlg(inputFileName_ + ": No begin marker found.", MsgKind::Information);
    return false;
  }
  encoding_ = begin->base64 ? 1 : 0;

  std::string target = outputFileName_;
  if (target.empty()) {
    const std::optional<std::string> safeName = SafeFileName(begin->name);
    if (!safeName) {
      messageDlg(
          inputFileName_ + ": Invalid file name in begin marker: " + Cp437ToUtf8(begin->name),
          MsgKind::Information);
      return false;
    }
    target = (fs::path(targetFolder()) / *safeName).string();
    if (samePath(inputFileName_, target)) {
      messageDlg("Source filename can not be the same as destination.", MsgKind::Information);
      return false;
    }
    outputFileName_ = target;
  }

  OutputFile out;
  if (!out.create(target)) return reportIoError("creating", target);
  if (begin->base64)
    decodeBase64Lines(in, out);
  else
    decodeUuLines(in, out);
  if (in.failed()) {
    out.close();
    return reportIoError("reading", inputFileName_);
  }
  if (!out.close()) return reportIoError("writing", target);
  return true;
}

bool TUucode::DecodeBase64File() {
  if (samePath(inputFileName_, outputFileName_)) {
    messageDlg("Source filename can not be the same as destination.", MsgKind::Information);
    return false;
  }
  TextInput in;
  if (!in.open(inputFileName_)) return reportIoError("opening", inputFileName_);
  OutputFile out;
  if (!out.create(outputFileName_)) return reportIoError("creating", outputFileName_);
  decodeBase64Lines(in, out);
  if (in.failed()) {
    out.close();
    return reportIoError("reading", inputFileName_);
  }
  if (!out.close()) return reportIoError("writing", outputFileName_);
  return true;
}

}  // namespace ov
