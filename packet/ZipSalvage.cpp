#include "packet/ZipSalvage.h"

#include <filesystem>
#include <system_error>

#include "packet/BlockFile.h"
#include "packet/ReaderUtils.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

const std::string kLocalHeaderSignature("PK\x03\x04", 4);
const std::string kEndRecordSignature("PK\x05\x06", 4);
const std::string kDescriptorSignature("PK\x07\x08", 4);
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDescriptorSize = 16;
constexpr std::size_t kMaxArchiveComment = 0xFFFF;
constexpr std::size_t kMaxEntries = 0xFFFF;
constexpr uint32_t kDataDescriptorFlag = 0x0008;
// A size that only a Zip64 extra field can hold: not read here.
constexpr uint32_t kZip64Size = 0xFFFFFFFF;
constexpr uint32_t kMadeByDos20 = 20;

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

// One entry as its local header (and data descriptor) describe it.
struct LocalEntry {
  std::size_t headerAt = 0;
  std::size_t dataStart = 0;
  std::size_t dataEnd = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
};

// The descriptor after the data of an entry whose sizes follow it: the one
// whose compressed size is the distance from the data's start.
bool FindDescriptor(const std::string& bytes, LocalEntry& entry) {
  for (std::size_t at = bytes.find(kDescriptorSignature, entry.dataStart);
       at != std::string::npos && at + kDescriptorSize <= bytes.size();
       at = bytes.find(kDescriptorSignature, at + 1)) {
    if (Read32(bytes, at + 8) != at - entry.dataStart) continue;
    entry.crc = Read32(bytes, at + 4);
    entry.compressedSize = Read32(bytes, at + 8);
    entry.size = Read32(bytes, at + 12);
    entry.dataEnd = at;
    return true;
  }
  return false;
}

// The entry whose local header starts at the offset, when its header and
// data are whole.
bool ReadLocalEntry(const std::string& bytes, std::size_t at, LocalEntry& entry) {
  entry = LocalEntry{};
  entry.headerAt = at;
  if (at + kLocalHeaderSize > bytes.size()) return false;
  entry.dataStart = at + kLocalHeaderSize + Read16(bytes, at + 26) + Read16(bytes, at + 28);
  if (entry.dataStart > bytes.size()) return false;
  entry.crc = Read32(bytes, at + 14);
  entry.compressedSize = Read32(bytes, at + 18);
  entry.size = Read32(bytes, at + 22);
  const bool sizesFollow = (Read16(bytes, at + 6) & kDataDescriptorFlag) != 0;
  if (sizesFollow && FindDescriptor(bytes, entry)) return true;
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
  std::string out("PK\x01\x02", 4);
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

bool HasEndRecord(const std::string& bytes) {
  if (bytes.size() < kEndRecordSize) return false;
  const std::size_t tail = kEndRecordSize + kMaxArchiveComment;
  const std::size_t from = bytes.size() > tail ? bytes.size() - tail : 0;
  const std::size_t at = bytes.rfind(kEndRecordSignature);
  return at != std::string::npos && at >= from;
}

std::optional<std::string> ReadBounded(const std::string& path) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  if (error || size > kMaxSalvagedArchive) return std::nullopt;
  return ReadWholeFile(path);
}

}  // namespace

std::optional<SalvagedArchive> SalvageArchive(const std::string& damaged,
                                              const std::string& rebuilt) {
  const std::optional<std::string> bytes = ReadBounded(damaged);
  if (!bytes) return std::nullopt;
  SalvagedArchive salvaged;
  std::string archive;
  std::string directory;
  bool anyHeader = false;
  for (std::size_t at = bytes->find(kLocalHeaderSignature); at != std::string::npos;) {
    anyHeader = true;
    LocalEntry entry;
    if (!ReadLocalEntry(*bytes, at, entry)) {
      salvaged.brokenEntries.push_back(EntryName(*bytes, at));
      at = bytes->find(kLocalHeaderSignature, at + kLocalHeaderSignature.size());
      continue;
    }
    if (salvaged.wholeEntries.size() < kMaxEntries) {
      salvaged.wholeEntries.push_back(EntryName(*bytes, at));
      if (!rebuilt.empty()) {
        directory += CentralHeader(*bytes, entry, archive.size());
        archive.append(*bytes, entry.headerAt, entry.dataEnd - entry.headerAt);
      }
    }
    at = bytes->find(kLocalHeaderSignature, entry.dataEnd);
  }
  salvaged.damage = !anyHeader              ? ArchiveDamage::NotAZip
                    : HasEndRecord(*bytes) ? ArchiveDamage::DirectoryDamaged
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

}  // namespace ov
