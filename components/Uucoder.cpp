#include "components/Uucoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "components/NameSanitizer.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/safefiles/PendingFile.h"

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

// The file the coding writes, through a PendingFile in its folder: created
// exclusively, a link standing under its name never followed, and an
// existing file replaced only by the complete output. It is opened at the
// first bytes, so input without data neither creates nor replaces a file;
// the replace question, when there is one, is asked then.
class OutputFile {
 public:
  enum class State { Waiting, Writing, Declined, CannotCreate, CannotWrite };

  OutputFile(std::string path, const TUucode::ReplaceQuestion& question)
      : path_(std::move(path)), question_(question) {}

  bool ok() const { return state_ == State::Waiting || state_ == State::Writing; }
  bool wroteNothing() const { return state_ == State::Waiting; }

  void write(std::string_view bytes) {
    if (bytes.empty() || !ok()) return;
    if (state_ == State::Waiting && !open()) return;
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushSize) flush();
  }
  void writeLine(std::string_view line) {
    write(line);
    write("\r\n");
  }

  // Puts the complete file in place; false when it could not be written.
  bool commit() {
    if (state_ == State::Waiting && !open()) return false;
    flush();
    if (state_ != State::Writing) return false;
    if (pending_->commit() != WriteStatus::Ok) state_ = State::CannotWrite;
    return state_ == State::Writing;
  }

  // Says why the file was not written, unless the user chose so.
  bool reportFailure() const {
    if (state_ == State::CannotCreate) return reportIoError("creating", path_);
    if (state_ == State::CannotWrite) return reportIoError("writing", path_);
    return false;
  }

 private:
  static constexpr std::size_t kFlushSize = 64 * 1024;

  bool open() {
    const fs::path path(path_);
    const std::string name = path.filename().string();
    folder_ = OpenFolder(path.has_parent_path() ? path.parent_path().string() : ".");
    const ExistingKind existing =
        folder_.valid() && !name.empty() ? LookAt(folder_.get(), name).kind : ExistingKind::Folder;
    if (existing == ExistingKind::Folder) {
      state_ = State::CannotCreate;
      return false;
    }
    if (existing != ExistingKind::None && question_ && !question_(path_)) {
      state_ = State::Declined;
      return false;
    }
    pending_.emplace(folder_.get(), name);
    if (!pending_->open()) {
      state_ = State::CannotCreate;
      return false;
    }
    state_ = State::Writing;
    return true;
  }

  void flush() {
    if (state_ != State::Writing || buffer_.empty()) return;
    if (pending_->write(buffer_.data(), buffer_.size()) != WriteStatus::Ok)
      state_ = State::CannotWrite;
    buffer_.clear();
  }

  std::string path_;
  const TUucode::ReplaceQuestion& question_;
  State state_ = State::Waiting;
  FileDescriptor folder_;
  std::optional<PendingFile> pending_;
  std::string buffer_;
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

enum class DataEnd { Complete, Incomplete, NotFound };

// The data ends at the "end" line; without one, the data lines up to the
// input's end are the file, and no data line at all is no file.
DataEnd decodeUuLines(TextInput& in, OutputFile& out) {
  std::string line;
  while (out.ok() && in.next(line)) {
    if (line.size() <= 2) continue;
    if (trimBlanks(line) == "end") return DataEnd::Complete;
    if (uuValue(line[0]) == 0) continue;
    out.write(decodeUuLine(line));
  }
  return out.wroteNothing() ? DataEnd::NotFound : DataEnd::Complete;
}

// ---- base64 decoding -------------------------------------------------------

constexpr int kNotBase64 = -1;

int base64Value(char c) {
  const auto pos = kBase64Alphabet.find(c);
  return pos == std::string_view::npos ? kNotBase64 : static_cast<int>(pos);
}

