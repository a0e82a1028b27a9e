#pragma once
// The conference indexes of a packet just extracted into the work folder.
// Every part of the reader finds a conference's index as "<nnn>.ndx" (the
// number zero-padded to three digits), so indexes that a board named
// otherwise ("7.NDX", "0001.NDX") are renamed to that; a packet that came
// without any index file gets one per conference, and a packet without a
// personal index gets "personal.ndx", built from the headers of
// messages.dat.
#include <string>
#include <vector>

namespace ov {

// Renames every conference index of the folder to its three-digit name.
// When several files stand for one conference, the one already named so
// (else the first by name) is kept and the others are removed.
void NormalizeIndexNames(const std::string& workDir);

// For the open of a mail packet: the names made uniform; then, walking the
// headers of messages.dat from block 2 by their block counts (a block whose
// count is not a number of at least 1 is no header: the walk looks at the
// next block), "<nnn>.ndx" written for every conference that has a message
// when the folder has no index file at all, and "personal.ndx" for the
// messages addressed to one of the user's names (UTF-8) when the packet
// brought no personal index and such messages exist. A message is
// addressed to a name when its To field and the name are the same in upper
// case without surrounding blanks, as the board compares them. False,
// after "Could not write file <name>", when an index cannot be written.
bool PrepareConferenceIndexes(const std::string& workDir,
                              const std::vector<std::string>& userNames);

}  // namespace ov
