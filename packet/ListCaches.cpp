#include "packet/ListCaches.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "packet/ControlDat.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCacheFollower.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/PrefaultedBuffer.h"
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

std::string IndexPathOf(const std::string& conference) {
  const std::string& work = packetState().Settings.WorkDir;
  const std::string name = conference + ".ndx";
  const std::string found = FindFileNoCase(work, name);
  return found.empty() ? (fs::path(work) / name).string() : found;
}

void ReportUnwritable(const std::string& path) { showError("Could not write file " + path); }

// Writes Number, TAB, From, TAB, To, TAB, Subject (at most kFullLineLength
// bytes) and answers the end: a cache is built for every message of a
// packet, so the usual header without a NUL byte is copied in four pieces
// of fixed width.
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

void AppendListLine(std::string& lines, const QwkHeader& header) {
  char line[kListLineBytes];
  lines.append(line, WriteListLine(line, header));
}

// Writes the whole text into the file (replacing it, or adding to its end);
// a failed write is reported with the file's name.
bool WriteCacheText(const std::string& path, std::string_view text, bool append) {
  std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
  bool ok = file != nullptr;
  if (ok) {
    ok = text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fclose(file) == 0 && ok;
  }
  if (!ok) ReportUnwritable(path);
  return ok;
}

// The cache of an index the reader wrote itself (search hits, replies): one
// line per record, so that line i always stands for record i; a record that
// names no header gets the line of a blank one.
void WriteOwnIndexCache(const std::string& conference) {
  IndexFile index;
  if (!ReadIndexFile(IndexPathOf(conference), index)) index = IndexFile();
  std::vector<int32_t> blocks(static_cast<std::size_t>(index.count()));
  for (int32_t i = 1; i <= index.count(); ++i) blocks[static_cast<std::size_t>(i - 1)] = index.block(i);
  // Search hits come conference by conference, not in file order: read
  // one header at a time then, so that no window is read again and again.
  SequentialHeaderReader headers(
      packetState().Packet.MessagesFile,
      std::is_sorted(blocks.begin(), blocks.end()) ? SequentialHeaderReader::kDefaultWindow : 1);
  std::string lines;
  for (int32_t block : blocks) {
    QwkHeader header{};
    if (!headers.read(block, header)) header = BlankHeader();
    AppendListLine(lines, header);
  }
  WriteCacheText(ListCachePath(conference), lines, false);
}

// After this many unreadable records in a row, the rest of an index is taken
// for damage and not read: a run of garbage never grows a cache.
constexpr int32_t kUnreadableRun = 32;
// Memory for cache lines, at most: a conference whose part is full writes
// it out and starts again.
constexpr std::size_t kPendingLimit = 16u << 20;

// One conference of the with-mail list while its cache is built.
struct ConferenceCache {
  std::string line;        // the with-mail line
  std::string conference;  // its first word
  std::string cachePath;
  std::vector<int32_t> blocks;  // the readable records' header blocks, in index order
  int32_t skipped = 0;          // records that name no message
  std::size_t written = 0;      // records whose cache line is built
  char* slice = nullptr;        // its part of the builder's memory for lines
  std::size_t sliceSize = 0;
  std::size_t pending = 0;      // bytes of built lines in the slice, not yet in the file
  bool started = false;         // the file has been created
};

bool NamesMessage(int32_t block, int32_t lastBlock) { return block >= 2 && block <= lastBlock; }

// The header blocks of the readable records of the conference's index. The
// index of the work folder is rewritten without the others, so that record
// i and cache line i stay the same message for every later reader.
bool CollectReadableRecords(ConferenceCache& cache, int32_t lastBlock) {
  // The open names indexes in lower case: the exact name is tried first.
  std::string indexPath =
      (fs::path(packetState().Settings.WorkDir) / (cache.conference + ".ndx")).string();
  IndexFile index;
  if (!index.load(indexPath)) {
    indexPath = IndexPathOf(cache.conference);
    if (!ReadIndexFile(indexPath, index)) return true;  // an empty cache, as for an empty index
  }
  const int32_t count = index.count();
  cache.blocks.reserve(static_cast<std::size_t>(std::min(count, lastBlock)));
  int32_t run = 0, read = 0;
  while (read < count && run < kUnreadableRun) {
    const int32_t block = index.block(++read);
    if (NamesMessage(block, lastBlock)) {
      cache.blocks.push_back(block);
      run = 0;
    } else {
      ++run;
    }
  }
  cache.skipped = count - static_cast<int32_t>(cache.blocks.size());
  if (cache.skipped == 0) return true;
  std::string kept;
  for (int32_t i = 1; i <= read; ++i) {
    const int32_t block = index.block(i);
    if (!NamesMessage(block, lastBlock)) continue;
    const auto record = EncodeIndexRecord(block, index.conferenceByte(i));
    kept.append(reinterpret_cast<const char*>(record->data()), record->size());
  }
  return RewriteIndexFile(indexPath, kept);
}

