#include "packet/ListCaches.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "packet/ConferenceIndexStore.h"
#include "packet/ControlDat.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/PacketArchive.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/SequentialHeaders.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Copies a header field up to its first NUL byte, trailing blanks kept;
// answers the end of the copy.
char* CopyFieldUpToNul(char* out, const QwkHeader& header, HeaderField field) {
  const char* start = reinterpret_cast<const char*>(header.data()) + field.offset;
  const void* nul = std::memchr(start, 0, field.width);
  return std::copy_n(start, nul ? static_cast<const char*>(nul) - start : field.width, out);
}

void ReportUnwritable(const std::string& path) { showError("Could not write file " + path); }

// Writes Number, TAB, From, TAB, To, TAB, Subject (at most kFullLineLength
// bytes) and answers the end: a cache is built for every message of a
// conference, so the usual header without a NUL byte is copied in four
// pieces of fixed width.
char* WriteListFields(char* out, const QwkHeader& header) {
  const auto* bytes = reinterpret_cast<const char*>(header.data());
  const std::size_t first = QwkField::Number.offset;
  const std::size_t end = QwkField::Subject.offset + QwkField::Subject.width;
  const bool hasNul = std::memchr(bytes + first, 0, end - first) != nullptr;
  for (const HeaderField field : {QwkField::Number, QwkField::From, QwkField::To}) {
    out = hasNul ? CopyFieldUpToNul(out, header, field)
                 : std::copy_n(bytes + field.offset, field.width, out);
    *out++ = '\t';
  }
  return hasNul ? CopyFieldUpToNul(out, header, QwkField::Subject)
                : std::copy_n(bytes + QwkField::Subject.offset, QwkField::Subject.width, out);
}

// Cache lines waiting in memory, at most, before they go to the file.
constexpr std::size_t kPartBytes = std::size_t{1} << 20;

// A cache file written a part at a time. A failed write is reported with
// the file's name, and what was written of the file is removed.
class CacheFileWriter {
 public:
  explicit CacheFileWriter(std::string path)
      : path_(std::move(path)), file_(std::fopen(path_.c_str(), "wb")), ok_(file_ != nullptr) {}
  ~CacheFileWriter() {
    if (file_) std::fclose(file_);
  }
  CacheFileWriter(const CacheFileWriter&) = delete;
  CacheFileWriter& operator=(const CacheFileWriter&) = delete;

  void add(const QwkHeader& header) {
    if (!ok_) return;
    char line[kListLineBytes];
    pending_.append(line, WriteListLine(line, header));
    if (pending_.size() >= kPartBytes) writeOut();
  }

  bool finish() {
    writeOut();
    if (file_) {
      ok_ = std::fclose(file_) == 0 && ok_;
      file_ = nullptr;
      if (!ok_) {
        std::error_code error;
        fs::remove(path_, error);
      }
    }
    if (!ok_) ReportUnwritable(path_);
    return ok_;
  }

 private:
  void writeOut() {
    if (ok_ && !pending_.empty())
      ok_ = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size();
    pending_.clear();
  }

  std::string path_;
  std::FILE* file_;
  bool ok_;
  std::string pending_;
};

// The cache of a conference's index: one line per record, so that line i
// always stands for record i; a record that names no header gets the line
// of a blank one. The open has taken the records of a board's index that
// name no message or a message listed already, so no cache holds more
// lines than messages.dat holds messages.
bool WriteIndexCache(const std::string& conference) {
  static const IndexFile kNoRecords;
  const std::shared_ptr<const IndexFile> found = ConferenceIndex(conference);
  const IndexFile& index = found ? *found : kNoRecords;
  std::vector<int32_t> blocks(static_cast<std::size_t>(index.count()));
  for (int32_t i = 1; i <= index.count(); ++i) blocks[static_cast<std::size_t>(i - 1)] = index.block(i);
  // Search hits come conference by conference, not in file order: read
  // one header at a time then, so that no window is read again and again.
  SequentialHeaderReader headers(
      packetState().Packet.MessagesFile,
      std::is_sorted(blocks.begin(), blocks.end()) ? SequentialHeaderReader::kDefaultWindow : 1);
  CacheFileWriter cache(ListCachePath(conference));
  for (int32_t block : blocks) {
    QwkHeader header{};
    if (!headers.read(block, header)) header = BlankHeader();
    cache.add(header);
  }
  return cache.finish();
}

