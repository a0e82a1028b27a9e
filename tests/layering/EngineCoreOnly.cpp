// A program made of the whole packet engine and the plain platform and
// components libraries, linked with Qt Core alone (see CMakeLists.txt).
#include "packet/PacketClose.h"
#include "packet/PacketState.h"

int main() {
  ov::ResetPacketState();
  return ov::packetState().Packet.PacketOpen ? 1 : 0;
}
