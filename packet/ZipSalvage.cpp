#include "packet/ZipSalvage.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "packet/BlockFile.h"
#include "packet/ReaderUtils.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

const std::string kLocalHeaderSignature("PK\x03\x04", 4);
const std::string kCentralHeaderSignature("PK\x01\x02", 4);
const std::string kEndRecordSignature("PK\x05\x06", 4);
const std::string kDescriptorSignature("PK\x07\x08", 4);
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDescriptorSize = 16;
constexpr std::size_t kMaxArchiveComment = 0xFFFF;
constexpr uint32_t kDataDescriptorFlag = 0x0008;
// A size that only a Zip64 extra field can hold: not read here.
constexpr uint32_t kZip64Size = 0xFFFFFFFF;
constexpr uint32_t kMadeByDos20 = 20;
constexpr uint32_t kNoDescriptor = 0xFFFFFFFF;

uint32_t Read16(const std::string& bytes, std::size_t at) {
  return static_cast<uint8_t>(bytes[at]) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t Read32(const std::string& bytes, std::size_t at) {
  return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

bool SizesFollow(const std::string& bytes, std::size_t localHeader) {
  return (Read16(bytes, localHeader + 6) & kDataDescriptorFlag) != 0;
}

// Where an entry's data starts: after its local header, name and extra
// field. Nothing when the header does not fit in the file.
std::optional<std::size_t> DataStart(const std::string& bytes, std::size_t localHeader) {
  if (localHeader + kLocalHeaderSize > bytes.size()) return std::nullopt;
  const std::size_t start =
      localHeader + kLocalHeaderSize + Read16(bytes, localHeader + 26) + Read16(bytes, localHeader + 28);
  if (start > bytes.size()) return std::nullopt;
  return start;
}

// The data descriptors of the entries whose sizes follow their data. For
// each such entry the descriptor is the first one whose compressed size is
// its distance from the entry's data: found for all entries in one pass
// over the descriptors, so that a file full of headers and descriptors
// costs no more than its size.
class Descriptors {
 public:
  explicit Descriptors(const std::string& bytes) {
    for (std::size_t at = bytes.find(kLocalHeaderSignature); at != std::string::npos;
         at = bytes.find(kLocalHeaderSignature, at + 1)) {
      const auto start = DataStart(bytes, at);
      if (start && SizesFollow(bytes, at)) dataStarts_.push_back(static_cast<uint32_t>(*start));
    }
    std::sort(dataStarts_.begin(), dataStarts_.end());
    dataStarts_.erase(std::unique(dataStarts_.begin(), dataStarts_.end()), dataStarts_.end());
    found_.assign(dataStarts_.size(), kNoDescriptor);
    if (dataStarts_.empty()) return;
    for (std::size_t at = bytes.find(kDescriptorSignature);
         at != std::string::npos && at + kDescriptorSize <= bytes.size();
         at = bytes.find(kDescriptorSignature, at + 1)) {
      const uint32_t compressed = Read32(bytes, at + 8);
      if (compressed > at) continue;
      const auto entry = std::lower_bound(dataStarts_.begin(), dataStarts_.end(),
                                          static_cast<uint32_t>(at - compressed));
      if (entry == dataStarts_.end() || *entry != at - compressed) continue;
      uint32_t& descriptor = found_[static_cast<std::size_t>(entry - dataStarts_.begin())];
      if (descriptor == kNoDescriptor) descriptor = static_cast<uint32_t>(at);
    }
  }

  // The descriptor of the entry whose data starts there, if it has one.
  std::optional<std::size_t> after(std::size_t dataStart) const {
    const auto entry = std::lower_bound(dataStarts_.begin(), dataStarts_.end(),
                                        static_cast<uint32_t>(dataStart));
    if (entry == dataStarts_.end() || *entry != dataStart) return std::nullopt;
    const uint32_t descriptor = found_[static_cast<std::size_t>(entry - dataStarts_.begin())];
    if (descriptor == kNoDescriptor) return std::nullopt;
    return descriptor;
  }

 private:
  std::vector<uint32_t> dataStarts_;
  std::vector<uint32_t> found_;
};

// One entry as its local header (and data descriptor) describe it.
struct LocalEntry {
  std::size_t headerAt = 0;
  std::size_t dataStart = 0;
  std::size_t dataEnd = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
};

// The entry whose local header starts at the offset, when its header and
// data are whole.
bool ReadLocalEntry(const std::string& bytes, const Descriptors& descriptors, std::size_t at,
                    LocalEntry& entry) {
  entry = LocalEntry{};
  entry.headerAt = at;
  const auto start = DataStart(bytes, at);
  if (!start) return false;
  entry.dataStart = *start;
  entry.crc = Read32(bytes, at + 14);
  entry.compressedSize = Read32(bytes, at + 18);
  entry.size = Read32(bytes, at + 22);
  const bool sizesFollow = SizesFollow(bytes, at);
  if (sizesFollow) {
    if (const auto descriptor = descriptors.after(entry.dataStart)) {
      entry.crc = Read32(bytes, *descriptor + 4);
      entry.compressedSize = Read32(bytes, *descriptor + 8);
      entry.size = Read32(bytes, *descriptor + 12);
      entry.dataEnd = *descriptor;
      return true;
    }
  }
  if (entry.compressedSize == kZip64Size || entry.size == kZip64Size) return false;
  if (sizesFollow && entry.compressedSize == 0) return false;
  entry.dataEnd = entry.dataStart + entry.compressedSize;
  return entry.dataEnd <= bytes.size();
}

std::string EntryName(const std::string& bytes, std::size_t at) {
  if (at + kLocalHeaderSize > bytes.size()) return {};
  return bytes.substr(at + kLocalHeaderSize,
                      std::min<std::size_t>(Read16(bytes, at + 26),
                                            bytes.size() - at - kLocalHeaderSize));
}

std::string CentralHeader(const std::string& bytes, const LocalEntry& entry, std::size_t offset) {
  const std::string name = EntryName(bytes, entry.headerAt);
  std::string out = kCentralHeaderSignature;
  Put16(out, kMadeByDos20);
  // Version needed, flags, method, time and date as the local header has them.
  out.append(bytes, entry.headerAt + 4, 10);
  Put32(out, entry.crc);
  Put32(out, entry.compressedSize);
  Put32(out, entry.size);
  Put16(out, static_cast<uint32_t>(name.size()));
  out.append(12, '\0');  // extra and comment lengths, disk, internal and external attributes
  Put32(out, static_cast<uint32_t>(offset));
  return out + name;
}

// The end of central directory record: the last one in the tail the
// archive comment can occupy.
std::optional<std::size_t> EndRecord(const std::string& bytes) {
  if (bytes.size() < kEndRecordSize) return std::nullopt;
  const std::size_t tail = kEndRecordSize + kMaxArchiveComment;
  const std::size_t from = bytes.size() > tail ? bytes.size() - tail : 0;
  const std::size_t at = bytes.rfind(kEndRecordSignature, bytes.size() - kEndRecordSize);
  if (at == std::string::npos || at < from) return std::nullopt;
  return at;
}

std::optional<std::string> ReadBounded(const std::string& path) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  if (error || size > kMaxSalvagedArchive) return std::nullopt;
  return ReadWholeFile(path);
}

// The bytes an entry named by the central directory takes from its local
// header to the end of its data (and descriptor); nothing when no local
// header of the same name is where the directory says.
std::optional<std::size_t> NamedEntryEnd(const std::string& bytes, std::size_t central) {
  const std::size_t local = Read32(bytes, central + 42);
  const std::size_t nameLength = Read16(bytes, central + 28);
  const auto start = DataStart(bytes, local);
  if (!start || bytes.compare(local, 4, kLocalHeaderSignature) != 0 ||
      Read16(bytes, local + 26) != nameLength ||
      bytes.compare(local + kLocalHeaderSize, nameLength, bytes, central + kCentralHeaderSize,
                    nameLength) != 0)
    return std::nullopt;
  std::size_t end = *start + Read32(bytes, central + 20);
  if (SizesFollow(bytes, local)) {
    if (end + 4 <= bytes.size() && bytes.compare(end, 4, kDescriptorSignature) == 0)
      end += kDescriptorSize;
    else
      end += kDescriptorSize - 4;
  }
  return std::min(end, bytes.size());
}

}  // namespace

