#include "platform/xcdzip/XcdExtract.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/xcdzip/XcdArchive.h"
#include "platform/xcdzip/XcdMask.h"
#include "platform/xcdzip/XcdSafeFiles.h"

namespace xcd {
namespace {

std::string LowerCased(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

constexpr std::size_t kChunk = 64 * 1024;
// Room taken at once for an entry read into memory; a larger one grows.
constexpr uint64_t kMemoryReserve = uint64_t{16} << 20;
constexpr int kPasswordQuestions = 3;

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, FileCloser>;

// The password kept by the caller between calls (callbacks 130 and 140).
std::string GiveBackKeptPassword(Session& session) {
  uint8_t buffer[XCD_KEPT_BLOCK_CAPACITY] = {};
  XcdBlockRecord record{buffer, 0, 0};
  if (!session.notify(XCD_CB_GIVE_BACK_BLOCK, &record) || record.word != 1) return {};
  return std::string(reinterpret_cast<char*>(buffer),
                     std::min<std::size_t>(record.length, sizeof buffer));
}

void KeepPassword(Session& session, const std::string& password) {
  std::vector<uint8_t> bytes(password.begin(), password.end());
  XcdBlockRecord record{bytes.data(), static_cast<uint16_t>(bytes.size()), 0};
  session.notify(XCD_CB_KEEP_BLOCK, &record);
}

// Set when an entry's handling ends the way handle() answers; empty to go on.
using Stop = std::optional<int32_t>;

// Where the bytes of an entry go as it is read: into a file, into memory to
// be handed to the caller under the name its file would have had, or
// nowhere (a test).
struct Destination {
  PendingFile* file = nullptr;
  std::string* memory = nullptr;
  std::string name{};
};

class Unzipper {
 public:
  Unzipper(const UnzipRequest& request, Session& session) : request_(request), session_(session) {
    selection_.masks = request.masks;
    selection_.excludes = request.excludes;
  }

  int32_t run() {
    int32_t result = XCD_OK;
    archive_ = OpenArchive(request_.archive, ZIP_RDONLY, result);
    if (!archive_) return result;
    if (extracting()) {
      folder_ = ExtractFolder::Open(request_.folder.empty() ? "." : request_.folder);
      if (!folder_) return XCD_FILE_ACCESS;
    }
    zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count && !session_.aborted(); ++i) {
      EntryDescription entry(archive_.get(), static_cast<zip_uint64_t>(i));
      if (!entry.valid() || !selection_.selects(entry.name())) continue;
      session_.noteMatched();
      int32_t stop = handle(entry, static_cast<zip_uint64_t>(i));
      if (stop != XCD_OK) return stop;
    }
    return outcome();
  }

 private:
  bool extracting() const {
    return request_.mode != UnzipMode::List && request_.mode != UnzipMode::Test;
  }

  int32_t outcome() const {
    int32_t result = session_.finalResult();
    if (request_.mode != UnzipMode::Test) return result;
    if (result == XCD_ENTRY_CORRUPT) return XCD_TEST_FAILED;
    if (result == XCD_NO_MATCH || result == XCD_NOTHING_CHANGED) return XCD_NOTHING_TESTED;
    return result;
  }

  // Answers a code that ends the whole operation, or XCD_OK to go on.
  int32_t handle(EntryDescription& entry, zip_uint64_t index) {
    switch (request_.mode) {
      case UnzipMode::List:
        session_.notify(XCD_CB_LISTING, entry.record(0, 0));
        session_.noteDone();
        return session_.aborted() ? XCD_ABORTED : XCD_OK;
      case UnzipMode::Test: return test(entry, index);
      default: return extract(entry, index);
    }
  }

  int32_t test(EntryDescription& entry, zip_uint64_t index) {
    if (!session_.notify(XCD_CB_TESTING, entry.record(0, 0))) return XCD_ABORTED;
    if (entry.isFolder()) return finishEntry(entry);
    EntryFile file = openEntryData(entry, index);
    if (!file) return session_.aborted() ? XCD_ABORTED : XCD_OK;
    return copyData(entry, file.get(), Destination{});
  }

  int32_t extract(EntryDescription& entry, zip_uint64_t index) {
    std::optional<SafePath> path = CheckEntryName(entry.name());
    if (!path) return skip(entry, XCD_SKIP_UNSAFE_NAME);
    if (entry.isSpecialFile()) return skip(entry, XCD_SKIP_LINK);
    if (request_.junkPaths) {
      if (path->isFolder()) return XCD_OK;
      path->folders.clear();
    }
    if (path->isFolder()) return extractFolder(entry, *path);
    if (request_.lowerCaseNames) path->fileName = LowerCased(path->fileName);
    if (AnyMaskMatches(request_.memoryMasks, entry.name()))
      return extractToMemory(entry, index, path->joined());

    FileDescriptor folderFd;
    if (Stop stop = openFolders(entry, *path, folderFd)) return *stop;
    Existing existing = LookAt(folderFd.get(), path->fileName);
    bool replace = true;
    if (Stop stop = decideReplace(entry, existing, *path, folderFd, replace)) return *stop;
    if (!replace) return XCD_OK;

    if (!session_.notify(XCD_CB_EXTRACTING, entry.record(0, 0))) return XCD_ABORTED;
    EntryFile file = openEntryData(entry, index);
    if (!file) return session_.aborted() ? XCD_ABORTED : XCD_OK;
    PendingFile target(folderFd.get(), path->fileName);
    if (!target.open()) return skip(entry, XCD_SKIP_CANNOT_WRITE);
    return copyData(entry, file.get(), Destination{.file = &target});
  }

  int32_t extractToMemory(EntryDescription& entry, zip_uint64_t index, std::string name) {
    if (!session_.notify(XCD_CB_EXTRACTING, entry.record(0, 0))) return XCD_ABORTED;
    EntryFile file = openEntryData(entry, index);
    if (!file) return session_.aborted() ? XCD_ABORTED : XCD_OK;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::min<uint64_t>(entry.stat().size, kMemoryReserve)));
    return copyData(entry, file.get(), Destination{.memory = &bytes, .name = std::move(name)});
  }

