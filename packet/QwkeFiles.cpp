#include "packet/QwkeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "components/NameSanitizer.h"
#include "packet/DecimalText.h"
#include "packet/DoorId.h"
#include "packet/FileNames.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kToReaderMissing = "QWKE packet required file not found - TOREADER.EXT";
constexpr const char* kToReaderUnreadable = "Could not read file - TOREADER.EXT";
constexpr const char* kToReaderRequiredUnreadable = "Could not read required file - TOREADER.EXT";
constexpr const char* kToDoorUnreadable = "Could not read required file - TODOOR.EXT";
constexpr std::size_t kMaxRefusedNamesShown = 5;

// Letters are case-sensitive: 'p' is Personal and 'P' is Private. A letter not in the table adds
// no bit.
constexpr std::array<std::pair<char, uint32_t>, 21> kAreaLetters{{
    {'a', AreaFlag::All},         {'p', AreaFlag::Personal},      {'g', AreaFlag::PersonalAndAll},
    {'w', AreaFlag::IncludeOwn},  {'k', AreaFlag::KeywordSearch}, {'f', AreaFlag::FilterSearch},
    {'F', AreaFlag::ForcedRead},  {'B', AreaFlag::NoReplies},     {'P', AreaFlag::Private},
    {'O', AreaFlag::Public},      {'X', AreaFlag::General},       {'R', AreaFlag::ReadOnly},
    {'Z', AreaFlag::NoRepliesZ},  {'L', AreaFlag::Local},         {'N', AreaFlag::NetMail},
    {'E', AreaFlag::EchoMail},    {'I', AreaFlag::Internet},      {'U', AreaFlag::Newsgroup},
    {'H', AreaFlag::HandlesOnly}, {'A', AreaFlag::AliasAllowed},  {'&', AreaFlag::AttachedFiles},
}};

void PlainMessage(const std::string& text) { messageDlg(text, MsgKind::Information); }

bool StartsWith(std::string_view line, std::string_view prefix) { return line.starts_with(prefix); }

// The word must lie wholly within the first width characters, so leading blanks can push it out:
// with width 5, "  FILE x" gives "  FIL" and does not match.
bool WithinFirst(std::string_view line, std::size_t width, std::string_view word) {
  return line.substr(0, width).find(word) != std::string_view::npos;
}

// Erases the keyword and the one character after it, whatever that is, so "KEYWORD foo" becomes
// "foo"; the min keeps a line that is exactly the keyword from erasing past its end.
bool TakePrefix(std::string& line, std::string_view keyword) {
  if (!StartsWith(line, keyword)) return false;
  line.erase(0, std::min(line.size(), keyword.size() + 1));
  return true;
}

// Every value but Filter and Twit, DoorList::Keyword included, writes "KEYWORD".
std::string_view DoorListKeyword(DoorList list) {
  switch (list) {
    case DoorList::Filter:
      return "FILTER";
    case DoorList::Twit:
      return "TWIT";
    default:
      return "KEYWORD";
  }
}

// The flag map needs only the "AREA" prefix and ORs the letters, so two lines for one area merge
// their flags; the ordered area list takes a line only when its first field equals "AREA".
void ParseAreaLine(const std::string& line, ToReaderCache& parsed) {
  if (StartsWith(line, "AREA"))
    parsed.areaFlags[AreaNumber(line)] |= AreaFlagsOf(AreaLetters(line));
  if (FieldWord(line, 0) == "AREA") parsed.areas.emplace_back(AreaNumber(line), AreaLetters(line));
}

// The line is taken by value because the Is*Line tests strip the keyword; the lists hold the text
// after it. The first matching keyword wins.
void ParseListLine(std::string line, ToReaderCache& parsed) {
  if (IsKeywordLine(line))
    parsed.keywords.push_back(line);
  else if (IsFilterLine(line))
    parsed.filters.push_back(line);
  else if (IsTwitLine(line))
    parsed.twits.push_back(line);
}

