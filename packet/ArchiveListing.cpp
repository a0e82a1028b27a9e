/*
 * Lists an archive once and indexes its entries by stored name. For each name it keeps the
 * position of the last entry, how many entries share the name and their declared sizes added up.
 * The lookups lower-case the name they are asked for and answer from that index, giving null or
 * zero for an unknown name.
 */
#include "packet/ArchiveListing.h"

#include <algorithm>

#include "packet/FileNames.h"

namespace ov {

bool ArchiveListing::load(const std::string& archive) {
  byName_.clear();
  if (!ListArchive(archive, entries_)) return false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Named& named = byName_[entries_[i].storedName];
    named.last = i;
    ++named.count;
    // A negative declared size adds nothing to the sum.
    named.bytes += static_cast<uint64_t>(std::max<int64_t>(entries_[i].size, 0));
  }
  return true;
}

const ArchiveEntry* ArchiveListing::find(const std::string& name) const {
  const auto it = byName_.find(LowerCase(name));
  return it == byName_.end() ? nullptr : &entries_[it->second.last];
}

int ArchiveListing::count(const std::string& name) const {
  const auto it = byName_.find(LowerCase(name));
  return it == byName_.end() ? 0 : it->second.count;
}

uint64_t ArchiveListing::declaredBytes(const std::string& name) const {
  const auto it = byName_.find(LowerCase(name));
  return it == byName_.end() ? 0 : it->second.bytes;
}

}  // namespace ov