  int32_t extractFolder(EntryDescription& entry, const SafePath& path) {
    if (!session_.notify(XCD_CB_EXTRACTING, entry.record(0, 0))) return XCD_ABORTED;
    FileDescriptor folderFd;
    if (Stop stop = openFolders(entry, path, folderFd)) return *stop;
    return finishEntry(entry);
  }

  Stop openFolders(EntryDescription& entry, const SafePath& path, FileDescriptor& out) {
    switch (folder_->openFolders(path.folders, out)) {
      case PlaceStatus::Ok: return std::nullopt;
      case PlaceStatus::Unsafe: return skip(entry, XCD_SKIP_UNSAFE_NAME);
      default: return skip(entry, XCD_SKIP_CANNOT_WRITE);
    }
  }

  // Sets replace to false when the entry is left as it is by choice.
  Stop decideReplace(EntryDescription& entry, const Existing& existing, SafePath& path,
                     FileDescriptor& folderFd, bool& replace) {
    if (existing.kind == ExistingKind::Folder) return skip(entry, XCD_SKIP_CANNOT_WRITE);
    bool exists = existing.kind != ExistingKind::None;
    bool newer = !exists || entry.stat().mtime > existing.mtime + 1;  // DOS times: 2 s steps
    if (request_.mode == UnzipMode::Freshen && (!exists || !newer)) replace = false;
    if (request_.mode == UnzipMode::Update && !newer) replace = false;
    if (!replace || !exists || request_.overwrite == OverwriteMode::Always) return std::nullopt;
    if (request_.overwrite == OverwriteMode::Never) {
      replace = false;
      return std::nullopt;
    }
    return askReplace(entry, path, folderFd, replace);
  }

  Stop askReplace(EntryDescription& entry, SafePath& path, FileDescriptor& folderFd,
                  bool& replace) {
    std::string shownName = path.joined();
    std::vector<char> newName(XCD_NEW_NAME_CAPACITY, '\0');
    XcdReplaceRecord record{shownName.c_str(), newName.data(), 1};
    if (!session_.notify(XCD_CB_REPLACE, &record)) return XCD_ABORTED;
    newName.back() = '\0';
    replace = record.replace != 0;
    if (!replace || newName[0] == '\0') return std::nullopt;
    // The new name is taken like an entry name: it stays inside the folder.
    std::optional<SafePath> renamed = CheckEntryName(newName.data());
    if (!renamed || renamed->isFolder()) return skip(entry, XCD_SKIP_UNSAFE_NAME);
    path = *renamed;
    if (Stop stop = openFolders(entry, path, folderFd)) return stop;
    if (LookAt(folderFd.get(), path.fileName).kind == ExistingKind::Folder)
      return skip(entry, XCD_SKIP_CANNOT_WRITE);
    return std::nullopt;
  }

