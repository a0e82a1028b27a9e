/*
 * Scans messages.dat for a text and lists the hits in search.NDX as the Search pseudo-conference.
 * ScanMessages walks the headers from the second block, using each header's Blocks field to jump
 * to the next one. It tests the Subject field, then the body, through a StreamWindow that reads
 * the file forward in large pieces. SearchMessages creates search.NDX, appends a record per hit
 * through SearchIndexWriter and stops the scan once a write fails. It then places or removes the
 * last with-mail line and keeps the current position within the lists.
 */
#include "packet/TextSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr int kSearchLineWidth = 50;
// Progress is reported after this many messages: often enough for a
// smooth gauge, rarely enough to cost nothing on 200,000 messages.
constexpr int32_t kMessagesPerReport = 64;
// search.NDX is written in pieces of this size.
constexpr std::size_t kIndexWriteBytes = 64 * 1024;

bool Contains(const char* bytes, std::size_t count, std::string_view text) {
  return count >= text.size() && memmem(bytes, count, text.data(), text.size()) != nullptr;
}

// A window of the file that moves forward as the scan asks for bytes
// further on: every byte is read once, in reads of the window's size.
class StreamWindow {
 public:
  StreamWindow(const BlockFile& file, std::size_t capacity)
      : file_(file), size_(file.size()), bytes_(capacity) {}

  std::size_t capacity() const { return bytes_.size(); }

  // Bytes [from, to) of the file; to - from is at most the capacity and to
  // at most the file size. nullptr when the file cannot be read.
  const char* view(uint64_t from, uint64_t to) {
    // The request lies wholly inside the window, so no read is needed.
    if (from >= start_ && to <= start_ + length_) return bytes_.data() + (from - start_);
    std::size_t kept = 0;
    // When from falls inside the window, the window's tail from that point moves to the front and
    // only the bytes after it are read; a request before the window rereads from the file. With
    // capacity 1024 and 1024 bytes held from 0, a request for [1000, 1100) keeps 24 bytes and
    // reads 1000 from byte 1024.
    if (from >= start_ && from < start_ + length_) {
      kept = static_cast<std::size_t>(start_ + length_ - from);
      std::memmove(bytes_.data(), bytes_.data() + (from - start_), kept);
    }
    // The window is refilled as far as its capacity or the file's end allows, and the answer is
    // nullptr when that falls short of the request. length_ stays 0 until the read succeeds, so a
    // failed read leaves no bytes counted.
    const auto wanted = static_cast<std::size_t>(std::min<uint64_t>(bytes_.size(), size_ - from));
    start_ = from;
    length_ = 0;
    if (wanted < to - from || !file_.readAt(from + kept, bytes_.data() + kept, wanted - kept))
      return nullptr;
    length_ = wanted;
    return bytes_.data();
  }

 private:
  const BlockFile& file_;
  const uint64_t size_;
  std::vector<char> bytes_;
  uint64_t start_ = 0;
  std::size_t length_ = 0;
};

enum class Found { Yes, No, ReadFailed };

// Looks for the text in bytes [from, to) of the file, in pieces of the
// window's size that overlap by the text's length less one.
Found SearchRange(StreamWindow& window, uint64_t from, uint64_t to, std::string_view text) {
  if (to - from < text.size()) return Found::No;
  // Consecutive pieces overlap by text.size() - 1 bytes, so a match across a piece boundary lies
  // whole in one piece. With capacity 1024 and a 5-byte text, pieces start at from, from + 1020
  // and from + 2040. A capacity of at least twice the text keeps the step positive.
  const std::size_t step = window.capacity() - (text.size() - 1);
  for (uint64_t piece = from;; piece += step) {
    const uint64_t end = std::min<uint64_t>(piece + window.capacity(), to);
    const char* bytes = window.view(piece, end);
    if (!bytes) return Found::ReadFailed;
    if (Contains(bytes, static_cast<std::size_t>(end - piece), text)) return Found::Yes;
    if (end == to) return Found::No;
  }
}

// The message's blocks, header included: its Blocks field, at least one.
uint64_t MessageBlocks(const char* header) {
  const int32_t blocks =
      FieldToInt(std::string_view(header + QwkField::Blocks.offset, QwkField::Blocks.width),
                 static_cast<int>(QwkField::Blocks.width));
  // A Blocks field of 0 or below still counts as one block, so the scan always moves forward.
  return static_cast<uint64_t>(std::max(blocks, 1));
}

// Appends the records of search.NDX in pieces.
class SearchIndexWriter {
 public:
  explicit SearchIndexWriter(BlockFile& file) : file_(file) {}

