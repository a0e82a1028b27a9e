// control.dat as a board sends it: the board lines, the conference count and
// the number and name line of every conference, read into the conference
// lists beside a few index files; then every list line is named and looked
// up as the windows do. Every with-mail line is 50 characters wide.
#include <cstdlib>

#include "fuzz/support/FuzzWorld.h"
#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  const auto& work = fuzz::folders().work;
  for (const char* index : {"000.ndx", "001.ndx", "002.ndx", "123.ndx", "personal.ndx"})
    fuzz::writeFile(work / index, "");
  fuzz::writeFile(work / kControlFileName, fuzz::bytesOf(data, size));
  if (!ReadControlDat("FUZZ.QWK")) return 0;

  PacketState& state = packetState();
  for (const std::string& line : state.Packet.MailConferences)
    if (line.size() != kMailLineWidth) std::abort();
  for (bool qwke : {false, true}) {
    for (const std::string& line : state.Packet.MailConferences) ConferenceName(line, qwke);
    for (const std::string& line : state.Packet.AllConferences) ConferenceName(line, qwke);
  }
  for (const std::string& line : state.Packet.MailConferences) {
    const auto number = ParseInt32(FirstWord(line));
    if (number) FindConference(*number);
  }
  AddRepliesLine(state.Packet.MailConferences);
  return 0;
}
