/*
 * Builds or changes a zip archive for a ZipRequest. Compressor selects files, opens the archive
 * (or, with -b, a copy through ArchiveWorkspace), registers one FileSource per file with libzip
 * and closes the archive; only during that close does libzip read the sources and write. Because
 * the work runs inside zip_close, FileSource sends the adding or updating notice and the progress
 * reports from its callbacks, and it hands libzip small files already deflated by libdeflate.
 * Sources must outlive the archive handle. Delete mode skips selection and removes entries matched
 * by masks.
 */
#include "platform/xcdzip/XcdCompress.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "platform/xcdzip/XcdArchive.h"
#include "platform/xcdzip/XcdMask.h"
#include "platform/xcdzip/XcdSafeFiles.h"
#include "platform/xcdzip/XcdSelection.h"

namespace fs = std::filesystem;

namespace xcd {
namespace {

// The process id and an atomic per-process counter keep work and copy names distinct, e.g. 4120-0,
// then 4120-1.
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  return std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  // A tail longer than the text never matches; otherwise only the last tail.size() characters go
  // to MaskMatches.
  if (tail.size() > text.size()) return false;
  return MaskMatches(tail, text.substr(text.size() - tail.size()));
}

// Files up to this size are read whole and deflated in one call of
// libdeflate, which is quicker at the same level than zlib's streaming
// deflate (the close's benchmark measures it beside zip) and writes a standard
// deflate stream that every unzip reads; larger files stream through
// libzip's own deflate, so that memory stays bounded.
constexpr uint64_t kWholeFileDeflateLimit = uint64_t{32} << 20;

int32_t ResultForFsError(const std::error_code& error) {
  // Only full-disk errors are told apart; every other file system error reports access.
  return IsDiskFullErrno(error.value()) ? XCD_DISK_FULL : XCD_FILE_ACCESS;
}

// The file libzip rebuilds: the archive itself, or with a temporary folder
// (-b) a copy of it there that replaces the archive once it is complete.
class ArchiveWorkspace {
 public:
  ArchiveWorkspace(std::string target, std::string tempDir)
      : target_(std::move(target)), tempDir_(std::move(tempDir)) {}
  ~ArchiveWorkspace() { discard(); }

  int32_t prepare() {
    // Without -b libzip rewrites the archive itself, and work_ stays empty.
    if (tempDir_.empty()) return XCD_OK;
    std::error_code error;
    if (!fs::is_directory(tempDir_, error)) return XCD_TEMP_FILE_ERROR;
    work_ = (fs::path(tempDir_) / ("xcdwork-" + UniqueSuffix() + ".zip")).string();
    // An archive that does not exist yet is not copied; libzip creates the work file when it
    // closes.
    if (fs::exists(target_, error) && !fs::copy_file(target_, work_, error)) {
      discard();
      return IsDiskFullErrno(error.value()) ? XCD_DISK_FULL : XCD_TEMP_FILE_ERROR;
    }
    return XCD_OK;
  }

  const std::string& path() const { return work_.empty() ? target_ : work_; }

  int32_t commit() {
    if (work_.empty()) return XCD_OK;
    std::error_code error;
    if (!fs::exists(work_, error)) {  // every entry was deleted: no archive is left
      fs::remove(target_, error);
      return XCD_OK;
    }
    // rename fails across file systems, which sends the work file through copyOverTarget.
    fs::rename(work_, target_, error);
    if (error) {
      if (int32_t result = copyOverTarget(); result != XCD_OK) return result;
    }
    discard();
    return XCD_OK;
  }

  // The temporary folder is on another file system: copy beside the
  // archive, then rename over it, so the archive is never half written.
  int32_t copyOverTarget() {
    // The copy lands in the archive's own folder under a hidden unique name, so the final rename
    // stays on one file system.
    fs::path beside = fs::path(target_).parent_path() / (".xcdcopy-" + UniqueSuffix());
    std::error_code error;
    // A failed copy skips the rename; either error stays in error, and the partial copy is
    // removed.
    if (fs::copy_file(work_, beside, error)) fs::rename(beside, target_, error);
    if (!error) return XCD_OK;
    std::error_code ignored;
    fs::remove(beside, ignored);
    return ResultForFsError(error);
  }

  void discard() {
    if (work_.empty()) return;
    std::error_code ignored;
    fs::remove(work_, ignored);
    work_.clear();
  }