  bool add(int32_t block, uint8_t conferenceByte) {
    const auto record = EncodeIndexRecord(block, conferenceByte);
    // A block the record cannot encode is passed over as a success and is not counted.
    if (!record) return true;  // past what an index record can name
    pending_.append(record->begin(), record->end());
    ++records_;
    // The pending bytes are written out once 64 KiB have gathered; the answer is false only when
    // that write fails.
    return pending_.size() < kIndexWriteBytes || flush();
  }

  bool flush() {
    if (pending_.empty()) return true;
    if (!file_.append(pending_.data(), pending_.size())) {
      // The failed piece's records come off the count, so records() counts only the records the
      // file took.
      records_ -= static_cast<int32_t>(pending_.size() / kIndexRecordSize);
      pending_.clear();
      return false;
    }
    pending_.clear();
    return true;
  }

  int32_t records() const { return records_; }

 private:
  BlockFile& file_;
  std::string pending_;
  int32_t records_ = 0;
};

// search.NDX anew, without a file of the same name in another case beside
// it (the list cache would take that one).
bool CreateSearchIndex(const std::string& workDir, BlockFile& file, std::string& path) {
  // Any entry whose name differs from search.NDX only in case is removed first. Errors from the
  // listing or the removal are ignored, and create alone decides the answer.
  path = (fs::path(workDir) / kSearchIndexName).string();
  const std::string lowerName = LowerCase(kSearchIndexName);
  std::error_code error;
  std::vector<fs::path> others;
  for (const auto& entry : fs::directory_iterator(workDir, error)) {
    const std::string name = entry.path().filename().string();
    if (name != kSearchIndexName && LowerCase(name) == lowerName) others.push_back(entry.path());
  }
  for (const auto& other : others) fs::remove(other, error);
  return file.create(path);
}

void KeepPositionInLists(const OpenPacketRecord& packet, PositionRecord& position) {
  // The current conference moves down by one when it lies past the list, and the current message
  // becomes 1 when it lies past the conference's count.
  if (position.CurrentConference > static_cast<int32_t>(packet.MailConferences.size()))
    --position.CurrentConference;
  if (position.CurrentMessage > position.ConferenceMessageCount) position.CurrentMessage = 1;
}

}  // namespace

std::string SearchConferenceLine(std::string_view text) {
  // PadTo fits the line to 50 characters, padding it or cutting it.
  return PadTo("Search     for text - " + std::string(text), kSearchLineWidth);
}

bool IsSearchLine(std::string_view line) { return RemoveBlanks(FirstWord(line)) == "Search"; }

int32_t PlaceSearchLine(std::vector<std::string>& mailConferences, std::string_view text) {
  // Only a last line can be the Search line, so a new search replaces an earlier one instead of
  // adding a second.
  if (!mailConferences.empty() && IsSearchLine(mailConferences.back()))
    mailConferences.back() = SearchConferenceLine(text);
  else
    mailConferences.push_back(SearchConferenceLine(text));
  return static_cast<int32_t>(mailConferences.size());
}

bool RemoveSearchLine(std::vector<std::string>& mailConferences, PositionRecord& position) {
  if (mailConferences.empty() || !IsSearchLine(mailConferences.back())) return false;
  // searchLine is the removed line's 1-based number, so a current conference at or past it moves
  // down by one.
  const auto searchLine = static_cast<int32_t>(mailConferences.size());
  mailConferences.pop_back();
  if (position.CurrentConference >= searchLine) --position.CurrentConference;
  position.CurrentMessage = 1;
  return true;
}