  EntryFile openEntryData(EntryDescription& entry, zip_uint64_t index) {
    if (!entry.isEncrypted()) {
      EntryFile file(zip_fopen_index(archive_.get(), index, 0));
      if (!file) skipForOpenError(entry);
      return file;
    }
    if (!zip_encryption_method_supported(entry.stat().encryption_method, 0)) {
      skip(entry, XCD_SKIP_UNSUPPORTED);
      return nullptr;
    }
    return openEncrypted(entry, index);
  }

  void skipForOpenError(EntryDescription& entry) {
    int code = zip_error_code_zip(zip_get_error(archive_.get()));
    if (code == ZIP_ER_COMPNOTSUPP || code == ZIP_ER_ENCRNOTSUPP) {
      skip(entry, XCD_SKIP_UNSUPPORTED);
    } else {
      session_.noteCorrupt();
      skip(entry, XCD_SKIP_CORRUPT);
    }
  }

  // Tries the call's password, the one given for every file, the kept one,
  // then asks; a password that proves right is kept for later calls.
  EntryFile openEncrypted(EntryDescription& entry, zip_uint64_t index) {
    std::set<std::string> tried;
    auto tryOnce = [&](const std::string& candidate) {
      if (candidate.empty() || !tried.insert(candidate).second) return EntryFile();
      return tryPassword(index, candidate);
    };
    if (EntryFile file = tryOnce(request_.password)) return file;
    if (EntryFile file = tryOnce(allFilesPassword_)) return file;
    if (EntryFile file = tryOnce(keptPassword())) return file;
    if (session_.aborted()) return nullptr;
    for (int question = 0; question < kPasswordQuestions; ++question) {
      char buffer[XCD_PASSWORD_CAPACITY] = {};
      XcdPasswordRecord record{entry.name().c_str(), buffer, XCD_PASSWORD_THIS_FILE};
      if (!session_.notify(XCD_CB_PASSWORD, &record)) return nullptr;
      buffer[XCD_PASSWORD_CAPACITY - 1] = '\0';
      std::string answer = buffer;
      if (record.answer == XCD_PASSWORD_SKIP || answer.empty() || !tried.insert(answer).second)
        break;
      if (EntryFile file = tryPassword(index, answer)) {
        if (record.answer == XCD_PASSWORD_ALL_FILES) allFilesPassword_ = answer;
        KeepPassword(session_, answer);
        return file;
      }
    }
    skip(entry, XCD_SKIP_PASSWORD);
    return nullptr;
  }

  const std::string& keptPassword() {
    if (!keptAsked_) {
      keptAsked_ = true;
      kept_ = GiveBackKeptPassword(session_);
    }
    return kept_;
  }

  // The check of the traditional encryption is one byte: about one wrong
  // password in 256 passes it and decrypts to garbage. A password counts as
  // right only when the whole entry decrypts to its CRC; then the entry is
  // opened again for the real work.
  EntryFile tryPassword(zip_uint64_t index, const std::string& password) {
    EntryFile probe(zip_fopen_index_encrypted(archive_.get(), index, 0, password.c_str()));
    if (!probe) return nullptr;
    std::vector<char>& buffer = chunk();
    zip_int64_t got = 0;
    while ((got = zip_fread(probe.get(), buffer.data(), buffer.size())) > 0) {
    }
    if (got < 0) return nullptr;
    return EntryFile(zip_fopen_index_encrypted(archive_.get(), index, 0, password.c_str()));
  }

