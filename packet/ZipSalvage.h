#pragma once
// A zip archive whose central directory cannot be read (the file is cut
// short, its directory is damaged, or it is no zip at all), rebuilt from the
// entries whose local headers and data are whole, so that the archive
// component can read what is left of it. Its entries keep their bytes; only
// a new central directory is written after them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ov {

enum class ArchiveDamage {
  NotAZip,           // no local header anywhere
  CutShort,          // no end of central directory: the file ends early
  DirectoryDamaged,  // the end record is there, the directory cannot be read
};

struct SalvagedArchive {
  ArchiveDamage damage = ArchiveDamage::NotAZip;
  int32_t wholeEntries = 0;
  // Entries whose local header is there but whose data is not whole.
  std::vector<std::string> brokenEntries;
};

// Larger archives are not salvaged: they are read into memory.
inline constexpr uint64_t kMaxSalvagedArchive = uint64_t{64} << 20;

// Reads the damaged archive and writes the rebuilt one (its whole entries
// in file order, an empty archive when there are none). Nothing when the
// damaged file cannot be read (or is above the bound) or the rebuilt one
// cannot be written.
std::optional<SalvagedArchive> SalvageArchive(const std::string& damaged,
                                              const std::string& rebuilt);

}  // namespace ov
