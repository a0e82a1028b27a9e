// door.id as a board sends it: "KEY = value" lines and CONTROLTYPE limits,
// read into the door settings.
#include "fuzz/support/FuzzWorld.h"
#include "packet/DoorId.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  fuzz::writeFile(fuzz::folders().work / kDoorIdFileName, fuzz::bytesOf(data, size));
  ReadDoorId();
  return 0;
}
