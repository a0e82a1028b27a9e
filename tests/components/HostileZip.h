#pragma once
// Builds archives that no honest archiver writes: names that climb out of
// the extract folder, absolute names, symbolic links, damaged checksums,
// encrypted entries.
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace ov::test {

struct RawEntry {
  std::string name;
  std::string data;
  bool symlink = false;  // stored as a Unix symbolic link whose target is data
  bool badCrc = false;   // stored, with its CRC-32 changed after writing
  std::string password{};  // traditional encryption when not empty
  // The uncompressed size its headers declare, in place of the real one.
  std::optional<uint32_t> declaredSize{};
};

inline uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Writes the entries with libzip, then changes one byte of every copy of
// the CRC of each badCrc entry and puts the declared size of the others
// into both of their headers (local header and central directory).
inline bool WriteRawZip(const std::filesystem::path& path, const std::vector<RawEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const auto& entry : entries) {
    zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW) : -1;
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    if (!entry.password.empty())
      zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                              entry.password.c_str());
    if (entry.symlink)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  std::string bytes = readFileBytes(path);
  for (const auto& entry : entries) {
    if (!entry.badCrc) continue;
    uint32_t crc = Crc32(entry.data);
    std::string pattern(reinterpret_cast<const char*>(&crc), 4);  // little-endian
    for (std::size_t at = bytes.find(pattern); at != std::string::npos; at = bytes.find(pattern, at + 4))
      bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  }
  for (const auto& entry : entries) {
    if (!entry.declaredSize) continue;
    auto named = [&](std::size_t nameAt, std::size_t lengthAt) {
      const std::size_t length = static_cast<uint8_t>(bytes[lengthAt]) |
                                 static_cast<uint8_t>(bytes[lengthAt + 1]) << 8;
      return length == entry.name.size() && bytes.compare(nameAt, length, entry.name) == 0;
    };
    auto put = [&](std::size_t at) {
      for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((*entry.declaredSize >> (8 * i)) & 0xFF);
    };
    for (std::size_t at = 0; at + 46 + entry.name.size() <= bytes.size(); ++at) {
      if (bytes.compare(at, 4, "PK\x03\x04") == 0 && named(at + 30, at + 26)) put(at + 22);
      if (bytes.compare(at, 4, "PK\x01\x02") == 0 && named(at + 46, at + 28)) put(at + 24);
    }
  }
  writeFileBytes(path, bytes);
  return true;
}

}  // namespace ov::test
