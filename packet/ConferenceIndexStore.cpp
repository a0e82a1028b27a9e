/*
 * Keeps the open packet's conference indexes in a map keyed by lower-case file stem. Each entry
 * holds either records already in memory (take) or a work-folder file that find reads on first use
 * (takeFile). normalizeNames renames entries to the three-digit form that lookups use. The free
 * functions put this store in front of the work folder: ConferenceIndex and ConferenceIndexCount
 * ask the store first and fall back to the folder's file, IndexesFitInMemory judges the archive's
 * index sizes, and TakeIndexFiles feeds takeFile from a folder scan.
 */
#include "packet/ConferenceIndexStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "packet/FileNames.h"
#include "packet/MessageBase.h"
#include "packet/PacketArchive.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr std::string_view kIndexExtension = ".ndx";
// Index bytes taken into memory whatever the size of messages.dat.
constexpr uint64_t kSpareIndexBytes = uint64_t{1} << 20;

// "Sub/007.NDX" -> "007.ndx"
std::string LowerFileName(std::string_view name) {
  return LowerCase(EntryBaseName(std::string(name)));
}

// "007.ndx" -> "007"
std::string KeyOfFileName(const std::string& lowerName) {
  // Only a lower-case ".ndx" suffix is removed, so callers lower-case the name first; a name
  // without the suffix is its own key.
  return lowerName.ends_with(kIndexExtension)
             ? lowerName.substr(0, lowerName.size() - kIndexExtension.size())
             : lowerName;
}

// The reader writes these itself: a packet's copy is never taken for them.
bool IsReaderIndex(const std::string& key) { return key == "replies" || key == "search"; }

int32_t RecordsOfFile(const std::string& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (error) return 0;
  // Bytes short of a whole record are not counted, and a missing or unreadable file counts 0.
  const uintmax_t records = size / kIndexRecordSize;
  return records > INT32_MAX ? INT32_MAX : static_cast<int32_t>(records);
}

}  // namespace

void ConferenceIndexStore::take(std::string_view fileName, std::string records) {
  const std::string key = KeyOfFileName(LowerFileName(fileName));
  // A name that reduces to nothing, such as ".ndx", is ignored along with the reader's own
  // indexes.
  if (key.empty() || IsReaderIndex(key)) return;
  Held held;
  held.records = std::make_shared<const IndexFile>(std::move(records));
  // The count is stored with the records so count() answers the same way for both kinds of entry.
  held.count = held.records->count();
  held_[key] = std::move(held);
}

void ConferenceIndexStore::takeFile(const std::string& path) {
  const std::string name = LowerFileName(path);
  const std::string key = KeyOfFileName(name);
  if (key.empty() || IsReaderIndex(key)) return;
  // Only the path and a count from the file size are stored; records stay null until find() loads
  // them. The file name goes into takenFiles_ so covers() still knows it after normalizeNames
  // renames the entry.
  held_[key] = Held{nullptr, path, RecordsOfFile(path)};
  takenFiles_.insert(name);
}

void ConferenceIndexStore::normalizeNames() {
  // Keys in name order: of one conference's indexes, the first by name
  // comes first.
  std::map<int32_t, std::vector<std::string>> byConference;
  for (const auto& [key, held] : held_)
    if (const auto conference = ConferenceOfIndexName(key + std::string(kIndexExtension)))
      byConference[*conference].push_back(key);
  for (const auto& [conference, keys] : byConference) {
    const std::string wanted = KeyOfFileName(ConferenceIndexName(conference));
    if (keys.size() == 1 && keys.front() == wanted) continue;  // as boards mostly name them
    // If "0007" and "7" both stand for conference 7 and no "007" is held, "0007" sorts first and
    // is kept: every key of the group is erased, and the kept entry returns as "007". When "007"
    // is among them, it wins.
    const std::string kept = held_.contains(wanted) ? wanted : keys.front();
    Held index = std::move(held_[kept]);
    for (const std::string& key : keys) held_.erase(key);
    held_[wanted] = std::move(index);
  }
}

std::shared_ptr<const IndexFile> ConferenceIndexStore::find(std::string_view conference) const {
  const auto found = held_.find(LowerCase(std::string(conference)));
  if (found == held_.end()) return nullptr;
  const Held& held = found->second;
  // records is mutable, so this const lookup caches the loaded file. A failed load caches nothing
  // and is tried again on the next call.
  if (!held.records) {
    auto loaded = std::make_shared<IndexFile>();
    if (!loaded->load(held.path)) return nullptr;
    held.records = std::move(loaded);
  }
  return held.records;
}

