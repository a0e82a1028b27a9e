#pragma once
// The entries of an archive from one listing, looked up by name without
// regard to case: the open lists its packet once, and every question about
// an entry of it is answered from that listing, not by reading the archive
// again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "packet/PacketArchive.h"

namespace ov {

class ArchiveListing {
 public:
  // Lists the archive (one reading of it); false when it cannot be listed,
  // and the listing is empty then.
  bool load(const std::string& archive);

  const std::vector<ArchiveEntry>& entries() const { return entries_; }
  // The entry stored under that name, case ignored (the last one when
  // several are); an entry in a folder answers only to its whole name, as
  // an extraction of that name would select it. Null when there is none.
  const ArchiveEntry* find(const std::string& name) const;
  // How many entries are stored under that name, case ignored.
  int count(const std::string& name) const;
  // The sizes those entries declare, added up.
  uint64_t declaredBytes(const std::string& name) const;

 private:
  struct Named {
    std::size_t last = 0;
    int count = 0;
    uint64_t bytes = 0;
  };
  std::vector<ArchiveEntry> entries_;
  std::unordered_map<std::string, Named> byName_;  // stored names, lower case
};

}  // namespace ov
