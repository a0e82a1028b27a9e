#pragma once
// The entries of a reply packet that land on its reply file <BBSID>.msg,
// joined into one reply file: each reply with the Blocks field of the
// blocks it really has, so that no reply spans another's header, and a
// reply that another entry of the packet holds already (an archiver that
// appended the file twice, case twins, a copy in a folder) taken once.
// Replies written twice into one entry stay two: the user posted both.
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

struct JoinedReplies {
  bool written = false;
  int32_t replies = 0;  // the replies written
  // What the join changed, for the user: twins taken once, replies cut
  // short taken as they are, cut copies left out.
  std::vector<std::string> notices;
};

// Writes target from the entry files (in archive order, all of one entry
// name): the first block of the first entry (the BBS ID block of bbsId
// when it has none), then the replies of each entry.
JoinedReplies JoinReplyEntries(const std::vector<std::string>& files, const std::string& entryName,
                               const std::string& bbsId, const std::string& target);

}  // namespace ov
