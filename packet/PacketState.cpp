/*
 * Gives the process its one PacketState, built on the first call to packetState().
 */
#include "packet/PacketState.h"

#include "packet/QwkeFiles.h"

namespace ov {

PacketState& packetState() {
  // A function-local static is built once and destroyed at program exit.
  static PacketState state;
  return state;
}

}  // namespace ov
