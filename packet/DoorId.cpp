/*
 * Reads door.id line by line into the packet's door settings. Every line is tested against every
 * keyword as a substring, so one line can set several fields. Later lines overwrite earlier string
 * values and limits, while ControlTypes bits only accumulate.
 */
#include "packet/DoorId.h"

#include <array>
#include <optional>
#include <utility>

#include "packet/DecimalText.h"
#include "packet/FileNames.h"
#include "packet/PacketState.h"
#include "packet/TextLines.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

// Matched as substrings, so "CONTROLTYPE = MAXKEYWORDS 10" also sets the Keyword bit, and
// MAXFILTERS and MAXTWITS set Filter and Twit.
constexpr std::array<std::pair<const char*, uint16_t>, 10> kControlKeywords{{
    {"ADD", DoorControl::Add},
    {"DROP", DoorControl::Drop},
    {"RESET", DoorControl::Reset},
    {"KEYWORD", DoorControl::Keyword},
    {"FILTER", DoorControl::Filter},
    {"TWIT", DoorControl::Twit},
    {"ALLOWATTACH", DoorControl::AllowAttach},
    {"ALLOWFILES", DoorControl::AllowFiles},
    {"ALLOWREQUEST", DoorControl::AllowRequest},
    {"RECEIPT", DoorControl::Receipt},
}};

bool Contains(std::string_view line, std::string_view word) {
  return line.find(word) != std::string_view::npos;
}

// Word 3 of "CONTROLTYPE = MAXKEYWORDS 10" is "10". A missing or non-numeric value gives 0.
int32_t LimitOf(std::string_view line) { return ParseUnsigned(WordAfter(line, 3)).value_or(0); }

void TakeControlType(std::string_view line, DoorSettingsRecord& door) {
  for (const auto& [keyword, bit] : kControlKeywords)
    if (Contains(line, keyword)) door.ControlTypes |= bit;
  if (Contains(line, "MAXKEYWORDS")) door.MaxKeywords = LimitOf(line);
  if (Contains(line, "MAXFILTERS")) door.MaxFilters = LimitOf(line);
  if (Contains(line, "MAXTWITS")) door.MaxTwits = LimitOf(line);
  if (Contains(line, "MAXREQUESTS")) door.MaxRequests = LimitOf(line);
}

void TakeLine(std::string_view line, DoorSettingsRecord& door) {
  // Word 2 skips the key and the "=": "DOOR = QMAIL" gives "QMAIL".
  if (Contains(line, "DOOR")) door.DoorName = WordAfter(line, 2);
  if (Contains(line, "VERSION")) door.DoorVersion = WordAfter(line, 2);
  if (Contains(line, "SYSTEM")) door.System = WordAfter(line, 2);
  if (Contains(line, "CONTROLNAME")) door.ControlName = WordAfter(line, 2);
  if (Contains(line, "CONTROLTYPE")) TakeControlType(line, door);
}

}  // namespace

// With fewer blanks than n it stops early, so "DOOR=X" gives "DOOR=X". Only one word is kept, so
// "SYSTEM = My BBS" gives "My".
std::string WordAfter(std::string_view line, int n) {
  for (int i = 0; i < n; ++i) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return std::string(line.substr(0, line.find(' ')));
}

bool ReadDoorId() {
  PacketState& state = packetState();
  // Cleared so that values from an earlier door.id do not survive a file that lacks them.
  state.Packet.DoorSettings = DoorSettingsRecord{};
  const std::string path = FindFileNoCase(state.Settings.WorkDir, kDoorIdFileName);
  std::optional<TextLineReader> reader;
  if (!path.empty()) reader.emplace(path);
  if (!reader || !reader->isOpen()) {
    messageDlg("Could not read file - Door.id", MsgKind::Information);
    return false;
  }
  while (auto line = reader->next()) TakeLine(*line, state.Packet.DoorSettings);
  return true;
}

}  // namespace ov