// The digits of a block, taken four at a time whatever the lines they
// come on.
class Base64Groups {
 public:
  void add(unsigned value, std::string& bytes) {
    bits_ = (bits_ << 6) | value;
    if (++count_ < 4) return;
    bytes.push_back(static_cast<char>(bits_ >> 16));
    bytes.push_back(static_cast<char>(bits_ >> 8));
    bytes.push_back(static_cast<char>(bits_));
    bits_ = 0;
    count_ = 0;
  }
  // The bytes of a last group of two or three digits, padded or not. A
  // single digit left over holds no whole byte: false.
  bool finish(std::string& bytes) {
    if (count_ == 1) return false;
    if (count_ >= 2) bytes.push_back(static_cast<char>(bits_ >> (6 * count_ - 8)));
    if (count_ == 3) bytes.push_back(static_cast<char>(bits_ >> 2));
    bits_ = 0;
    count_ = 0;
    return true;
  }

 private:
  uint32_t bits_ = 0;
  int count_ = 0;
};

// A line of base64 digits, optionally ended by "=" padding.
struct DataLine {
  std::string_view digits;
  bool padded = false;
};

std::optional<DataLine> asDataLine(std::string_view text) {
  const auto paddingStart = std::min(text.find('='), text.size());
  if (text.find_first_not_of('=', paddingStart) != std::string_view::npos) return std::nullopt;
  const std::string_view digits = text.substr(0, paddingStart);
  for (char c : digits)
    if (base64Value(c) == kNotBase64) return std::nullopt;
  return DataLine{digits, paddingStart < text.size()};
}

bool isBoundary(std::string_view text) { return text.starts_with("--"); }

// After the block stopped at a line that is not data: true when a further
// line of the block's width comes before the next boundary, so the stop was
// a damaged line and not the block's end.
bool moreDataFollows(TextInput& in, std::size_t width) {
  std::string line;
  while (in.next(line)) {
    const std::string_view text = trimBlanks(line);
    if (isBoundary(text)) return false;
    if (text.size() == width && asDataLine(text)) return true;
  }
  return false;
}

// Lines of two characters or fewer before the data, blank lines and "===="
// lines are passed over; digits run on from line to line, so any wrap width
// decodes. The block ends at its padding, at a line that begins with "=", at
// a MIME boundary line ("--"), at a line that is not data, or at the end of
// the input; an unpadded last group is decoded as it stands. A block that
// ends at the input's end or a boundary before any data is an empty file;
// one that meets other text first holds no file. A block opened by a
// "begin-base64" line ends at its "====" line: after the data of a file
// whose size is a multiple of 3 (no padding), or at once for an empty file,
// a short line of text would otherwise be taken for digits.
DataEnd decodeBase64Lines(TextInput& in, OutputFile& out, bool endsAtTerminator) {
  Base64Groups groups;
  std::string bytes;
  std::size_t width = 0;  // of the block's first line; 0 before the data
  std::string line;
  while (out.ok() && in.next(line)) {
    const std::string_view text = trimBlanks(line);
    if (text.starts_with("====") && endsAtTerminator) break;
    if (text.starts_with("====") || text.empty()) continue;
    if (width == 0 && text.size() <= 2) continue;
    if (isBoundary(text)) break;
    if (text.front() == '=') {
      if (width == 0) return DataEnd::NotFound;
      break;
    }
    const std::optional<DataLine> data = asDataLine(text);
    if (!data) {
      if (width == 0) return DataEnd::NotFound;
      if (moreDataFollows(in, width)) return DataEnd::Incomplete;
      break;
    }
    if (width == 0) width = text.size();
    for (char c : data->digits) groups.add(static_cast<unsigned>(base64Value(c)), bytes);
    out.write(bytes);
    bytes.clear();
    if (data->padded) break;
  }
  if (!groups.finish(bytes)) return DataEnd::Incomplete;
  out.write(bytes);
  return DataEnd::Complete;
}