std::optional<SalvagedArchive> SalvageArchive(const std::string& damaged,
                                              const std::string& rebuilt) {
  const std::optional<std::string> bytes = ReadBounded(damaged);
  if (!bytes) return std::nullopt;
  const Descriptors descriptors(*bytes);
  SalvagedArchive salvaged;
  std::string archive;
  std::string directory;
  bool anyHeader = false;
  for (std::size_t at = bytes->find(kLocalHeaderSignature); at != std::string::npos;) {
    anyHeader = true;
    LocalEntry entry;
    if (!ReadLocalEntry(*bytes, descriptors, at, entry)) {
      salvaged.brokenEntries.push_back(EntryName(*bytes, at));
      at = bytes->find(kLocalHeaderSignature, at + kLocalHeaderSignature.size());
      continue;
    }
    if (salvaged.wholeEntries.size() < kMaxSalvagedEntries) {
      salvaged.wholeEntries.push_back(EntryName(*bytes, at));
      if (!rebuilt.empty()) {
        directory += CentralHeader(*bytes, entry, archive.size());
        archive.append(*bytes, entry.headerAt, entry.dataEnd - entry.headerAt);
      }
    } else {
      salvaged.entryBoundReached = true;
    }
    at = bytes->find(kLocalHeaderSignature, entry.dataEnd);
  }
  salvaged.damage = !anyHeader               ? ArchiveDamage::NotAZip
                    : EndRecord(*bytes)      ? ArchiveDamage::DirectoryDamaged
                                             : ArchiveDamage::CutShort;
  if (rebuilt.empty()) return salvaged;
  const std::size_t directoryAt = archive.size();
  archive += directory;
  archive += kEndRecordSignature;
  Put32(archive, 0);  // this disk, the directory's disk
  Put16(archive, static_cast<uint32_t>(salvaged.wholeEntries.size()));
  Put16(archive, static_cast<uint32_t>(salvaged.wholeEntries.size()));
  Put32(archive, static_cast<uint32_t>(directory.size()));
  Put32(archive, static_cast<uint32_t>(directoryAt));
  Put16(archive, 0);  // comment length
  BlockFile out;
  const bool written = out.create(rebuilt) && out.append(archive.data(), archive.size());
  out.close();
  if (!written) return std::nullopt;
  return salvaged;
}