// One line can land in several lists: "ATTACH" or "FILE" within 7 characters feeds
// attachAndFileLines, while fileLines needs "FILE" within 5.
void ParseFileLine(const std::string& line, ToReaderCache& parsed) {
  if (WithinFirst(line, 5, "FILE")) parsed.fileLines.push_back(line);
  const bool attach = WithinFirst(line, 7, "ATTACH");
  if (attach) parsed.attachLines.push_back(line);
  if (attach || WithinFirst(line, 7, "FILE")) parsed.attachAndFileLines.push_back(line);
}

// Size and modification time to the nanosecond, enough to tell whether toreader.ext changed
// without reading it.
struct FileStamp {
  uintmax_t size = 0;
  std::time_t modified = 0;
  long modifiedNanoseconds = 0;
};

bool StampOf(const std::string& path, FileStamp& stamp) {
  struct stat info {};
  // A directory or other non-regular file counts as unreadable, not missing.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp = {static_cast<uintmax_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  return true;
}

// The existing file in any letter case, else the name kToDoorFileName in the work directory for a
// new file.
std::string ToDoorPath() {
  const std::string& workDir = packetState().Settings.WorkDir;
  const std::string found = FindFileNoCase(workDir, kToDoorFileName);
  return found.empty() ? (fs::path(workDir) / kToDoorFileName).string() : found;
}

// The todoor.ext lines; none when it is missing, a message when it exists
// but cannot be read.
std::vector<std::string> ToDoorLines() {
  const std::string path = FindFileNoCase(packetState().Settings.WorkDir, kToDoorFileName);
  if (path.empty()) return {};
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    PlainMessage(kToDoorUnreadable);
    return {};
  }
  return SplitTextLines(*bytes);
}

// toreader.ext with the message of the area and keyword readers.
std::shared_ptr<const ToReaderCache> RequiredToReader() {
  std::shared_ptr<const ToReaderCache> toReader;
  switch (LoadToReaderExt(toReader)) {
    case ToReaderStatus::Missing:
      PlainMessage(kToReaderMissing);
      break;
    case ToReaderStatus::Unreadable:
      PlainMessage(kToReaderUnreadable);
      break;
    case ToReaderStatus::Loaded:
      break;
  }
  return toReader;
}

// toreader.ext for the file and attachment readers: silent when missing.
std::shared_ptr<const ToReaderCache> OptionalToReader() {
  std::shared_ptr<const ToReaderCache> toReader;
  if (LoadToReaderExt(toReader) == ToReaderStatus::Unreadable)
    PlainMessage(kToReaderRequiredUnreadable);
  return toReader;
}

void LoadList(std::vector<std::string>& list, std::vector<std::string> ToReaderCache::*fromFile,
              bool (*isListLine)(std::string&)) {
  list.clear();
  const auto toReader = RequiredToReader();
  if (!toReader) return;
  list = (*toReader).*fromFile;
  for (std::string line : ToDoorLines()) {
    if (!isListLine(line)) continue;
    if (StartsWith(line, "-"))
      std::erase(list, line.substr(1));  // a removal cancels the value up to its line
    else
      list.push_back(line);
  }
}

void LoadFromToReader(std::vector<std::string>& list,
                      const std::vector<std::string> ToReaderCache::*lines) {
  list.clear();
  if (const auto toReader = OptionalToReader()) list = (*toReader).*lines;
}

// Shows at most kMaxRefusedNamesShown names, converted from code page 437, with " ..." when more
// were refused.
std::string RefusedNamesText(const std::vector<std::string>& refused) {
  std::string text = "File names refused in TOREADER.EXT:";
  for (std::size_t i = 0; i < refused.size() && i < kMaxRefusedNamesShown; ++i) {
    text += ' ';
    text += Cp437ToUtf8(refused[i]);
  }
  if (refused.size() > kMaxRefusedNamesShown) text += " ...";
  return text;
}

}  // namespace

// Linear search of the 21 letters; 0 for an unknown letter.
uint32_t AreaFlagBit(char letter) {
  for (const auto& [flagLetter, bit] : kAreaLetters)
    if (flagLetter == letter) return bit;
  return 0;
}

uint32_t AreaFlagsOf(std::string_view letters) {
  uint32_t flags = 0;
  for (char letter : letters) flags |= AreaFlagBit(letter);
  return flags;
}

std::string FieldWord(std::string_view line, int n) { return Pad3(WordAfter(line, n)); }

