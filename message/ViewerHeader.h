#pragma once
// The texts of the message viewer's header panel, worked out without any
// widget from the current message's header and the packet state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

struct PacketState;

struct ViewerHeaderTexts {
  std::string dateTime;  // code page 437, as are from, to, subject and conf
  std::string from;
  std::string to;
  std::string subject;
  std::string number;
  std::string reference;
  std::string status;
  std::string conf;
  std::string caption;  // the viewer window's title
  std::string numberCaption;
  bool numberShown = true;
  int32_t index = 0;
  int32_t total = 0;
  // In a QWKE packet: whether a file attached to this message enables the
  // paperclip; nothing in a plain packet, where the paperclip is left alone.
  std::optional<bool> paperclip;
};

// "Monday January 15 2024 at 12:00 PM" for "01-15-24" and "12:00" (month,
// day, year, with any of the date separators); a two-digit year is put in
// the century that brings it nearest to thisYear. A date or time that cannot
// be read gives date + " (" + time + ")".
std::string HeaderDateTimeText(std::string_view date, std::string_view time, int thisYear);

// The status word of the header's status byte: "(PUBLIC)", "(PASSWORD)",
// "(SYSOP)", "  (PRIVATE)" or empty; in a QWKE packet " (PUBLIC)" ...
std::string StatusWord(uint8_t status, bool qwke);

// The words of the set QWKE area flags, each followed by a blank.
std::string AreaFlagWords(uint32_t flags);

// The panel texts for state.Position.HeaderBuffer. In a QWKE packet the current area
// flags are read again from toreader.ext into state.Position.AreaFlags.
ViewerHeaderTexts ViewerHeaderFor(PacketState& state, int thisYear);

}  // namespace ov
