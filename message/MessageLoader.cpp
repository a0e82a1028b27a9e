#include "message/MessageLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "packet/ConferenceIndexStore.h"
#include "packet/FileNames.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"

namespace ov {
namespace {

constexpr std::size_t kBannerSize = 300;
constexpr char kKludgeMark = '\x01';
constexpr char kCr = '\r';
constexpr char kLf = '\n';

const std::string kBannerRule = std::string(11, ' ') + std::string(41, '*');

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string TrimBlanks(std::string_view text) { return TrimCh(text, ' '); }

// Control information of a message network, not text for the reader: it
// starts with 0x01 or has "@" as its second character.
bool IsControlLine(std::string_view line) {
  return (!line.empty() && line[0] == kKludgeMark) || (line.size() > 1 && line[1] == '@');
}

bool IsLineEnd(char c) { return c == kCr || c == kLf || static_cast<uint8_t>(c) == kQwkLineEnd; }

// The text after a body's last 0xE3. The blank or NUL filling of the last
// block after a line end is no text, whatever ends the lines (boards that
// send Unix or UTF-8 text end them with LF or CR LF); a last line without
// a line end is kept whole.
std::string_view WithoutPadding(std::string_view rest) {
  std::size_t end = rest.size();
  while (end > 0 && (rest[end - 1] == ' ' || rest[end - 1] == '\0')) --end;
  if (end == 0 || IsLineEnd(rest[end - 1])) return rest.substr(0, end);
  return rest;
}

// Splits at CR, LF and CR LF; a final line end does not start another line.
std::vector<std::string> SplitDisplayLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != kCr && bytes[i] != kLf) continue;
    lines.emplace_back(bytes.substr(start, i - start));
    if (bytes[i] == kCr && i + 1 < bytes.size() && bytes[i + 1] == kLf) ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

// The text after the label when it stands at character position 1 to 3.
bool TakeLabelledLine(const std::string& line, std::string_view label, std::size_t skip,
                      std::string& value) {
  const std::size_t at = line.find(label);
  if (at == std::string::npos || at > 2) return false;
  value = at + skip <= line.size() ? ShortString(std::string_view(line).substr(at + skip)) : "";
  return true;
}

}  // namespace

std::string KilledBanner() {
  const std::string crlf = "\r\n";
  const std::string indent(11, ' ');
  std::string text = kBannerRule + crlf + crlf + indent + "WARNING! " + crlf + indent +
                     "This message has been deleted." + crlf + crlf + indent +
                     "Deleting a second time undeletes message." + crlf + crlf + kBannerRule +
                     crlf;
  std::string banner(kBannerSize, ' ');
  banner.replace(0, text.size(), text);
  banner.replace(kBannerSize - 2, 2, crlf);
  return banner;
}

void ParseOriginalLine(std::string_view line, std::string& forwardAuthor) {
  const std::string upper = AsciiUpper(line);
  if (upper.find("* ORIGINAL") == std::string::npos) return;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  if (upper.find("FROM") != std::string::npos || upper.find("BY") != std::string::npos)
    forwardAuthor = TrimBlanks(line.substr(colon + 1));
}

MessageText BodyLines(std::string_view body, bool killed) {
  MessageText text;
  std::string display = killed ? KilledBanner() : std::string();
  display.reserve(display.size() + body.size());
  int examined = 0;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (static_cast<uint8_t>(body[i]) != kQwkLineEnd) continue;
    std::string_view line = body.substr(lineStart, i - lineStart);
    if (IsControlLine(line)) {
      if (line[0] == kKludgeMark) line.remove_prefix(1);
    } else if (examined < kOriginalLineScan) {
      ParseOriginalLine(line.substr(0, kShortStringMax), text.forwardAuthor);
      ++examined;
    }
    display.append(line);
    display += kCr;
    lineStart = i + 1;
  }
  display.append(WithoutPadding(body.substr(lineStart)));
  text.lines = SplitDisplayLines(display);
  return text;
}