std::string ProgressLabel(const std::string& line) {
  const std::string name = Cp437ToUtf8(TrimRightCh(ConferenceName(line), ' '));
  return packetState().Packet.QwkeMode ? name : "Conference -    " + name;
}

// "3 index records of conference 001 General name no message and were
// skipped.", one line per conference, in one box.
void ReportSkippedRecords(const std::vector<ConferenceCache>& caches) {
  constexpr int kNamedConferences = 10;
  std::string text;
  int named = 0, more = 0;
  for (const ConferenceCache& cache : caches) {
    if (cache.skipped == 0) continue;
    if (named == kNamedConferences) {
      ++more;
      continue;
    }
    ++named;
    const std::string name = TrimRightCh(ConferenceName(cache.line), ' ');
    const std::string conference = UpperCase(cache.conference) == "PERSONAL"
                                       ? cache.conference
                                       : cache.conference + " " + Cp437ToUtf8(name);
    text += (text.empty() ? "" : "\r\n") + std::to_string(cache.skipped) +
            (cache.skipped == 1 ? " index record" : " index records") + " of conference " +
            TrimRightCh(conference, ' ') + (cache.skipped == 1 ? " names" : " name") +
            " no message and " + (cache.skipped == 1 ? "was" : "were") + " skipped.";
  }
  if (named == 0) return;
  if (more > 0) text += "\r\nThe same in " + std::to_string(more) + " more conferences.";
  messageDlg(text, MsgKind::Warning);
}

// Builds the caches of every conference with mail in one pass over
// messages.dat, a window of blocks at a time: each conference waits in the
// bucket of the window that holds its next record, so every window is read
// once and only when a record needs it, however the conferences' messages
// lie in the file. An index whose records do not ascend (rare) is read on
// its own, a header at a time.
class CacheBuilder {
 public:
  explicit CacheBuilder(std::vector<ConferenceCache>& caches)
      : caches_(caches), messages_(packetState().Packet.MessagesFile) {}

  bool build() {
    PrefaultedBuffer memory(shareMemory());
    assignSlices(memory.data());
    const int32_t window = SequentialHeaderReader::kDefaultWindow;
    const int32_t lastBlock = BlockCount(messages_);
    std::vector<std::vector<std::size_t>> buckets(
        lastBlock >= 2 ? static_cast<std::size_t>((lastBlock - 2) / window) + 1 : 0);
    auto bucketOf = [&](int32_t block) { return static_cast<std::size_t>((block - 2) / window); };
    std::vector<std::size_t> unordered;
    for (std::size_t i = 0; i < caches_.size(); ++i) {
      const auto& blocks = caches_[i].blocks;
      if (blocks.empty()) continue;
      if (std::is_sorted(blocks.begin(), blocks.end()))
        buckets[bucketOf(blocks.front())].push_back(i);
      else
        unordered.push_back(i);
    }
    SequentialHeaderReader inFileOrder(messages_, window);
    for (std::size_t w = 0; w < buckets.size(); ++w) {
      const std::vector<std::size_t> waiting = std::move(buckets[w]);
      for (std::size_t i : waiting) {
        ConferenceCache& cache = caches_[i];
        while (cache.written < cache.blocks.size() && bucketOf(cache.blocks[cache.written]) == w)
          addLine(cache, inFileOrder, cache.blocks[cache.written]);
        if (cache.written < cache.blocks.size())
          buckets[bucketOf(cache.blocks[cache.written])].push_back(i);
      }
      if (!waiting.empty()) showProgress(caches_[waiting.back()]);
      if (failed_) return false;
    }
    for (std::size_t i : unordered) {
      SequentialHeaderReader oneByOne(messages_, 1);
      ConferenceCache& cache = caches_[i];
      while (cache.written < cache.blocks.size()) {
        addLine(cache, oneByOne, cache.blocks[cache.written]);
        if (cache.written % 1024 == 0) showProgress(cache);
      }
      if (failed_) return false;
    }
    for (ConferenceCache& cache : caches_)
      if ((cache.pending > 0 || !cache.started) && !writeOut(cache)) return false;
    return true;
  }

 private:
  // Every conference's share of the memory for lines: all its lines when
  // they fit in kPendingLimit together, else a part in proportion, of at
  // least one line.
  std::size_t shareMemory() {
    uint64_t wanted = 0;
    for (const ConferenceCache& cache : caches_) wanted += cache.blocks.size() * kListLineBytes;
    std::size_t total = 0;
    for (ConferenceCache& cache : caches_) {
      const uint64_t all = cache.blocks.size() * kListLineBytes;
      uint64_t share = wanted <= kPendingLimit ? all : all * kPendingLimit / wanted;
      share = share / kListLineBytes * kListLineBytes;
      if (!cache.blocks.empty()) share = std::max<uint64_t>(share, kListLineBytes);
      cache.sliceSize = static_cast<std::size_t>(share);
      total += cache.sliceSize;
    }
    return total;
  }

