#pragma once
// The conference indexes of a packet just extracted into the work folder.
// Every part of the reader finds a conference's index as "<nnn>.ndx" (the
// number zero-padded to three digits), so indexes that a board named
// otherwise ("7.NDX", "0001.NDX") are renamed to that; and a packet that
// came without any index file gets one per conference, built from the
// headers of messages.dat.
#include <string>

namespace ov {

// Renames every conference index of the folder to its three-digit name.
// When several files stand for one conference, the one already named so
// (else the first by name) is kept and the others are removed.
void NormalizeIndexNames(const std::string& workDir);

// Writes "<nnn>.ndx" for every conference that has a message in
// messages.dat, walking its headers from block 2 by their block counts (a
// block whose count is not a number of at least 1 is no header: the walk
// looks at the next block). False, after "Could not write file <name>",
// when an index cannot be written.
bool BuildIndexesFromMessages(const std::string& workDir);

// Both, for the open of a mail packet: the names made uniform, then the
// indexes built when the folder has no index file at all.
bool PrepareConferenceIndexes(const std::string& workDir);

}  // namespace ov