QwkeBodyFields ApplyQwkeHeaderLines(std::vector<std::string>& lines, bool deleteLines) {
  QwkeBodyFields fields;
  struct Label {
    std::string_view text;
    std::size_t skip;
    std::string* value;  // nullptr: the line is only removed
  };
  const std::array<Label, 4> labels = {{{"To:", 4, &fields.to},
                                        {"From:", 6, &fields.from},
                                        {"Subject:", 9, &fields.subject},
                                        {"Date:", 0, nullptr}}};
  // Only the leading header lines count: the scan ends at the first line
  // that is none of them, so that a "From:" further down (a forwarded
  // mail) stays text. A deleted line's successor moves up and is looked at
  // for every kind in turn.
  std::size_t i = 0;
  for (int looked = 0; looked < kQwkeHeaderLineScan && i < lines.size(); ++looked) {
    bool matched = false;
    for (const Label& label : labels) {
      std::string ignored;
      if (TakeLabelledLine(lines[i], label.text, label.skip, label.value ? *label.value : ignored)) {
        matched = true;
        break;
      }
    }
    if (!matched) break;
    if (deleteLines)
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  return fields;
}

bool IsRepliesLine(std::string_view conferenceLine) {
  return RemoveBlanks(FirstWord(conferenceLine)) == "Replies";
}

const std::string& CurrentMailLine(const PacketState& state) {
  static const std::string none;
  const int32_t conference = state.Position.CurrentConference;
  if (conference < 1 || conference > static_cast<int32_t>(state.Packet.MailConferences.size()))
    return none;
  return state.Packet.MailConferences[static_cast<std::size_t>(conference - 1)];
}

bool ConferenceIndexCache::stampOf(const std::string& path, Stamp& stamp) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp = {static_cast<uintmax_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  return true;
}

const IndexFile* ConferenceIndexCache::indexFor(const std::string& workDir,
                                                std::string_view conferenceLine) {
  const std::string conference = FirstWord(conferenceLine);
  if ((held_ = conferenceIndexes().find(conference))) return held_.get();
  Stamp stamp;
  if (loaded_ && workDir == workDir_ && conference == conference_ && stampOf(path_, stamp) &&
      stamp == stamp_)
    return &index_;

  forget();
  const std::string name = conference + ".ndx";
  std::string path = FindFileNoCase(workDir, name);
  if (path.empty()) path = (std::filesystem::path(workDir) / name).string();
  ++loadCount_;
  if (!ReadIndexFile(path, index_)) return nullptr;
  // Without a stamp the file is read again next time rather than trusted.
  if (stampOf(path, stamp)) {
    workDir_ = workDir;
    conference_ = conference;
    path_ = path;
    stamp_ = stamp;
    loaded_ = true;
  }
  return &index_;
}

void ConferenceIndexCache::forget() {
  held_.reset();
  loaded_ = false;
  index_ = IndexFile();
  path_.clear();
}

MessagePosition MessageLoader::locate(const std::string& workDir, std::string_view conferenceLine,
                                      int32_t messageNumber) {
  MessagePosition where;
  if (conferenceLine.empty()) return where;
  const IndexFile* index = indexes_.indexFor(workDir, conferenceLine);
  if (!index) return where;
  where.count = index->count();
  where.recordFound = messageNumber >= 1 && messageNumber <= where.count;
  if (where.recordFound) where.block = index->block(messageNumber);
  return where;
}

LoadedMessage MessageLoader::load(const BlockFile& messages, int32_t block, bool qwke,
                                  std::size_t bodyLimit, bool killedBanner) {
  LoadedMessage message;
  int32_t wholeBlocks = 0;
  QwkHeader header;
  if (ReadHeaderAt(messages, block, header, wholeBlocks) != HeaderRead::Ok) return message;

  const uint64_t bodyOffset = static_cast<uint64_t>(block) * kBlockSize;
  const uint64_t stated =
      static_cast<uint64_t>(std::max(HeaderBlockCount(header) - 1, 0)) * kBlockSize;
  const uint64_t inFile = messages.size() > bodyOffset ? messages.size() - bodyOffset : 0;
  const uint64_t bodyLength = std::min(stated, inFile);
  std::string body(static_cast<std::size_t>(std::min<uint64_t>(bodyLength, bodyLimit)), ' ');
  if (!body.empty() && !messages.readAt(bodyOffset, body.data(), body.size())) return message;

  message.result = MessageLoad::Ok;
  message.header = header;
  message.killed = IsKilled(header);
  message.truncated = bodyLength > bodyLimit;
  message.text = BodyLines(body, message.killed && killedBanner);
  if (qwke) message.qwkeFields = ApplyQwkeHeaderLines(message.text.lines, true);
  return message;
}

void KeepInPosition(const LoadedMessage& message, PositionRecord& position) {
  position.HeaderBuffer = message.header;
  position.BodyTo = message.qwkeFields.to;
  position.BodyFrom = message.qwkeFields.from;
  position.BodySubject = message.qwkeFields.subject;
  position.ForwardAuthor = message.text.forwardAuthor;
}

bool WriteReadMark(BlockFile& messages, int64_t block) {
  // A reply goes to the board as it was written: reading marks nothing in it.
  if (block < 2 || block > BlockCount(messages) || IsReplyBlock(block)) return false;
  const char mark = static_cast<char>(kReadMark);
  return messages.writeAt(static_cast<uint64_t>(block - 1) * kBlockSize + kReadMarkOffset, &mark, 1);
}

}  // namespace ov
