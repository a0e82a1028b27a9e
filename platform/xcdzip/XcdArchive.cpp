/*
 * Opens archives through libzip, maps its error codes onto the library's XCD_ results, and builds
 * each entry's record from libzip's stat, comment and external attributes. OpenArchive prefers a
 * system error carried inside the zip error over the errno left by zip_open. EntryDescription
 * reads everything once in its constructor; record() then fills a member record whose string
 * pointers refer to the object's own name and comment.
 */
#include "platform/xcdzip/XcdArchive.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/xcdzip/XcdSession.h"

namespace xcd {
namespace {

constexpr std::size_t kMaxComment = 255;

// Only these host systems keep DOS attribute bits in the low byte; for any other non-Unix host
// those bits are cleared.
bool HoldsDosAttributes(zip_uint8_t system) {
  return system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS ||
         system == ZIP_OPSYS_VFAT || system == ZIP_OPSYS_OS_2;
}

int32_t ResultForOpenError(int code, int systemError) {
  switch (code) {
    case ZIP_ER_NOENT: return XCD_ARCHIVE_NOT_FOUND;
    // A failed open of a missing file counts as not found; any other system error counts as
    // access.
    case ZIP_ER_OPEN: return systemError == ENOENT ? XCD_ARCHIVE_NOT_FOUND : XCD_FILE_ACCESS;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_SEEK: return XCD_ARCHIVE_CORRUPT;
    case ZIP_ER_MULTIDISK: return XCD_MULTIDISK_ARCHIVE;
    case ZIP_ER_MEMORY: return XCD_OUT_OF_MEMORY;
    default: return XCD_FILE_ACCESS;
  }
}

}  // namespace

ArchivePtr OpenArchive(const std::string& path, int flags, int32_t& result) {
  int code = 0;
  // errno is cleared so that a leftover value is not taken as zip_open's cause.
  errno = 0;
  zip_t* archive = zip_open(path.c_str(), flags, &code);
  if (archive) {
    result = XCD_OK;
    return ArchivePtr(archive);
  }
  int systemError = errno;
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  if (zip_error_system_type(&error) == ZIP_ET_SYS && zip_error_code_system(&error) != 0)
    systemError = zip_error_code_system(&error);
  zip_error_fini(&error);
  result = ResultForOpenError(code, systemError);
  return nullptr;
}

int32_t ResultForZipError(const zip_error_t* error) {
  int code = zip_error_code_zip(error);
  int systemError = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
  // Disk full is tested before the zip code, so any error caused by ENOSPC, EDQUOT or EFBIG
  // reports XCD_DISK_FULL.
  if (IsDiskFullErrno(systemError)) return XCD_DISK_FULL;
  switch (code) {
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS: return XCD_ENTRY_CORRUPT;
    case ZIP_ER_MEMORY: return XCD_OUT_OF_MEMORY;
    case ZIP_ER_CANCELLED: return XCD_ABORTED;
    case ZIP_ER_TMPOPEN: return XCD_TEMP_FILE_ERROR;
    default: return XCD_FILE_ACCESS;
  }
}

EntryDescription::EntryDescription(zip_t* archive, zip_uint64_t index) {
  zip_stat_init(&stat_);
  // Without a stat or a name the description stays invalid, with an empty name.
  if (zip_stat_index(archive, index, 0, &stat_) != 0 || !stat_.name) return;
  valid_ = true;
  name_ = stat_.name;
  zip_uint32_t length = 0;
  // The comment is cut to 255 bytes because the record's commentLength is a single byte.
  if (const char* comment = zip_file_get_comment(archive, index, &length, 0))
    comment_.assign(comment, std::min<std::size_t>(length, kMaxComment));

  zip_uint8_t system = 0;
  zip_uint32_t external = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &external) == 0) {
    attributes_ = static_cast<uint8_t>(external & 0x3F);
    if (system == ZIP_OPSYS_UNIX) {
      // Unix archivers keep st_mode in the upper 16 bits: 0x81ED0000 gives 0100755, a regular file
      // with execute rights.
      mode_t mode = external >> 16;
      mode_t type = mode & S_IFMT;
      // A type of 0, no type stored, counts as neither special nor folder, yet with any x bit it
      // still marks the entry executable.
      special_ = type != 0 && type != S_IFREG && type != S_IFDIR;
      if (type == S_IFDIR) attributes_ |= XCD_ATTR_FOLDER;
      if (type == S_IFREG && (mode & 0222) == 0) attributes_ |= XCD_ATTR_READONLY;
      executable_ = (type == S_IFREG || type == 0) && (mode & 0111) != 0;
    } else if (!HoldsDosAttributes(system)) {
      attributes_ = 0;
    }
  }
  // A trailing slash or backslash makes a folder, whatever the attributes said.
  if (isFolder()) attributes_ |= XCD_ATTR_FOLDER;
}

bool EntryDescription::isFolder() const {
  return !name_.empty() && (name_.back() == '/' || name_.back() == '\\');
}

XcdEntryRecord* EntryDescription::record(uint64_t bytesDone, uint8_t percent) {
  record_ = XcdEntryRecord{};
  record_.name = name_.c_str();
  record_.size = ClampToInt32(stat_.size);
  record_.compressedSize = ClampToInt32(stat_.comp_size);
  record_.bytesDone = ClampToInt32(bytesDone);
  record_.attributes = attributes_;
  record_.dosDateTime = ToDosDateTime(stat_.mtime);
  record_.extra = static_cast<int32_t>(stat_.crc);
  // Empty entries, and entries whose packed size is no smaller than the original, show a ratio of
  // 0.
  record_.ratio = stat_.size == 0 || stat_.comp_size >= stat_.size
                      ? 0
                      : static_cast<uint8_t>(100 - PercentOf(stat_.comp_size, stat_.size));
  record_.percent = percent;
  record_.extraByte = static_cast<uint8_t>(stat_.comp_method);
  record_.extraFlag = isEncrypted() ? 1 : 0;
  record_.comment = comment_.c_str();
  record_.commentLength = static_cast<uint8_t>(comment_.size());
  return &record_;
}

}  // namespace xcd