  // Reads the entry to its end, into its destination; status events as it
  // goes and exactly one at 100 % when the entry is complete (after an
  // entry in memory was handed over).
  int32_t copyData(EntryDescription& entry, zip_file_t* file, const Destination& to) {
    std::vector<char>& buffer = chunk();
    PendingFile* target = to.file;
    uint64_t done = 0;
    uint8_t shownPercent = 0;
    for (;;) {
      zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
      if (got < 0) {
        if (target) target->abandon();
        // The data could not be read intact: a damaged entry, or a read
        // error of the archive itself.
        if (ResultForZipError(zip_file_get_error(file)) == XCD_ENTRY_CORRUPT) session_.noteCorrupt();
        return skip(entry, XCD_SKIP_CORRUPT);
      }
      if (got == 0) break;
      // An entry never brings more bytes than its directory declares: a
      // damaged or hostile one would fill the disk (or the memory) before
      // its check fails.
      if (static_cast<uint64_t>(got) > entry.stat().size - done) {
        if (target) target->abandon();
        session_.noteCorrupt();
        return skip(entry, XCD_SKIP_CORRUPT);
      }
      if (target) {
        WriteStatus status = target->write(buffer.data(), static_cast<std::size_t>(got));
        if (status == WriteStatus::DiskFull) return XCD_DISK_FULL;
        if (status != WriteStatus::Ok) return skip(entry, XCD_SKIP_CANNOT_WRITE);
      }
      if (to.memory) to.memory->append(buffer.data(), static_cast<std::size_t>(got));
      done += static_cast<uint64_t>(got);
      uint8_t percent = PercentOf(done, entry.stat().size);
      if (percent > shownPercent && percent < 100) {
        shownPercent = percent;
        if (!session_.notify(XCD_CB_STATUS, entry.record(done, percent))) return XCD_ABORTED;
      }
    }
    // Nor fewer: an entry whose data ends early is damaged, and a short
    // copy of it (an empty one, for a header that points nowhere) would
    // pass for the file.
    if ((entry.stat().valid & ZIP_STAT_SIZE) && done != entry.stat().size) {
      if (target) target->abandon();
      session_.noteCorrupt();
      return skip(entry, XCD_SKIP_CORRUPT);
    }
    if (target) {
      WriteStatus status = target->commit(entry.stat().mtime, entry.isExecutable());
      if (status == WriteStatus::DiskFull) return XCD_DISK_FULL;
      if (status != WriteStatus::Ok) return skip(entry, XCD_SKIP_CANNOT_WRITE);
    }
    if (to.memory) {
      XcdEntryDataRecord record{to.name.c_str(),
                                reinterpret_cast<const uint8_t*>(to.memory->data()), done};
      if (!session_.notify(XCD_CB_ENTRY_DATA, &record)) return XCD_ABORTED;
    }
    return finishEntry(entry, done);
  }

  int32_t finishEntry(EntryDescription& entry, uint64_t done = 0) {
    session_.noteDone();
    return session_.notify(XCD_CB_STATUS, entry.record(done, 100)) ? XCD_OK : XCD_ABORTED;
  }

  int32_t skip(EntryDescription& entry, uint8_t reason) {
    return session_.skip(entry.name(), reason) ? XCD_OK : XCD_ABORTED;
  }

  // The one buffer that entries are read through: an archive of thousands
  // of small entries allocates it once, not once each.
  std::vector<char>& chunk() {
    if (chunk_.empty()) chunk_.resize(kChunk);
    return chunk_;
  }

  const UnzipRequest& request_;
  Session& session_;
  MaskSet selection_;
  ArchivePtr archive_;
  std::optional<ExtractFolder> folder_;
  std::string allFilesPassword_;
  std::string kept_;
  bool keptAsked_ = false;
  std::vector<char> chunk_;
};

}  // namespace

int32_t RunUnzip(const UnzipRequest& request, Session& session) {
  return Unzipper(request, session).run();
}

int32_t RunEntryQuery(int32_t which, const std::string& archivePath, Session& session) {
  if (which < 0) return XCD_BAD_ARGUMENTS;
  int32_t result = XCD_OK;
  ArchivePtr archive = OpenArchive(archivePath, ZIP_RDONLY, result);
  if (!archive) return result;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (which == 0 || which == XCD_QUERY_COUNT_MULTIDISK) {
    XcdValueRecord record{ClampToInt32(static_cast<uint64_t>(count))};
    return session.notify(XCD_CB_COUNT, &record) ? XCD_OK : XCD_ABORTED;
  }
  if (which > count) return XCD_NO_MATCH;
  EntryDescription entry(archive.get(), static_cast<zip_uint64_t>(which - 1));
  if (!entry.valid()) return XCD_ARCHIVE_CORRUPT;
  return session.notify(XCD_CB_ENTRY_INFO, entry.record(0, 0)) ? XCD_OK : XCD_ABORTED;
}

}  // namespace xcd