// A line that does not start with "AREA" is returned whole.
std::string AreaNumber(std::string_view line) {
  return StartsWith(line, "AREA") ? FieldWord(line, 1) : std::string(line);
}

std::string AreaLetters(std::string_view line) {
  return StartsWith(line, "AREA") ? FieldWord(line, 2) : std::string(line);
}

bool IsRequestLine(std::string& line) { return TakePrefix(line, "REQUEST"); }
bool IsKeywordLine(std::string& line) { return TakePrefix(line, "KEYWORD"); }
bool IsFilterLine(std::string& line) { return TakePrefix(line, "FILTER"); }
bool IsTwitLine(std::string& line) { return TakePrefix(line, "TWIT"); }

// Every line goes through all three parsers, since the lists are not exclusive.
ToReaderCache ParseToReaderExt(const std::vector<std::string>& lines) {
  ToReaderCache parsed;
  for (const std::string& line : lines) {
    ParseAreaLine(line, parsed);
    ParseListLine(line, parsed);
    ParseFileLine(line, parsed);
  }
  return parsed;
}

// toReader is reset first, so a failing load hands back null, but an earlier cache in the packet
// state is left in place. On a stamp match the cache is shared without reading the file; otherwise
// the file is parsed again and replaces the cache.
ToReaderStatus LoadToReaderExt(std::shared_ptr<const ToReaderCache>& toReader) {
  PacketState& state = packetState();
  toReader.reset();
  const std::string path = FindFileNoCase(state.Settings.WorkDir, kToReaderFileName);
  FileStamp stamp;
  if (path.empty() || !StampOf(path, stamp))
    return path.empty() ? ToReaderStatus::Missing : ToReaderStatus::Unreadable;
  const auto& cached = state.Packet.ToReader;
  if (cached && cached->path == path && cached->size == stamp.size &&
      cached->modified == stamp.modified &&
      cached->modifiedNanoseconds == stamp.modifiedNanoseconds) {
    toReader = cached;
    return ToReaderStatus::Loaded;
  }
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return ToReaderStatus::Unreadable;
  auto parsed = std::make_shared<ToReaderCache>(ParseToReaderExt(SplitTextLines(*bytes)));
  parsed->path = path;
  parsed->size = stamp.size;
  parsed->modified = stamp.modified;
  parsed->modifiedNanoseconds = stamp.modifiedNanoseconds;
  state.Packet.ToReader = parsed;
  toReader = std::move(parsed);
  return ToReaderStatus::Loaded;
}

void ForgetToReaderExt() { packetState().Packet.ToReader.reset(); }

// False outside QWKE mode or without toreader.ext. Flags are ORed into the caller's value, which
// stays unchanged for an area not listed; number must match the key AreaNumber built.
bool GetAreaFlags(const std::string& number, uint32_t& flags) {
  if (!packetState().Packet.QwkeMode) return false;
  const auto toReader = RequiredToReader();
  if (!toReader) return false;
  if (const auto found = toReader->areaFlags.find(number); found != toReader->areaFlags.end())
    flags |= found->second;
  return true;
}

// The last area in file order whose letters contain the letter wins, and its number is cut to
// maxLength.
bool FindAreaWithFlag(std::string& number, std::size_t maxLength, char letter) {
  const auto toReader = RequiredToReader();
  if (!toReader) return false;
  const std::string* last = nullptr;
  for (const auto& [areaNumber, letters] : toReader->areas)
    if (letters.find(letter) != std::string::npos) last = &areaNumber;
  if (!last) return false;
  number = last->substr(0, maxLength);
  return true;
}

bool AppendToDoorExt(std::string_view line) {
  // Only the text before the first CR or LF is written, so each call adds exactly one command
  // ended by CRLF.
  std::string bytes(line.substr(0, line.find_first_of("\r\n")));
  bytes += "\r\n";
  const std::string path = ToDoorPath();
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  struct stat info {};
  // The size before writing is kept so that a partial write can be cut back to it.
  bool written = fd >= 0 && ::fstat(fd, &info) == 0;
  std::size_t done = 0;
  while (written && done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a write of zero bytes counts as a failure so the loop
    // cannot spin.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0)
      written = false;
    else
      done += static_cast<std::size_t>(put);
  }
  // A half line would turn the next command into garbage: take it back.
  if (!written && fd >= 0 && done > 0 && ::ftruncate(fd, info.st_size) != 0) written = false;
  // A failed close also fails the append, because the data may not have reached the file.
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) showError("Could not write file - TODOOR.EXT");
  return written;
}

