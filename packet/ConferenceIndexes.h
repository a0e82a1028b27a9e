#pragma once
// The conference indexes of a packet just taken into the open packet's
// store (ConferenceIndexStore). Every part of the reader finds a
// conference's index as "<nnn>" (the number zero-padded to three digits),
// so indexes that a board named otherwise ("7.NDX", "0001.NDX") are named
// so; a packet that came without any index gets one per conference, and a
// packet without a personal index gets one, built from the headers of
// messages.dat.
#include <string>
#include <vector>

namespace ov {

// For the open of a mail packet: the names made uniform; then, walking the
// headers of messages.dat (in workDir) from block 2 by their block counts
// (a block whose count is not a number of at least 1 is no header: the
// walk looks at the next block), an index for every conference that has a
// message when the store holds no index at all, and the personal index of
// the messages addressed to one of the user's names (the options' name and
// alias in UTF-8, and the packet's own user name of control.dat in code
// page 437, the one replies are written from) when the packet brought none
// and such messages exist. A message is addressed to a name when its To
// field and the name are the same in the upper case of code page 437
// without surrounding blanks, as the board compares them.
void PrepareConferenceIndexes(const std::string& workDir,
                              const std::vector<std::string>& userNames,
                              const std::string& packetUserName);

}  // namespace ov