// The decoded file is put in place only when the data was read to its end;
// otherwise it is dropped and the user told why (nothing is said when the
// user declined to replace a file).
bool finishDecoding(const std::string& sourceName, TextInput& in, OutputFile& out, DataEnd end) {
  if (in.failed()) return reportIoError("reading", sourceName);
  if (!out.ok()) return out.reportFailure();
  if (end == DataEnd::Incomplete) {
    messageDlg(sourceName + ": The encoded data is incomplete; no file was written.",
               MsgKind::Information);
    return false;
  }
  if (end == DataEnd::NotFound) {
    messageDlg(sourceName + ": No encoded data found.", MsgKind::Information);
    return false;
  }
  return out.commit() || out.reportFailure();
}

}  // namespace

std::string Base64Bytes(std::string_view text) {
  Base64Groups groups;
  std::string bytes;
  for (char c : text)
    if (const int value = base64Value(c); value != kNotBase64)
      groups.add(static_cast<unsigned>(value), bytes);
  groups.finish(bytes);
  return bytes;
}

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
  OutputFile out(outputFileName_, replaceQuestion_);

  const bool base64 = encoding_ != 0;
  const std::string name = fs::path(inputFileName_).filename().string();
  out.writeLine((base64 ? "begin-base64 644 " : "begin 644 ") + name);
  std::array<char, kBytesPerLine> buffer;
  while (out.ok()) {
    const std::size_t count = in.read(buffer.data(), buffer.size());
    if (count == 0) break;
    out.writeLine(encodeLine(std::string_view(buffer.data(), count), base64));
  }
  if (!base64) {
    out.writeLine("`");
    out.writeLine("end");
  }
  if (in.failed()) return reportIoError("reading", inputFileName_);
  return out.commit() || out.reportFailure();
}

const std::string& TUucode::sourceName() const {
  return sourceName_.empty() ? inputFileName_ : sourceName_;
}

std::string TUucode::targetFolder() const {
  if (!outputDir_.empty()) return outputDir_;
  std::error_code ec;
  return fs::absolute(inputFileName_, ec).parent_path().string();
}

bool TUucode::Decode() {
  TextInput in;
  if (!in.open(inputFileName_)) return reportIoError("opening", sourceName());
  std::optional<BeginLine> begin;
  std::string line;
  while (!begin && in.next(line)) begin = parseBeginLine(line);
  if (in.failed()) return reportIoError("reading", sourceName());
  if (!begin) {
    messageDlg(sourceName() + ": No begin marker found.", MsgKind::Information);
    return false;
  }
  encoding_ = begin->base64 ? 1 : 0;

  std::string target = outputFileName_;
  if (target.empty()) {
    const std::optional<std::string> safeName = SafeFileName(begin->name);
    if (!safeName) {
      messageDlg(
          sourceName() + ": Invalid file name in begin marker: " + Cp437ToUtf8(begin->name),
          MsgKind::Information);
      return false;
    }
    target = (fs::path(targetFolder()) / *safeName).string();
    if (samePath(inputFileName_, target)) {
      messageDlg("Source filename can not be the same as destination.", MsgKind::Information);
      return false;
    }
    if (targetCheck_ && !targetCheck_(target)) return false;
    outputFileName_ = target;
  }

  OutputFile out(target, replaceQuestion_);
  const DataEnd end =
      begin->base64 ? decodeBase64Lines(in, out, true) : decodeUuLines(in, out);
  return finishDecoding(sourceName(), in, out, end);
}

bool TUucode::DecodeBase64File() {
  if (samePath(inputFileName_, outputFileName_)) {
    messageDlg("Source filename can not be the same as destination.", MsgKind::Information);
    return false;
  }
  TextInput in;
  if (!in.open(inputFileName_)) return reportIoError("opening", sourceName());
  OutputFile out(outputFileName_, replaceQuestion_);
  const DataEnd end = decodeBase64Lines(in, out, false);
  return finishDecoding(sourceName(), in, out, end);
}

}  // namespace ov
