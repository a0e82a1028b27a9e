/*
 * Opens the archive read-only with libzip and reads each entry by its index, pairing the name with
 * the bytes. At the end the archive is discarded, not written back.
 */
#include "tests/support/ZipEntries.h"

#include <zip.h>

namespace ov::test {

std::vector<std::pair<std::string, std::string>> ZipEntries(const std::filesystem::path& archive) {
  std::vector<std::pair<std::string, std::string>> entries;
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (zip == nullptr) return {{"<not a zip archive>", ""}};
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    std::string bytes;
    bool whole = false;
    // An entry counts as whole only when one read returns exactly the size its stat reports. A
    // failed open, a failed stat or a short read all give "<unreadable>".
    if (file != nullptr && zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) == 0) {
      bytes.resize(stat.size);
      whole = zip_fread(file, bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
    }
    if (!whole) bytes = "<unreadable>";
    if (file != nullptr) zip_fclose(file);
    entries.emplace_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0), bytes);
  }
  zip_discard(zip);
  return entries;
}

}  // namespace ov::test
