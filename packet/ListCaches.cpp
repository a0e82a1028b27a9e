#include "packet/ListCaches.h"

#include <cstdio>
#include <filesystem>

#include "packet/ControlDat.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/Progress.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// A header field up to its first NUL byte, trailing blanks kept.
std::string FieldUpToNul(const QwkHeader& header, HeaderField field) {
  std::string text;
  for (std::size_t i = 0; i < field.width; ++i) {
    const uint8_t byte = header[field.offset + i];
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

std::string IndexPathOf(const std::string& conference) {
  const std::string& work = packetState().WorkDir;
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

// The header of a record, or a blank one when the record names no readable
// header: the cache keeps one line per record, so that line i always
// stands for record i.
QwkHeader HeaderOfRecord(const IndexFile& index, int32_t record, bool& readable) {
  QwkHeader header{};
  int32_t blocks = 0;
  readable = ReadHeaderAt(packetState().MessagesFile, index.block(record), header, blocks) ==
             HeaderRead::Ok;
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
  const int32_t count = index.count();
  bool allReadable = true;
  for (int32_t i = 1; i <= count; ++i) {
    bool readable = true;
    writer.add(BuildListLine(HeaderOfRecord(index, i, readable)));
    allReadable = allReadable && readable;
    onRecord(i, count);
  }
  return allReadable;
}

int RoundedPercent(int64_t a, int64_t b) {
  return b <= 0 ? 0 : static_cast<int>((a * 100 + b / 2) / b);
}

std::string ProgressLabel(const std::string& line) {
  const std::string name = TrimRightCh(ConferenceName(line), ' ');
  return packetState().QwkeMode ? name : "Conference -    " + name;
}

}  // namespace

std::string BuildListLine(const QwkHeader& header) {
  std::string line = FieldUpToNul(header, QwkField::Number) + '\t';
  line += FieldUpToNul(header, QwkField::From) + '\t';
  line += FieldUpToNul(header, QwkField::To) + '\t';
  line += FieldUpToNul(header, QwkField::Subject);
  return line;
}

std::string ListCachePath(const std::string& conference) {
  return (fs::path(packetState().WorkDir) / (LowerCase(conference) + ".lst")).string();
}

bool CacheMessageLists() {
  PacketState& state = packetState();
  if (state.MailConferences.empty()) return true;
  ProgressView& progress = progressView();
  progress.setCaption("Cache Message Lists - " + fs::path(state.ZipFileName).filename().string());
  const int64_t grandTotal = int64_t{state.ConferenceCount} + state.TotalIndexEntries;
  int64_t done = 0;
  const std::vector<std::string> lines = state.MailConferences;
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
      const int totalPercent = RoundedPercent(state.ConferenceCount + done, grandTotal);
      if (filePercent != lastFile) progress.setFilePercent(lastFile = filePercent);
      if (totalPercent != lastTotal) progress.setTotalPercent(lastTotal = totalPercent);
      letPendingEventsRun();
    });
  }
  return allReadable;
}

void CacheSearchList() {
  if (engineHooks().statusText)
    engineHooks().statusText(" Building conference list for... Search");
  if (engineHooks().repaint) engineHooks().repaint();
  WriteCache(IndexPathOf("search"), ListCachePath("search"), [](int32_t, int32_t) {});
  letPendingEventsRun();
}

void CacheRepliesList() {
  WriteCache(IndexPathOf("replies"), ListCachePath("replies"), [](int32_t, int32_t) {});
  if (engineHooks().refreshConferenceList) engineHooks().refreshConferenceList();
}

}  // namespace ov