bool DirectoryAgreesWithLocalHeaders(const std::string& archive) {
  const std::optional<std::string> read = ReadBounded(archive);
  if (!read) return true;
  const std::string& bytes = *read;
  const auto end = EndRecord(bytes);
  if (!end) return false;
  const std::size_t directoryAt = Read32(bytes, *end + 16);
  const std::size_t directorySize = Read32(bytes, *end + 12);
  if (directoryAt > *end || directorySize > *end - directoryAt) return false;
  // The stretches of the file the named entries take, and the stretches
  // between them, where no local header may hide.
  std::vector<std::pair<std::size_t, std::size_t>> taken;
  for (std::size_t at = directoryAt; at < directoryAt + directorySize;) {
    if (at + kCentralHeaderSize > bytes.size() ||
        bytes.compare(at, 4, kCentralHeaderSignature) != 0)
      return false;
    const std::size_t next = at + kCentralHeaderSize + Read16(bytes, at + 28) +
                             Read16(bytes, at + 30) + Read16(bytes, at + 32);
    if (next > bytes.size()) return false;
    const auto entryEnd = NamedEntryEnd(bytes, at);
    if (!entryEnd) return false;
    taken.emplace_back(Read32(bytes, at + 42), *entryEnd);
    at = next;
  }
  std::sort(taken.begin(), taken.end());
  std::size_t covered = 0;
  const auto headerBetween = [&](std::size_t from, std::size_t to) {
    return to > from &&
           std::string_view(bytes).substr(from, to - from).find(kLocalHeaderSignature) !=
               std::string_view::npos;
  };
  for (const auto& [from, to] : taken) {
    if (headerBetween(covered, from)) return false;
    covered = std::max(covered, to);
  }
  return !headerBetween(covered, directoryAt);
}

}  // namespace ov
