#pragma once
// The boards the reader has kept a board folder for (a folder beside the
// program data named after the BBS ID, holding a copy of control.dat): a
// new reply packet can be started for any of them without a mail packet.
#include <string>
#include <vector>

namespace ov {

struct KnownBoard {
  std::string name;   // line 1 of control.dat
  std::string bbsId;  // line 5 after its first comma (the whole line without one)
};

// The boards of the folders in dataDir that hold control.dat, in the order
// of their folder names, the work folder left out. A control.dat that
// cannot be read is left out.
std::vector<KnownBoard> KnownBoards(const std::string& dataDir);

}  // namespace ov
