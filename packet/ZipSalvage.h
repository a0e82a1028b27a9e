#pragma once
// A zip archive rebuilt from the entries whose local headers and data are
// whole, so that the archive component can read what is left of an archive
// whose central directory cannot be read or cannot be trusted (the file is
// cut short, its directory is damaged, or it is no zip at all). The entries
// keep their bytes; only a new central directory is written after them.
// Both the check of a directory and the salvage take time in proportion to
// the archive's size, whatever its bytes say.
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
  // What ails the archive, judged from its bytes, when the library cannot
  // read its directory.
  ArchiveDamage damage = ArchiveDamage::NotAZip;
  // The names of the entries whose local header and data are whole, and of
  // those whose local header is there but whose data is not, in file order.
  std::vector<std::string> wholeEntries;
  std::vector<std::string> brokenEntries;
  // More whole entries than an archive can name: those after the bound
  // were left out.
  bool entryBoundReached = false;
};

// The most entries a rebuilt archive names.
inline constexpr std::size_t kMaxSalvagedEntries = 0xFFFF;

// Larger archives are not salvaged: they are read into memory.
inline constexpr uint64_t kMaxSalvagedArchive = uint64_t{64} << 20;

// Reads the damaged archive's local headers and, when a path is given for
// it, writes the rebuilt one (its whole entries in file order, an empty
// archive when there are none). Nothing when the damaged file cannot be
// read (or is above the bound) or the rebuilt one cannot be written.
std::optional<SalvagedArchive> SalvageArchive(const std::string& damaged,
                                              const std::string& rebuilt = {});

// True when the archive's central directory can be read and agrees with its
// local headers: every entry it names starts where it says with a local
// header of the same name, and no local header lies outside the entries it
// names. Such an archive needs no salvage. True for an archive above the
// bound too, or one that cannot be read: no salvage could read it either.
bool DirectoryAgreesWithLocalHeaders(const std::string& archive);

}  // namespace ov
