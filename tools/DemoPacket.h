#pragma once
// A small, friendly packet to show the reader with: a board, four
// conferences, fifteen messages (replies with quotes, private mail to the
// user), toreader.ext, door.id, newfiles.dat and one attached file.
#include "tools/PacketDescription.h"

namespace ov::builder {

Packet demoPacket();

}  // namespace ov::builder