 private:
  std::string target_;
  std::string tempDir_;
  std::string work_;
};

// One file to add: libzip reads it through this source while it writes the
// archive, so the events follow the real work. The entry is announced once
// and reported complete once, even if libzip opens the source again.
//
// With a level the file is deflated whole when it is first asked
// for, and libzip is handed the deflated bytes with their method, sizes and
// CRC, so that it copies them as they are.
class FileSource {
 public:
  // wholeLevel 0 lets libzip read the file in chunks; any other value is the libdeflate level.
  FileSource(const Candidate& candidate, bool replacing, Session& session, int wholeLevel)
      : candidate_(candidate), replacing_(replacing), session_(session), wholeLevel_(wholeLevel) {
    zip_error_init(&error_);
  }
  ~FileSource() { zip_error_fini(&error_); }

  // libzip calls this with the FileSource pointer registered through zip_source_function.
  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<FileSource*>(state)->handle(data, length, command);
  }

  const Candidate& candidate() const { return candidate_; }

 private:
  zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN: return open();
      case ZIP_SOURCE_READ: return read(data, length);
      // CLOSE drops the descriptor; a later OPEN opens the file again.
      case ZIP_SOURCE_CLOSE: fd_ = FileDescriptor(); return 0;
      case ZIP_SOURCE_STAT: return stat(data, length);
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, length);
      // FREE does nothing, since the Compressor owns the FileSource.
      case ZIP_SOURCE_FREE: return 0;
      case ZIP_SOURCE_GET_FILE_ATTRIBUTES: return attributes(data, length);
      case ZIP_SOURCE_SUPPORTS:
        // Only these commands are advertised; any other reaches the default and fails with
        // ZIP_ER_OPNOTSUPP.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
      default: return failWith(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  // The error is kept in error_ and handed to libzip through ZIP_SOURCE_ERROR.
  zip_int64_t failWith(int code, int systemError) {
    zip_error_set(&error_, code, systemError);
    return -1;
  }
  bool failed(int code, int systemError) {
    failWith(code, systemError);
    return false;
  }

  XcdEntryRecord record(uint8_t percent) {
    XcdEntryRecord record{};
    record.name = candidate_.entryName.c_str();
    record.size = ClampToInt32(static_cast<uint64_t>(candidate_.info.st_size));
    record.bytesDone = ClampToInt32(done_);
    record.dosDateTime = ToDosDateTime(candidate_.info.st_mtime);
    record.percent = percent;
    record.comment = "";
    return record;
  }

  zip_int64_t open() {
    // The whole-deflate path reads the file in deflateWhole, so no descriptor is held here.
    if (wholeLevel_ == 0) {
      int fd = ::open(candidate_.source.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return failWith(ZIP_ER_OPEN, errno);
      fd_ = FileDescriptor(fd);
    }
    // Counters restart on each open because libzip may open a source again; the announce flag and
    // the deflated buffer are kept.
    done_ = 0;
    sent_ = 0;
    if (!announced_) {
      announced_ = true;
      XcdEntryRecord announce = record(0);
      // A false answer from notify cancels: the error becomes ZIP_ER_CANCELLED and zip_close
      // fails.
      if (!session_.notify(replacing_ ? XCD_CB_UPDATING : XCD_CB_ADDING, &announce))
        return failWith(ZIP_ER_CANCELLED, 0);
    }
    return wholeLevel_ == 0 || deflateWhole() ? 0 : -1;
  }

  // Reads the whole file and deflates it, once; false (the error set) when
  // the file cannot be read as it was listed.
  bool deflateWhole() {
    // The deflated bytes are kept, so a later open or stat reuses them.
    if (deflated_) return true;
    const auto size = static_cast<std::size_t>(candidate_.info.st_size);
    // nothrow lets a file too large for memory report ZIP_ER_MEMORY instead of throwing through
    // libzip's C callbacks.
    const std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (!bytes) return failed(ZIP_ER_MEMORY, 0);
    if (!readWhole(bytes.get(), size)) return false;
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(wholeLevel_), &libdeflate_free_compressor);
    if (!compressor) return failed(ZIP_ER_MEMORY, 0);
    // The bound is the largest output the compressor can produce, so the buffer always has room; a
    // zero result still fails as internal.
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor.get(), size);
    packed_.reset(new (std::nothrow) char[bound]);
    if (!packed_) return failed(ZIP_ER_MEMORY, 0);
    packedSize_ =
        libdeflate_deflate_compress(compressor.get(), bytes.get(), size, packed_.get(), bound);
    if (packedSize_ == 0) return failed(ZIP_ER_INTERNAL, 0);
    // The CRC is taken over the original bytes, not the deflated ones.
    crc_ = libdeflate_crc32(0, bytes.get(), size);
    deflated_ = true;
    return true;
  }

  bool readWhole(char* bytes, std::size_t size) {
    FileDescriptor file(::open(candidate_.source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return failed(ZIP_ER_OPEN, errno);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(file.get(), bytes + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return failed(ZIP_ER_READ, errno);
      // Exactly the listed st_size is read: a shorter file fails, and bytes past that size are not
      // read.
      if (n == 0) return failed(ZIP_ER_READ, EIO);  // the file shrank
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  zip_int64_t read(void* data, zip_uint64_t length) {
    if (wholeLevel_ != 0) return readDeflated(data, length);
    uint64_t size = static_cast<uint64_t>(candidate_.info.st_size);
    // Reads are capped at the listed size: with 10 bytes left, a 65536-byte request reads 10.
    length = std::min<zip_uint64_t>(length, size - done_);
    ssize_t got = 0;
    do {
      // With nothing left no read is made and got stays 0, which ends the data for libzip.
      got = length ? ::read(fd_.get(), data, length) : 0;
    } while (got < 0 && errno == EINTR);
    if (got < 0) return failWith(ZIP_ER_READ, errno);
    if (got == 0 && done_ < size) return failWith(ZIP_ER_READ, EIO);  // the file shrank
    done_ += static_cast<uint64_t>(got);
    if (!report()) return failWith(ZIP_ER_CANCELLED, 0);
    return got;
  }

  zip_int64_t readDeflated(void* data, zip_uint64_t length) {
    // Once sent_ reaches packedSize_ the length is 0, which tells libzip the data has ended.
    length = std::min<zip_uint64_t>(length, packedSize_ - sent_);
    std::memcpy(data, packed_.get() + sent_, static_cast<std::size_t>(length));
    sent_ += length;
    // Progress counts the file's own bytes, in proportion.
    const uint64_t size = static_cast<uint64_t>(candidate_.info.st_size);
    // A 1000-byte file packed to 400: after 100 packed bytes done_ is 250, and the last slice sets
    // exactly 1000, so 100 percent is reached.
    done_ = sent_ == packedSize_ ? size : size * sent_ / packedSize_;
    if (!report()) return failWith(ZIP_ER_CANCELLED, 0);
    return static_cast<zip_int64_t>(length);
  }

  bool report() {
    uint8_t percent = PercentOf(done_, static_cast<uint64_t>(candidate_.info.st_size));
    // An unchanged percentage is not reported but still checks for an abort; after 100 percent
    // nothing more is sent.
    if (finished_ || (percent <= shownPercent_ && percent < 100)) return !session_.aborted();
    shownPercent_ = percent;
    finished_ = percent == 100;
    XcdEntryRecord status = record(percent);
    return session_.notify(XCD_CB_STATUS, &status);
  }

  zip_int64_t stat(void* data, zip_uint64_t length) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
    if (!st) return -1;
    zip_stat_init(st);
    // The extra method, compressed size and CRC of the whole-deflate path tell libzip the data is
    // already deflated.
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    st->size = static_cast<zip_uint64_t>(candidate_.info.st_size);
    st->mtime = candidate_.info.st_mtime;
    if (wholeLevel_ != 0) {
      // libzip may stat before it opens, so deflation can start here.
      if (!deflateWhole()) return -1;
      st->valid |= ZIP_STAT_COMP_METHOD | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
      st->comp_method = ZIP_CM_DEFLATE;
      st->comp_size = packedSize_;
      st->crc = crc_;
    }
    return sizeof(zip_stat_t);
  }

  zip_int64_t attributes(void* data, zip_uint64_t length) {
    auto* attrs = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &error_);
    if (!attrs) return -1;
    // Only permission bits are kept, and the type is always regular file.
    mode_t mode = S_IFREG | (candidate_.info.st_mode & 0777);
    attrs->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
    attrs->host_system = ZIP_OPSYS_UNIX;
    // The mode goes in the upper 16 bits, as Unix archivers store it; the read-only attribute is
    // added when no write bit is set.
    attrs->external_file_attributes =
        static_cast<zip_uint32_t>(mode) << 16 | ((mode & 0222) ? 0u : XCD_ATTR_READONLY);
    return 0;
  }

  Candidate candidate_;
  bool replacing_;
  Session& session_;
  zip_error_t error_;
  const int wholeLevel_;  // 0: streamed through libzip
  FileDescriptor fd_;
  std::unique_ptr<char[]> packed_;  // the deflated file, when deflated whole
  std::size_t packedSize_ = 0;
  uint32_t crc_ = 0;
  bool deflated_ = false;
  uint64_t sent_ = 0;  // deflated bytes handed to libzip
  // File bytes done, in which progress is measured.
  uint64_t done_ = 0;
  // The last percentage reported, so each one is sent once.
  uint8_t shownPercent_ = 0;
  // Set by the first open, so a reopen does not announce again.
  bool announced_ = false;
  bool finished_ = false;
};

class Compressor {
 public:
  Compressor(const ZipRequest& request, Session& session)
      : request_(request), session_(session), workspace_(request.archive, request.tempDir) {}

  int32_t run() {
    if (request_.mode == ZipMode::Delete) return deleteEntries();
    std::vector<Candidate> candidates;
    if (int32_t result = FileSelection(request_, session_).collect(candidates); result != XCD_OK)
      return result;
    // Nothing selected leaves the archive untouched, not even created.
    if (candidates.empty()) return session_.finalResult();
    // Freshen opens without ZIP_CREATE, so a missing archive is an error rather than an empty new
    // one.
    if (int32_t result = openArchive(request_.mode != ZipMode::Freshen); result != XCD_OK)
      return result;
    for (const auto& candidate : candidates) {
      if (int32_t result = queue(candidate); result != XCD_OK) return result;
    }
    // When nothing was queued, e.g. freshen found no newer file, the archive is not rewritten.
    if (session_.done() == 0) return session_.finalResult();
    if (int32_t result = close(); result != XCD_OK) return result;
    // Files are removed only after the archive is closed and in place.
    if (request_.moveFiles) removeAddedFiles();
    return session_.finalResult();
  }

 private:
  int32_t openArchive(bool create) {
    if (int32_t result = workspace_.prepare(); result != XCD_OK) return result;
    int32_t result = XCD_OK;
    archive_ = OpenArchive(workspace_.path(), create ? ZIP_CREATE : 0, result);
    return result;
  }

  int32_t queue(const Candidate& candidate) {
    session_.noteMatched();
    // An entry of that name is replaced rather than added twice; -1 means none exists.
    zip_int64_t index = zip_name_locate(archive_.get(), candidate.entryName.c_str(), 0);
    // A folder already in the archive is left as it is.
    if (candidate.isFolder()) return index >= 0 ? XCD_OK : addFolder(candidate);
    if (!shouldStore(candidate, index)) return XCD_OK;

    auto source =
        std::make_unique<FileSource>(candidate, index >= 0, session_, wholeDeflateLevel(candidate));
    zip_source_t* data = zip_source_function(archive_.get(), FileSource::Callback, source.get());
    if (!data) return XCD_OUT_OF_MEMORY;
    if (index >= 0) {
      // A failed replace is folded into -1 so it shares the error path.
      if (zip_file_replace(archive_.get(), static_cast<zip_uint64_t>(index), data, 0) != 0) index = -1;
    } else {
      index = zip_file_add(archive_.get(), candidate.entryName.c_str(), data, 0);
    }
    if (index < 0) {
      // The archive did not take the source, so it is freed here; the FileSource itself is freed
      // by its unique_ptr.
      zip_source_free(data);
      return ResultForZipError(zip_get_error(archive_.get()));
    }
    // Kept until the Compressor is destroyed, since libzip reads it only at zip_close.
    sources_.push_back(std::move(source));
    session_.noteDone();
    return configure(candidate, static_cast<zip_uint64_t>(index));
  }

  int32_t addFolder(const Candidate& candidate) {
    XcdEntryRecord record{};
    record.name = candidate.entryName.c_str();
    record.attributes = XCD_ATTR_FOLDER;
    record.dosDateTime = ToDosDateTime(candidate.info.st_mtime);
    record.comment = "";
    if (!session_.notify(XCD_CB_ADDING, &record)) return XCD_ABORTED;
    zip_int64_t index = zip_dir_add(archive_.get(), candidate.entryName.c_str(), 0);
    if (index < 0) return ResultForZipError(zip_get_error(archive_.get()));
    zip_file_set_mtime(archive_.get(), static_cast<zip_uint64_t>(index), candidate.info.st_mtime, 0);
    session_.noteDone();
    record.percent = 100;
    return session_.notify(XCD_CB_STATUS, &record) ? XCD_OK : XCD_ABORTED;
  }

  // Freshen replaces only older entries; update also adds missing ones.
  bool shouldStore(const Candidate& candidate, zip_int64_t index) {
    if (request_.mode == ZipMode::Add) return true;
    if (index < 0) return request_.mode == ZipMode::Update;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0) return true;
    // The +1 allows for DOS time rounding: a file at 10:00:01 against an entry stored at 10:00:00
    // is not taken as newer.
    return candidate.info.st_mtime > st.mtime + 1;  // DOS times: 2 s steps
  }

  // Level 0 stores every file; otherwise a name ending in one of the -n extensions is stored.
  bool stored(const Candidate& candidate) const {
    return request_.level == 0 ||
           std::any_of(request_.storedExtensions.begin(), request_.storedExtensions.end(),
                       [&](const std::string& ext) { return EndsWithNoCase(candidate.entryName, ext); });
  }

  // The level a file is deflated whole at, or 0 when libzip streams it
  // (stored, encrypted, empty or large files).
  int wholeDeflateLevel(const Candidate& candidate) const {
    const auto size = static_cast<uint64_t>(candidate.info.st_size);
    // A file above 32 MiB, e.g. one of 40 MiB, streams through libzip.
    if (stored(candidate) || request_.encrypt || size == 0 || size > kWholeFileDeflateLimit)
      return 0;
    // libdeflate's 9 takes twice its 8 for next to nothing; its 8 already
    // packs smaller than zlib's 9 in about the same time.
    return std::clamp(request_.level, 1, 8);
  }

  int32_t configure(const Candidate& candidate, zip_uint64_t index) {
    const bool store = stored(candidate);
    // For a whole-deflated file this method matches the deflated stat its source reports.
    zip_set_file_compression(archive_.get(), index, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             store ? 0 : static_cast<zip_uint32_t>(request_.level));
    if (request_.encrypt &&
        zip_file_set_encryption(archive_.get(), index, ZIP_EM_TRAD_PKWARE, request_.password.c_str()) != 0)
      return ResultForZipError(zip_get_error(archive_.get()));
    return request_.askComments ? askComment(candidate, index) : XCD_OK;
  }

  int32_t askComment(const Candidate& candidate, zip_uint64_t index) {
    char buffer[XCD_COMMENT_CAPACITY] = {};
    XcdCommentRecord record{candidate.entryName.c_str(), buffer, 0};
    if (!session_.notify(XCD_CB_FILE_COMMENT, &record)) return XCD_ABORTED;
    // Only a non-empty comment that the callback wrote into buffer is set.
    if (record.length > 0)
      zip_file_set_comment(archive_.get(), index, buffer, record.length, 0);
    return XCD_OK;
  }

  int32_t close() {
    // An abort seen while queueing stops before libzip writes anything; archive_ then discards the
    // changes.
    if (session_.aborted()) return XCD_ABORTED;
    if (zip_close(archive_.get()) != 0) {
      int32_t result = session_.aborted() ? XCD_ABORTED : ResultForZipError(zip_get_error(archive_.get()));
      // An entry fault while closing comes from the archive being read, so it is reported as a
      // damaged archive.
      return result == XCD_ENTRY_CORRUPT ? XCD_ARCHIVE_CORRUPT : result;
    }
    // zip_close has already freed the handle, so it must not reach zip_discard.
    archive_.release();  // closed: nothing left to discard
    return workspace_.commit();
  }

  void removeAddedFiles() {
    for (const auto& source : sources_) ::unlink(source->candidate().source.c_str());
  }

  int32_t deleteEntries() {
    if (int32_t result = openArchive(false); result != XCD_OK) return result;
    MaskSet selection{request_.files, request_.includes, request_.excludes, false};
    zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), 0);
      if (!name || !selection.selects(name)) continue;
      session_.noteMatched();
      // For a deletion, notify receives the entry's name itself.
      if (!session_.notify(XCD_CB_DELETING, const_cast<char*>(name))) return XCD_ABORTED;
      // A failed delete is not counted and does not stop the loop.
      if (zip_delete(archive_.get(), static_cast<zip_uint64_t>(i)) == 0) session_.noteDone();
    }
    // With nothing deleted, the archive file is not rewritten.
    if (session_.done() == 0) return session_.finalResult();
    if (int32_t result = close(); result != XCD_OK) return result;
    return session_.finalResult();
  }

  const ZipRequest& request_;
  Session& session_;
  ArchiveWorkspace workspace_;
  // Declared before archive_ so that they outlive it: libzip reads them
  // until the archive is closed or discarded.
  std::vector<std::unique_ptr<FileSource>> sources_;
  ArchivePtr archive_;
};

}  // namespace

int32_t RunZip(const ZipRequest& request, Session& session) {
  return Compressor(request, session).run();
}

}  // namespace xcd
