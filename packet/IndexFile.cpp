/*
 * Reads and writes QWK index files. Each record is kIndexRecordSize bytes: a block number as a
 * four-byte MBF single, and at its fifth byte a conference byte. IndexFile loads the whole file
 * once and answers by 1-based record number, while ReadIndexEntry, WriteIndexEntry and
 * AppendIndexEntry open the file on each call and use positioned I/O. LongToMBF encodes whole
 * numbers exactly, and MbfToBlock accepts only positive whole values. CountIndexedMessages adds
 * the counts of the conference index store to those of .ndx files in the work folder that the
 * store does not cover.
 */
#include "packet/IndexFile.h"

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packet/ConferenceIndexStore.h"
#include "packet/DecimalText.h"
#include "packet/FileNames.h"
#include "packet/PacketState.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// The exponent byte is the top bit's index plus 129: the value 1 has exponent byte 129.
constexpr int kExponentBias = 129;
constexpr int kFractionBits = 23;
// The leading 1 of the mantissa is not stored; it is bit 23 once restored.
constexpr uint32_t kHiddenBit = 1u << kFractionBits;
constexpr int32_t kMaxConferenceIndex = 65535;  // the 16-bit number of every header

void ReportUnreadable(const std::string& fileName) { showError("Could not read file " + fileName); }