ScanResult ScanMessages(const BlockFile& messages, std::string_view text,
                        const ScanCallbacks& callbacks, std::size_t bufferBytes) {
  ScanResult result;
  if (!messages.isOpen()) {
    result.end = ScanEnd::ReadFailed;
    return result;
  }
  if (text.empty()) return result;
  const uint64_t size = messages.size();
  // The window holds at least two blocks and twice the text, so SearchRange's step is always
  // positive.
  StreamWindow window(messages, std::max({bufferBytes, 2 * kBlockSize, 2 * text.size()}));
  const auto lastBlock = static_cast<int64_t>(size / kBlockSize);
  std::array<uint8_t, kBlockSize> header{};
  int32_t sinceReport = 0;
  // at is the byte offset of a message's header block, and the loop stops when no whole block
  // remains.
  for (uint64_t at = kBlockSize; at + kBlockSize <= size;) {
    const char* bytes = window.view(at, at + kBlockSize);
    if (!bytes) {
      result.end = ScanEnd::ReadFailed;
      return result;
    }
    // The header is copied out because SearchRange can move the window's bytes, and the hit
    // callback needs the header afterwards.
    std::memcpy(header.data(), bytes, kBlockSize);
    // The message ends after the number of blocks in its Blocks field, cut at the file's end. A
    // header at offset 2 * kBlockSize with Blocks 3 ends at 5 * kBlockSize, leaving two body
    // blocks after it.
    const uint64_t end = std::min(at + MessageBlocks(bytes) * kBlockSize, size);
    Found found = Contains(bytes + QwkField::Subject.offset, QwkField::Subject.width, text)
                      ? Found::Yes
                      : SearchRange(window, at + kBlockSize, end, text);
    if (found == Found::ReadFailed) {
      result.end = ScanEnd::ReadFailed;
      return result;
    }
    // This is the 1-based block number of the header: the first header, at offset kBlockSize, is
    // block 2. Hits past kMaxIndexedBlock are neither counted nor reported.
    const auto block = static_cast<int64_t>(at / kBlockSize) + 1;
    if (found == Found::Yes && block <= kMaxIndexedBlock) {
      ++result.hits;
      if (callbacks.hit) callbacks.hit(static_cast<int32_t>(block), header.data());
    }
    at = end;
    if (++sinceReport == kMessagesPerReport) {
      sinceReport = 0;
      // Percent of the blocks passed so far; a false answer ends the scan as Cancelled.
      if (callbacks.progress && !callbacks.progress(Percent(block, lastBlock - 1))) {
        result.end = ScanEnd::Cancelled;
        return result;
      }
    }
  }
  // A scan that runs to the end reports 100; a scan for an empty text returns earlier and reports
  // nothing.
  if (callbacks.progress) callbacks.progress(100);
  return result;
}

std::string SearchProgressText(std::string_view text) {
  return "Searching for messages containing the text \" " + std::string(text) +
         " \" in all conferences.";
}

SearchOutcome SearchMessages(std::string_view text, OpenPacketRecord& packet,
                             PositionRecord& position, const std::string& workDir,
                             const std::function<bool(int percent)>& progress) {
  SearchOutcome outcome;
  BlockFile indexFile;
  std::string indexPath;
  if (!CreateSearchIndex(workDir, indexFile, indexPath)) {
    showError("Could not read file " + indexPath);
    outcome.end = SearchEnd::NoIndexFile;
    return outcome;
  }

  SearchIndexWriter index(indexFile);
  bool written = true;
  ScanCallbacks callbacks;
  callbacks.hit = [&](int32_t block, const uint8_t* header) {
    // Once a write has failed, later hits are not added, and the progress callback answers false,
    // so the scan stops as Cancelled at its next report.
    written = written && index.add(block, header[kConferenceLowOffset]);
  };
  callbacks.progress = [&](int percent) { return written && (!progress || progress(percent)); };
  const ScanResult scan = ScanMessages(packet.MessagesFile, text, callbacks);
  // The pending tail is written even after a read failure or a cancel, so the hits found so far
  // are kept.
  written = written && index.flush();
  indexFile.close();
  if (scan.end == ScanEnd::ReadFailed) showError(kMessagesReadError);
  if (!written) showError("Could not read file " + indexPath);
  const bool completed = scan.end == ScanEnd::Completed && written;

  // The count comes from the writer, so only hits actually in search.NDX are listed; it can be
  // below scan.hits.
  outcome.hits = index.records();
  if (outcome.hits > 0) {
    // The list cache is rebuilt, then the Search line becomes the current conference, holding hits
    // messages.
    CacheSearchList();
    position.CurrentConference = PlaceSearchLine(packet.MailConferences, text);
    position.ConferenceMessageCount = outcome.hits;
    outcome.listsChanged = true;
    outcome.end = completed ? SearchEnd::Found : SearchEnd::Stopped;
  } else {
    outcome.listsChanged = RemoveSearchLine(packet.MailConferences, position);
    outcome.end = completed ? SearchEnd::NotFound : SearchEnd::Stopped;
  }
  // Runs on every outcome that reaches this point, after the Search line was placed or removed.
  KeepPositionInLists(packet, position);
  return outcome;
}

void ReportNoHits(std::string_view text) {
  // The text is in code page 437 and is converted to UTF-8 for the message box.
  showInfo("Could not find any messages that contain the text \" " + Cp437ToUtf8(text) + " \".");
}

}  // namespace ov
