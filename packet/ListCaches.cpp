#include "packet/ListCaches.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "packet/ControlDat.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/Progress.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Appends a header field up to its first NUL byte, trailing blanks kept.
// The caches are rebuilt for every message of a packet and, for the Replies
// list, after every post: the field is copied in one piece.
void AppendFieldUpToNul(std::string& line, const QwkHeader& header, HeaderField field) {
  const char* start = reinterpret_cast<const char*>(header.data()) + field.offset;
  const void* nul = std::memchr(start, 0, field.width);
  line.append(start, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start)
                         : field.width);
}

std::string IndexPathOf(const std::string& conference) {
  const std::string& work = packetState().Settings.WorkDir;
  const std::string name = conference + ".ndx";
  const std::string found = FindFileNoCase(work, name);
  return found.empty() ? (fs::path(work) / name).string() : found;
}

// Writes a cache file through one buffered stream.
class CacheWriter {
 public:
  explicit CacheWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  }
  ~CacheWriter() {
    if (file_) std::fclose(file_);
  }
  void add(const std::string& line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
  }

 private:
  std::FILE* file_;
};

// Reads the headers of a cache through a window of messages.dat: the
// messages of a conference lie one after another, so one read serves many
// headers where a read per header would cost a system call per message.
// Only Number, From, To and Subject are used, which nothing changes while a
// cache is written.
class HeaderWindow {
 public:
  explicit HeaderWindow(const BlockFile& file) : file_(file), lastBlock_(BlockCount(file)) {}

  // False where ReadHeaderAt would not answer Ok: no header at that block.
  bool read(int32_t block, QwkHeader& header) {
    if (!file_.isOpen() || block < 2 || block > lastBlock_) return false;
    if (block < first_ || block >= first_ + count_) {
      if (!fill(block)) return file_.readAt(OffsetOf(block), header.data(), kBlockSize);
    }
    const auto offset = static_cast<std::size_t>(block - first_) * kBlockSize;
    std::memcpy(header.data(), bytes_.data() + offset, kBlockSize);
    return true;
  }

 private:
  static constexpr int64_t kWindowBlocks = 128;

  static uint64_t OffsetOf(int64_t block) { return static_cast<uint64_t>(block - 1) * kBlockSize; }

  bool fill(int32_t block) {
    first_ = block;
    count_ = std::min<int64_t>(kWindowBlocks, int64_t{lastBlock_} - block + 1);
    bytes_.resize(static_cast<std::size_t>(count_) * kBlockSize);
    if (file_.readAt(OffsetOf(block), bytes_.data(), bytes_.size())) return true;
    count_ = 0;
    return false;
  }

  const BlockFile& file_;
  const int32_t lastBlock_;
  int64_t first_ = 0;
  int64_t count_ = 0;
  std::vector<char> bytes_;
};

// The header of a record, or a blank one when the record names no readable
// header: the cache keeps one line per record, so that line i always
// stands for record i.
QwkHeader HeaderOfRecord(HeaderWindow& headers, const IndexFile& index, int32_t record,
                         bool& readable) {
  QwkHeader header{};
  readable = headers.read(index.block(record), header);
  if (!readable) header = BlankHeader();
  return header;
}

// Writes the cache of one index file; onRecord runs after each line. False
// when a record names no readable header.
template <typename OnRecord>
bool WriteCache(const std::string& indexPath, const std::string& cachePath, OnRecord onRecord) {
  IndexFile index;
  if (!ReadIndexFile(indexPath, index)) index = IndexFile();
  CacheWriter writer(cachePath);
  HeaderWindow headers(packetState().Packet.MessagesFile);
  const int32_t count = index.count();
  bool allReadable = true;
  for (int32_t i = 1; i <= count; ++i) {
    bool readable = true;
    writer.add(BuildListLine(HeaderOfRecord(headers, index, i, readable)));
    allReadable = allReadable && readable;
    onRecord(i, count);
  }
  return allReadable;
}

std::string ProgressLabel(const std::string& line) {
  const std::string name = Cp437ToUtf8(TrimRightCh(ConferenceName(line), ' '));
  return packetState().Packet.QwkeMode ? name : "Conference -    " + name;
}

}  // namespace

std::string BuildListLine(const QwkHeader& header) {
  std::string line;
  line.reserve(QwkField::Number.width + QwkField::From.width + QwkField::To.width +
               QwkField::Subject.width + 3);
  AppendFieldUpToNul(line, header, QwkField::Number);
  line += '\t';
  AppendFieldUpToNul(line, header, QwkField::From);
  line += '\t';
  AppendFieldUpToNul(line, header, QwkField::To);
  line += '\t';
  AppendFieldUpToNul(line, header, QwkField::Subject);
  return line;
}

std::string ListCachePath(const std::string& conference) {
  return (fs::path(packetState().Settings.WorkDir) / (LowerCase(conference) + ".lst")).string();
}

bool CacheMessageLists() {
  PacketState& state = packetState();
  if (state.Packet.MailConferences.empty()) return true;
  ProgressView& progress = progressView();
  progress.setCaption("Cache Message Lists - " +
                      fs::path(state.Packet.ZipFileName).filename().string());
  const int64_t grandTotal = int64_t{state.Packet.ConferenceCount} + state.Packet.TotalIndexEntries;
  int64_t done = 0;
  const std::vector<std::string> lines = state.Packet.MailConferences;
  bool allReadable = true;
  for (const std::string& line : lines) {
    const std::string conference = FirstWord(line);
    // The Search and Replies caches are written when those lists change.
    if (conference == "Search" || conference == "Replies") continue;
    progress.setPrompt(ProgressLabel(line));
    int lastFile = -1, lastTotal = -1;
    allReadable &= WriteCache(IndexPathOf(conference), ListCachePath(conference), [&](int32_t i, int32_t count) {
      ++done;
      const int filePercent = RoundedPercent(i, count);
      const int totalPercent = RoundedPercent(state.Packet.ConferenceCount + done, grandTotal);
      if (filePercent != lastFile) progress.setFilePercent(lastFile = filePercent);
      if (totalPercent != lastTotal) progress.setTotalPercent(lastTotal = totalPercent);
      letPendingEventsRun();
    });
  }
  return allReadable;
}

void CacheSearchList() {
  callHook(engineHooks().statusText, std::string(" Building conference list for... Search"));
  callHook(engineHooks().repaint);
  WriteCache(IndexPathOf("search"), ListCachePath("search"), [](int32_t, int32_t) {});
  letPendingEventsRun();
}

void CacheRepliesList() {
  WriteCache(IndexPathOf("replies"), ListCachePath("replies"), [](int32_t, int32_t) {});
  callHook(engineHooks().refreshConferenceList);
}

}  // namespace ov