std::string AreaAddLine(std::string_view number, std::string_view letters) {
  return "AREA " + Pad3(number) + " " + std::string(letters);
}

std::string AreaDropLine(std::string_view number) { return "AREA " + Pad3(number) + " D"; }

std::string DoorListAddLine(DoorList list, std::string_view text) {
  return std::string(DoorListKeyword(list)) + " " + std::string(text);
}

// The "-" lets LoadList tell a removal from an addition.
std::string DoorListRemoveLine(DoorList list, std::string_view text) {
  return std::string(DoorListKeyword(list)) + " -" + std::string(text);
}

std::string RequestLine(std::string_view fileName) { return "REQUEST " + std::string(fileName); }

void LoadKeywords(std::vector<std::string>& list) {
  LoadList(list, &ToReaderCache::keywords, IsKeywordLine);
}
void LoadFilters(std::vector<std::string>& list) {
  LoadList(list, &ToReaderCache::filters, IsFilterLine);
}
void LoadTwits(std::vector<std::string>& list) {
  LoadList(list, &ToReaderCache::twits, IsTwitLine);
}

void LoadRequests(std::vector<std::string>& list) {
  list.clear();
  for (std::string line : ToDoorLines())
    if (IsRequestLine(line)) list.push_back(line);
}

// Drops the first five characters, the "FILE " of a line at its start; a line of five characters
// or fewer gives an empty entry.
void LoadDownloads(std::vector<std::string>& list) {
  list.clear();
  if (const auto toReader = OptionalToReader())
    for (const std::string& line : toReader->fileLines)
      list.push_back(line.size() > 5 ? line.substr(5) : "");
}

void LoadAttachAndFileLines(std::vector<std::string>& list) {
  LoadFromToReader(list, &ToReaderCache::attachAndFileLines);
}

void LoadAttachLines(std::vector<std::string>& list) {
  LoadFromToReader(list, &ToReaderCache::attachLines);
}

// All slots are reset first. Lines beyond kMaxAttachedFiles or kMaxDownloads are dropped without
// being listed as refused. An attach line gives a name in field 1 and two numbers in fields 2 and
// 3, each 0 when it does not parse.
std::vector<std::string> FillAttachedFiles(const ToReaderCache& toReader,
                                           OpenPacketRecord& packet) {
  std::vector<std::string> refused;
  packet.AttachedFiles.fill(AttachedFileSlot{});
  packet.AttachedFileCount = 0;
  for (const std::string& line : toReader.attachLines) {
    if (packet.AttachedFileCount == kMaxAttachedFiles) break;
    const std::string name = WordAfter(line, 1);
    if (!SafeFileName(name)) {
      refused.push_back(name);
      continue;
    }
    packet.AttachedFiles[static_cast<std::size_t>(packet.AttachedFileCount++)] = {
        name, ParseUnsigned(WordAfter(line, 2)).value_or(0),
        ParseUnsigned(WordAfter(line, 3)).value_or(0)};
  }
  packet.Downloads = DownloadList{};
  for (const std::string& line : toReader.fileLines) {
    if (packet.Downloads.Count == kMaxDownloads) break;
    const std::string name = WordAfter(line, 1);
    if (!SafeFileName(name)) {
      refused.push_back(name);
      continue;
    }
    packet.Downloads.Names[static_cast<std::size_t>(packet.Downloads.Count++)] = name;
  }
  return refused;
}

// False only when toreader.ext cannot be used; refused names are reported, yet the load still
// returns true.
bool LoadAttachedFiles() {
  const auto toReader = OptionalToReader();
  if (!toReader) return false;
  const auto refused = FillAttachedFiles(*toReader, packetState().Packet);
  if (!refused.empty()) showError(RefusedNamesText(refused));
  return true;
}

}  // namespace ov
