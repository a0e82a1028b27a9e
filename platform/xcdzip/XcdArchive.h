#pragma once
// Reading side of an archive: opening it with the library's result codes,
// describing its entries in the contract's record and classifying them.
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/safefiles/PendingFile.h"
#include "platform/xcdzip/XcdZipApi.h"

namespace xcd {

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ZipCloser>;

// Opens with libzip flags; on failure answers null and sets result to the
// library's code (not found, corrupt, access, memory).
ArchivePtr OpenArchive(const std::string& path, int flags, int32_t& result);

// Result code for a libzip error (of zip_close, zip_fread, ...).
int32_t ResultForZipError(const zip_error_t* error);
using ov::IsDiskFullErrno;

// An entry's record; the strings it points to live as long as this object.
class EntryDescription {
 public:
  EntryDescription(zip_t* archive, zip_uint64_t index);

  const std::string& name() const { return name_; }
  const zip_stat_t& stat() const { return stat_; }
  bool valid() const { return valid_; }
  bool isFolder() const;
  bool isEncrypted() const { return stat_.encryption_method != ZIP_EM_NONE; }
  // A symbolic link, device, pipe or socket stored by a Unix archiver.
  bool isSpecialFile() const { return special_; }
  // A regular file that a Unix archiver stored with an execute right.
  bool isExecutable() const { return executable_; }

  // The record with bytesDone and percent set; valid until the next call.
  XcdEntryRecord* record(uint64_t bytesDone, uint8_t percent);

 private:
  std::string name_;
  std::string comment_;
  zip_stat_t stat_{};
  bool valid_ = false;
  bool special_ = false;
  bool executable_ = false;
  uint8_t attributes_ = 0;
  XcdEntryRecord record_{};
};

}  // namespace xcd