bool ConferenceIndexStore::holds(std::string_view conference) const {
  return held_.contains(LowerCase(std::string(conference)));
}

int32_t ConferenceIndexStore::count(std::string_view conference) const {
  const auto found = held_.find(LowerCase(std::string(conference)));
  if (found == held_.end()) return 0;
  // A taken file that is not loaded yet is counted from its size; once loaded, from its records.
  return found->second.records ? found->second.records->count() : found->second.count;
}

std::vector<std::string> ConferenceIndexStore::names() const {
  std::vector<std::string> names;
  names.reserve(held_.size());
  for (const auto& [key, held] : held_) names.push_back(key);
  return names;
}

int64_t ConferenceIndexStore::totalRecords() const {
  int64_t total = 0;
  // Keys are already lower case, so count() finds each one.
  for (const auto& [key, held] : held_) total += count(key);
  return total;
}

bool ConferenceIndexStore::covers(std::string_view fileName) const {
  const std::string name = LowerFileName(fileName);
  // A taken file matches by its own name, for example "7.ndx" even after its entry became "007".
  if (takenFiles_.contains(name)) return true;
  // Any other conference index name is checked under its three-digit key: "0007.ndx" is covered
  // when "007" is held.
  if (const auto conference = ConferenceOfIndexName(name))
    return held_.contains(KeyOfFileName(ConferenceIndexName(*conference)));
  return held_.contains(KeyOfFileName(name));
}

ConferenceIndexStore& conferenceIndexes() { return packetState().Packet.Indexes; }

std::string WorkIndexPath(const std::string& conference) {
  const std::string& work = packetState().Settings.WorkDir;
  const std::string name = LowerCase(conference) + std::string(kIndexExtension);
  const std::string found = FindFileNoCase(work, name);
  // An empty result stands for no match; the lower-case path in the work folder is then returned
  // whether or not a file exists there.
  return found.empty() ? (fs::path(work) / name).string() : found;
}

std::shared_ptr<const IndexFile> ConferenceIndex(const std::string& conference, bool report) {
  if (auto held = conferenceIndexes().find(conference)) return held;
  auto index = std::make_shared<IndexFile>();
  const std::string path = WorkIndexPath(conference);
  // report selects ReadIndexFile over the silent load(). An index read from the folder is not put
  // into the store, so each call reads the file again.
  if (report ? ReadIndexFile(path, *index) : index->load(path)) return index;
  return nullptr;
}

int32_t ConferenceIndexCount(const std::string& conference, bool report) {
  const ConferenceIndexStore& store = conferenceIndexes();
  if (store.holds(conference)) return store.count(conference);
  const std::string path = WorkIndexPath(conference);
  std::error_code error;
  // Without report, a missing file gives 0 at once; with report, the path goes to
  // CountIndexEntries even when it is absent.
  if (!report && !fs::is_regular_file(path, error)) return 0;
  return CountIndexEntries(path);
}

bool IndexesFitInMemory(const std::vector<ArchiveEntry>& entries) {
  uint64_t messagesBytes = 0, indexBytes = 0;
  for (const ArchiveEntry& entry : entries) {
    // A negative size counts as 0.
    const auto size = static_cast<uint64_t>(std::max<int64_t>(entry.size, 0));
    // Names are compared exactly, without case folding, and the largest messages.dat entry sets
    // the limit.
    if (entry.name == kMessagesFileName)
      messagesBytes = std::max(messagesBytes, size);
    else if (entry.name.ends_with(kIndexExtension) && !IsReaderIndex(KeyOfFileName(entry.name)))
      indexBytes += size;
  }
  // Example: a messages.dat of 1000 blocks allows the bytes of 2000 index records plus the 1 MiB
  // spare.
  return indexBytes <= 2 * kIndexRecordSize * (messagesBytes / kBlockSize) + kSpareIndexBytes;
}

void TakeIndexFiles(const std::string& workDir) {
  ConferenceIndexStore& store = conferenceIndexes();
  std::error_code error;
  // A directory error ends the scan quietly and keeps whatever was already taken; an entry whose
  // type cannot be read is skipped.
  for (fs::directory_iterator it(workDir, error), end; !error && it != end; it.increment(error)) {
    std::error_code fileError;
    if (LowerCase(it->path().filename().string()).ends_with(kIndexExtension) &&
        it->is_regular_file(fileError))
      store.takeFile(it->path().string());
  }
}

}  // namespace ov