uint32_t FractionOf(const MbfSingle& mbf) {
  // Bit 7 of byte 2 is the sign, so it is masked out of the 23 fraction bits.
  return (static_cast<uint32_t>(mbf[2] & 0x7F) << 16) | (static_cast<uint32_t>(mbf[1]) << 8) |
         mbf[0];
}

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool RegularFileSize(int fd, uint64_t& size) {
  struct stat info {};
  // Directories and other non-regular files are refused.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

int32_t RecordsIn(uint64_t size) {
  const uint64_t records = size / kIndexRecordSize;
  // A partial record at the end is not counted; huge files are clamped to INT32_MAX records.
  return records > INT32_MAX ? INT32_MAX : static_cast<int32_t>(records);
}

bool WriteAll(int fd, const uint8_t* data, std::size_t count, uint64_t offset) {
  while (count > 0) {
    const ssize_t put = ::pwrite(fd, data, count, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes is treated as failure, or the loop would never end.
    if (put <= 0) return false;
    data += put;
    count -= static_cast<std::size_t>(put);
    offset += static_cast<uint64_t>(put);
  }
  return true;
}

}  // namespace

std::optional<IndexRecordBytes> EncodeIndexRecord(int32_t block, uint8_t conferenceByte) {
  // Block 0 is refused here although LongToMBF can encode it.
  if (block < 1) return std::nullopt;
  const auto mbf = LongToMBF(block);
  if (!mbf) return std::nullopt;
  return IndexRecordBytes{(*mbf)[0], (*mbf)[1], (*mbf)[2], (*mbf)[3], conferenceByte};
}

std::optional<MbfSingle> LongToMBF(int32_t n) {
  if (n < 0 || n > kMaxIndexedBlock) return std::nullopt;
  if (n == 0) return MbfSingle{0, 0, 0, 0};
  // Example: 6 (binary 110) has top bit 2. 6 << 21 is 0xC00000; masking the hidden bit leaves
  // 0x400000, so the bytes are {0, 0, 0x40, 131}.
  int topBit = 0;
  while ((n >> (topBit + 1)) != 0) ++topBit;
  const uint32_t fraction =
      (static_cast<uint32_t>(n) << (kFractionBits - topBit)) & (kHiddenBit - 1);
  return MbfSingle{
      static_cast<uint8_t>(fraction & 0xFF), static_cast<uint8_t>((fraction >> 8) & 0xFF),
      static_cast<uint8_t>(fraction >> 16), static_cast<uint8_t>(topBit + kExponentBias)};
}

double MBFToLong(const MbfSingle& mbf) {
  if (mbf[3] == 0) return 0.0;
  // The value is mantissa × 2^(exponent − 152): exponent 131 and mantissa 0xC00000 give 6. The
  // result may be fractional or negative.
  const double magnitude = std::ldexp(static_cast<double>(kHiddenBit | FractionOf(mbf)),
                                      mbf[3] - kExponentBias - kFractionBits);
  return (mbf[2] & 0x80) ? -magnitude : magnitude;
}

std::optional<int32_t> MbfToBlock(const MbfSingle& mbf) {
  const int exponent = mbf[3];
  // Zero and negative values are no block number.
  if (exponent == 0 || (mbf[2] & 0x80)) return std::nullopt;
  const int topBit = exponent - kExponentBias;
  // A top bit above 23 would need a negative shift.
  if (topBit < 0 || topBit >= kFractionBits + 1) return std::nullopt;
  const uint32_t mantissa = kHiddenBit | FractionOf(mbf);
  const int dropped = kFractionBits - topBit;
  // Example: 1.5 (exponent 129, fraction 0x400000) leaves bits below the point, so it is refused.
  if ((mantissa & ((1u << dropped) - 1)) != 0) return std::nullopt;  // not a whole number
  return static_cast<int32_t>(mantissa >> dropped);
}

bool IndexFile::load(const std::string& path) {
  // Cleared first, so a failed load leaves an empty index with count 0.
  bytes_.clear();
  // One open and one read of the whole file.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  uint64_t size = 0;
  if (!fd.ok() || !RegularFileSize(fd.get(), size)) return false;
  bytes_.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < bytes_.size()) {
    const ssize_t n = ::read(fd.get(), bytes_.data() + got, bytes_.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes_.clear();
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  // The buffer keeps only what was read, so a file that shrank yields fewer records.
  bytes_.resize(got);
  return true;
}

int32_t IndexFile::count() const { return RecordsIn(bytes_.size()); }

MbfSingle IndexFile::mbfAt(std::size_t offset) const {
  return MbfSingle{static_cast<uint8_t>(bytes_[offset]), static_cast<uint8_t>(bytes_[offset + 1]),
                   static_cast<uint8_t>(bytes_[offset + 2]),
                   static_cast<uint8_t>(bytes_[offset + 3])};
}

int32_t IndexFile::block(int32_t record) const {
  // Out-of-range records and values that are no block number both answer 0.
  if (record < 1 || record > count()) return 0;
  return MbfToBlock(mbfAt(static_cast<std::size_t>(record - 1) * kIndexRecordSize)).value_or(0);
}

uint8_t IndexFile::conferenceByte(int32_t record) const {
  if (record < 1 || record > count()) return 0;
  return static_cast<uint8_t>(bytes_[static_cast<std::size_t>(record - 1) * kIndexRecordSize + 4]);
}

bool ReadIndexFile(const std::string& fileName, IndexFile& index) {
  if (index.load(fileName)) return true;
  ReportUnreadable(fileName);
  return false;
}

std::string ConferenceIndexName(int32_t conference) {
  // Conference 5 gives "005.ndx"; 1234 gives "1234.ndx".
  return Pad3(std::to_string(conference)) + ".ndx";
}

std::optional<int32_t> ConferenceOfIndexName(std::string_view fileName) {
  constexpr std::string_view kExtension = ".ndx";
  // ".ndx" alone has no number. The case is folded, so "005.NDX" gives 5, while "replies.ndx"
  // fails the digits-only parse.
  if (fileName.size() <= kExtension.size()) return std::nullopt;
  const std::string name = LowerCase(std::string(fileName));
  if (!name.ends_with(kExtension)) return std::nullopt;
  return ParseUnsigned(std::string_view(name).substr(0, name.size() - kExtension.size()),
                       kMaxConferenceIndex);
}

int32_t ReadIndexEntry(const std::string& fileName, int32_t record) {
  Fd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  uint64_t size = 0;
  if (!fd.ok() || !RegularFileSize(fd.get(), size)) {
    ReportUnreadable(fileName);
    return 0;
  }
  if (record < 1 || record > RecordsIn(size)) return 0;
  MbfSingle mbf{};
  const auto offset = static_cast<off_t>(static_cast<uint64_t>(record - 1) * kIndexRecordSize);
  // Only the four MBF bytes are read; a short read answers 0.
  if (::pread(fd.get(), mbf.data(), mbf.size(), offset) != static_cast<ssize_t>(mbf.size()))
    return 0;
  return MbfToBlock(mbf).value_or(0);
}

bool WriteIndexEntry(const std::string& fileName, int32_t record, int32_t block,
                     uint8_t conferenceByte) {
  Fd fd(::open(fileName.c_str(), O_RDWR | O_CLOEXEC));
  uint64_t size = 0;
  if (!fd.ok() || !RegularFileSize(fd.get(), size)) {
    ReportUnreadable(fileName);
    return false;
  }
  const auto bytes = EncodeIndexRecord(block, conferenceByte);
  // The record may be one past the last, so writing record count + 1 appends. An invalid block or
  // record fails with no message.
  if (!bytes || record < 1 || record > RecordsIn(size) + 1) return false;
  return WriteAll(fd.get(), bytes->data(), bytes->size(),
                  static_cast<uint64_t>(record - 1) * kIndexRecordSize);
}

bool AppendIndexEntry(const std::string& fileName, int32_t block, uint8_t conferenceByte) {
  // A missing file is created (mode 0644). The offset is the end of the last whole record, so a
  // trailing partial record is overwritten.
  Fd fd(::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  uint64_t size = 0;
  if (!fd.ok() || !RegularFileSize(fd.get(), size)) {
    ReportUnreadable(fileName);
    return false;
  }
  const auto bytes = EncodeIndexRecord(block, conferenceByte);
  if (!bytes) return false;
  return WriteAll(fd.get(), bytes->data(), bytes->size(),
                  static_cast<uint64_t>(RecordsIn(size)) * kIndexRecordSize);
}

int32_t CountIndexEntries(const std::string& fileName) {
  std::error_code error;
  const bool isFile = fs::is_regular_file(fileName, error);
  const uintmax_t size = isFile ? fs::file_size(fileName, error) : 0;
  // An unreadable size or a non-regular file is reported and counts 0.
  if (!isFile || error) {
    ReportUnreadable(fileName);
    return 0;
  }
  return RecordsIn(size);
}

void CountIndexedMessages() {
  PacketState& state = packetState();
  const ConferenceIndexStore& store = state.Packet.Indexes;
  // Summed in 64 bits and clamped to INT32_MAX at the end. If the folder cannot be opened, the
  // store's total stands alone.
  int64_t total = store.totalRecords();
  // One listing, each size asked of the folder itself.
  if (DIR* folder = ::opendir(state.Settings.WorkDir.c_str())) {
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = LowerCase(entry->d_name);
      struct stat info {};
      // replies.ndx, names the store already covers, and anything that is not a regular file are
      // skipped. fstatat follows symbolic links here.
      if (name == "replies.ndx" || !name.ends_with(".ndx") || store.covers(name) ||
          ::fstatat(::dirfd(folder), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
        continue;
      total += RecordsIn(static_cast<uint64_t>(info.st_size));
    }
    ::closedir(folder);
  }
  state.Packet.TotalIndexEntries = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

}  // namespace ov