bool IsOwnIndex(const std::string& conference) {
  return conference == "Search" || conference == "Replies";
}

// After this many records in a row that name no message, or one listed
// already, the rest of an index is taken for damage and not read: a run of
// garbage never grows a cache.
constexpr int32_t kUnusableRun = 32;

bool NamesMessage(int32_t block, int32_t lastBlock) { return block >= 2 && block <= lastBlock; }

// The blocks the indexes checked so far list.
class ListedBlocks {
 public:
  explicit ListedBlocks(int32_t lastBlock) : lastBlock_(lastBlock) {}
  // True the first time a block of a message is given.
  bool take(int32_t block) {
    if (!NamesMessage(block, lastBlock_)) return false;
    if (listed_.empty()) listed_.resize(static_cast<std::size_t>(lastBlock_) + 1);
    if (listed_[static_cast<std::size_t>(block)]) return false;
    listed_[static_cast<std::size_t>(block)] = true;
    return true;
  }

 private:
  int32_t lastBlock_;
  std::vector<bool> listed_;  // made at the first block given
};

// One conference whose index lost records.
struct SkippedRecords {
  std::string line;        // the with-mail line
  std::string conference;  // its first word
  int32_t count = 0;
};

// Keeps the records of the conference's index that the blocks take, up to
// a run of kUnusableRun others; when any were dropped, the store holds the
// records kept in place of the index. Answers how many were dropped.
int32_t BoundIndex(const std::string& conference, ListedBlocks& listed) {
  const std::shared_ptr<const IndexFile> index = ConferenceIndex(conference);
  if (!index) return 0;  // an empty cache, as for an empty index
  const int32_t count = index->count();
  std::vector<bool> kept(static_cast<std::size_t>(count));
  int32_t keptCount = 0, run = 0;
  for (int32_t i = 1; i <= count && run < kUnusableRun; ++i) {
    const bool taken = listed.take(index->block(i));
    kept[static_cast<std::size_t>(i - 1)] = taken;
    keptCount += taken;
    run = taken ? 0 : run + 1;
  }
  if (keptCount == count) return 0;
  std::string records;
  records.reserve(static_cast<std::size_t>(keptCount) * kIndexRecordSize);
  for (int32_t i = 1; i <= count; ++i) {
    if (!kept[static_cast<std::size_t>(i - 1)]) continue;
    const auto record = EncodeIndexRecord(index->block(i), index->conferenceByte(i));
    records.append(reinterpret_cast<const char*>(record->data()), record->size());
  }
  conferenceIndexes().take(conference + ".ndx", std::move(records));
  return count - keptCount;
}

// "3 index records of conference 001 General name no message or one listed
// before and were skipped.", one line per conference, in one box.
void ReportSkippedRecords(const std::vector<SkippedRecords>& skipped) {
  constexpr std::size_t kNamedConferences = 10;
  std::string text;
  for (std::size_t i = 0; i < std::min(skipped.size(), kNamedConferences); ++i) {
    const SkippedRecords& records = skipped[i];
    const std::string name = TrimRightCh(ConferenceName(records.line), ' ');
    const std::string conference = UpperCase(records.conference) == "PERSONAL"
                                       ? records.conference
                                       : records.conference + " " + Cp437ToUtf8(name);
    const bool one = records.count == 1;
    text += (text.empty() ? "" : "\r\n") + std::to_string(records.count) +
            (one ? " index record" : " index records") + " of conference " +
            TrimRightCh(conference, ' ') + (one ? " names" : " name") +
            " no message or one listed before and " + (one ? "was" : "were") + " skipped.";
  }
  if (skipped.size() > kNamedConferences)
    text += "\r\nThe same in " + std::to_string(skipped.size() - kNamedConferences) +
            " more conferences.";
  messageDlg(text, MsgKind::Warning);
}