  void assignSlices(char* memory) {
    for (ConferenceCache& cache : caches_) {
      cache.slice = memory;
      memory += cache.sliceSize;
    }
  }

  void addLine(ConferenceCache& cache, SequentialHeaderReader& headers, int32_t block) {
    ++cache.written;
    ++done_;
    if (failed_) return;  // a write failed: the rest is only counted off
    if (cache.pending + kListLineBytes > cache.sliceSize && !writeOut(cache)) {
      failed_ = true;
      return;
    }
    QwkHeader header;
    if (!headers.read(block, header)) header = BlankHeader();
    char* end = WriteListLine(cache.slice + cache.pending, header);
    cache.pending = static_cast<std::size_t>(end - cache.slice);
  }

  // Writes the conference's built lines (creating its file the first time,
  // also when there are none) and empties its part of the memory.
  bool writeOut(ConferenceCache& cache) {
    if (!WriteCacheText(cache.cachePath, std::string_view(cache.slice, cache.pending),
                        cache.started))
      return false;
    cache.started = true;
    cache.pending = 0;
    return true;
  }

  void showProgress(const ConferenceCache& cache) {
    const PacketState& state = packetState();
    const int total = RoundedPercent(state.Packet.ConferenceCount + done_,
                                     int64_t{state.Packet.ConferenceCount} +
                                         state.Packet.TotalIndexEntries);
    if (total != lastTotal_) {
      ProgressView& progress = progressView();
      progress.setPrompt(ProgressLabel(cache.line));
      progress.setFilePercent(RoundedPercent(static_cast<int64_t>(cache.written),
                                             static_cast<int64_t>(cache.blocks.size())));
      progress.setTotalPercent(lastTotal_ = total);
    }
    letPendingEventsRun();
  }

  std::vector<ConferenceCache>& caches_;
  const BlockFile& messages_;
  bool failed_ = false;
  int64_t done_ = 0;
  int lastTotal_ = -1;
};

// The caches the follower built while messages.dat was extracted, as the
// builder takes them up conference by conference.
class FollowedCaches {
 public:
  explicit FollowedCaches(std::vector<FollowedCache> caches) {
    for (FollowedCache& cache : caches) byConference_.emplace(cache.conference, std::move(cache));
  }

  // True when the conference's cache is complete: the follower read the
  // index the builder would read, and wrote the file the builder would
  // write.
  bool built(const std::string& conference, const std::string& cachePath) {
    const std::string lower = LowerCase(conference);
    wanted_.insert(cachePath);
    const auto found = byConference_.find(lower);
    if (found == byConference_.end() || !found->second.complete ||
        found->second.cachePath != cachePath)
      return false;
    // The builder tries the index under the conference's own spelling
    // first ("Personal.ndx"); the follower read the lower-case one.
    if (conference != lower) {
      const std::string exact =
          (fs::path(packetState().Settings.WorkDir) / (conference + ".ndx")).string();
      std::error_code error;
      if (fs::exists(exact, error) || IndexPathOf(conference) != found->second.indexPath)
        return false;
    }
    return true;
  }

  // Removes the files it made that no conference of the with-mail list has.
  void removeUnused() const {
    for (const auto& [conference, cache] : byConference_) {
      if (wanted_.contains(cache.cachePath)) continue;
      std::error_code error;
      fs::remove(cache.cachePath, error);
    }
  }

 private:
  std::unordered_map<std::string, FollowedCache> byConference_;
  std::unordered_set<std::string> wanted_;
};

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

bool CacheMessageLists() {
  PacketState& state = packetState();
  FollowedCaches followed(FinishListCacheFollower());
  if (state.Packet.MailConferences.empty()) {
    followed.removeUnused();
    return true;
  }
  progressView().setCaption("Cache Message Lists - " +
                            fs::path(state.Packet.ZipFileName).filename().string());
  const int32_t lastBlock = BlockCount(state.Packet.MessagesFile);
  std::vector<ConferenceCache> caches;
  for (const std::string& line : state.Packet.MailConferences) {
    ConferenceCache cache;
    cache.line = line;
    cache.conference = FirstWord(line);
    // The Search and Replies caches are written when those lists change.
    if (cache.conference == "Search" || cache.conference == "Replies") continue;
    cache.cachePath = ListCachePath(cache.conference);
    if (followed.built(cache.conference, cache.cachePath)) continue;
    if (!CollectReadableRecords(cache, lastBlock)) return false;
    caches.push_back(std::move(cache));
  }
  followed.removeUnused();
  if (!CacheBuilder(caches).build()) return false;
  ReportSkippedRecords(caches);
  return true;
}

void CacheSearchList() {
  callHook(engineHooks().statusText, std::string(" Building conference list for... Search"));
  callHook(engineHooks().repaint);
  WriteOwnIndexCache("search");
  letPendingEventsRun();
}

void CacheRepliesList() {
  WriteOwnIndexCache("replies");
  callHook(engineHooks().refreshConferenceList);
}

}  // namespace ov
