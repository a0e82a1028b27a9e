#pragma once
// The replies a reply packet really holds, read without the reader: its
// entries through libzip, its reply files walked block by block by a
// walker of the fuzz targets' own. The reply packet targets check the
// take-up and the packet the close writes against it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/support/FuzzWorld.h"

namespace ov::fuzz {

// One reply as the checks compare it: its header with the fields the
// reader rewrites (the Blocks field, the active and read marks) blanked,
// and its text blocks.
struct ComparedReply {
  std::string header;
  std::string text;
  bool killed = false;
  bool operator==(const ComparedReply& other) const {
    return header == other.header && text == other.text;
  }
};

// The replies of the packet's reply file entries (<bbsId>.msg in any case,
// also inside folders, in archive order) as the take-up must list them:
// each reply once where two entries hold it, a cut copy of a reply that
// another entry holds whole left out, replies of one entry all kept.
// Nothing when libzip cannot read the packet or one of those entries, or
// when an entry's replies do not all begin with a block that looks like a
// reply's header: what the reader then takes up is not defined by them.
std::optional<std::vector<ComparedReply>> ReferenceReplies(const std::filesystem::path& packet,
                                                           const std::string& bbsId);

// The reader's listing in the same form.
std::vector<ComparedReply> Compared(const std::vector<TakenUpReply>& replies);

}  // namespace ov::fuzz
