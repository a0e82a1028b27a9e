#pragma once
// Killing and restoring a reply of the Replies conference: the active byte
// of its header flips between active (0xE1) and killed (0xE2). The reply is
// found through its record in replies.NDX, its header read from that block
// of the working messages.dat and written back to the same block, so that
// nothing but that one byte changes. A killed reply is left out of the reply
// packet when the packet is closed.
#include <cstdint>

namespace ov {

inline constexpr const char* kMessagesWriteError = "Could not write file - Messages.DAT";

// The reply at that 1-based position of replies.NDX; false (after a message
// box when a file could not be read or written) when nothing was changed.
bool ToggleReplyKilled(int32_t replyNumber);

}  // namespace ov
