#pragma once
// A zip archive rebuilt from the entries whose local headers and data are
// whole, so that the archive component can read what is left of an archive
// whose central directory cannot be read or cannot be trusted (the file is
// cut short, its directory is damaged, or it is no zip at all). The entries
// keep their bytes; only a new central directory is written after them.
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
  // What ails the archive, judged from its bytes, when the library cannot
  // read its directory.
  ArchiveDamage damage = ArchiveDamage::NotAZip;
  // The names of the entries whose local header and data are whole, and of
  // those whose local header is there but whose data is not, in file order.
  std::vector<std::string> wholeEntries;
  std::vector<std::string> brokenEntries;
};

// Larger archives are not salvaged: they are read into memory.
inline constexpr uint64_t kMaxSalvagedArchive = uint64_t{64} << 20;

// Reads the damaged archive's local headers and, when a path is given for
// it, writes the rebuilt one (its whole entries in file order, an empty
// archive when there are none). Nothing when the damaged file cannot be
// read (or is above the bound) or the rebuilt one cannot be written.
std::optional<SalvagedArchive> SalvageArchive(const std::string& damaged,
                                              const std::string& rebuilt = {});

}  // namespace ov
