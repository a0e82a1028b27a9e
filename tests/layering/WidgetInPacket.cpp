// Must not build: the packet library offers no widgets to code that uses it.
#include <QWidget>

#include "packet/PacketClose.h"
#include "packet/PacketState.h"

int main() {
  QWidget window;
  ov::ResetPacketState();
  return 0;
}