std::string ProgressLabel(const std::string& line) {
  const std::string name = Cp437ToUtf8(TrimRightCh(ConferenceName(line), ' '));
  return packetState().Packet.QwkeMode ? name : "Conference -    " + name;
}

}  // namespace

char* WriteListLine(char* out, const QwkHeader& header) {
  out = WriteListFields(out, header);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

std::string BuildListLine(const QwkHeader& header) {
  char line[kFullLineLength];
  return std::string(line, WriteListFields(line, header));
}

std::string ListCachePath(const std::string& conference) {
  return (fs::path(packetState().Settings.WorkDir) / (LowerCase(conference) + ".lst")).string();
}

void CacheMessageLists() {
  PacketState& state = packetState();
  const std::vector<std::string>& lines = state.Packet.MailConferences;
  if (lines.empty()) return;
  ProgressView& progress = progressView();
  progress.setCaption("Cache Message Lists - " +
                      fs::path(state.Packet.ZipFileName).filename().string());
  const int32_t lastBlock = BlockCount(state.Packet.MessagesFile);
  ListedBlocks inConferences(lastBlock), inPersonal(lastBlock);
  std::unordered_set<std::string> checked;
  std::vector<SkippedRecords> skipped;
  int lastPercent = -1;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string conference = FirstWord(lines[n]);
    // The Search and Replies indexes are the reader's own.
    if (IsOwnIndex(conference) || !checked.insert(LowerCase(conference)).second) continue;
    const bool personal = UpperCase(conference) == "PERSONAL";
    if (const int32_t count = BoundIndex(conference, personal ? inPersonal : inConferences))
      skipped.push_back({lines[n], conference, count});
    if (const int percent = RoundedPercent(static_cast<int64_t>(n) + 1,
                                           static_cast<int64_t>(lines.size()));
        percent != lastPercent) {
      progress.setPrompt(ProgressLabel(lines[n]));
      progress.setTotalPercent(lastPercent = percent);
      letPendingEventsRun();
    }
  }
  if (skipped.empty()) return;
  CountIndexedMessages();  // the records left are the messages of the packet
  ReportSkippedRecords(skipped);
}

bool EnsureListCache(const std::string& conference) {
  std::error_code error;
  if (fs::is_regular_file(ListCachePath(conference), error)) return true;
  return WriteIndexCache(conference);
}

void CacheSearchList() {
  callHook(engineHooks().statusText, std::string(" Building conference list for... Search"));
  callHook(engineHooks().repaint);
  WriteIndexCache("search");
  letPendingEventsRun();
}

void CacheRepliesList() {
  WriteIndexCache("replies");
  callHook(engineHooks().refreshConferenceList);
}

uint64_t ListCacheBytesBound(const std::vector<ArchiveEntry>& entries) {
  uint64_t messagesBytes = 0, conferenceRecords = 0, personalRecords = 0;
  bool conferenceIndexes = false, personalIndex = false;
  for (const ArchiveEntry& entry : entries) {
    const std::string name = LowerCase(FileNameOf(entry.name));
    const auto size = static_cast<uint64_t>(std::max<int64_t>(entry.size, 0));
    if (name == kMessagesFileName) {
      messagesBytes = std::max(messagesBytes, size);
    } else if (name == "personal.ndx") {
      personalIndex = true;
      personalRecords += size / kIndexRecordSize;
    } else if (ConferenceOfIndexName(name)) {
      conferenceIndexes = true;
      conferenceRecords += size / kIndexRecordSize;
    }
  }
  // Each message takes a block at least.
  const uint64_t messages = messagesBytes / kBlockSize;
  // Indexes the packet does not bring are built from messages.dat.
  const uint64_t builtRecords = (conferenceIndexes ? 0 : messages) + (personalIndex ? 0 : messages);
  const uint64_t lines = (conferenceIndexes ? std::min(conferenceRecords, messages) : messages) +
                         (personalIndex ? std::min(personalRecords, messages) : messages);
  return lines * kListLineBytes + builtRecords * kIndexRecordSize;
}

}  // namespace ov
