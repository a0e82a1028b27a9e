#pragma once
// door.id: the board's mail door says who it is and which commands it
// takes. Lines are "KEY = value"; limits are "CONTROLTYPE = MAXKEYWORDS 10".
// Keywords are found as upper-case substrings of a line.
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

inline constexpr const char* kDoorIdFileName = "door.id";

// Bits of DoorSettingsRecord::ControlTypes, one per keyword of a
// "CONTROLTYPE" line.
namespace DoorControl {
inline constexpr uint16_t Add = 0x0001;
inline constexpr uint16_t Drop = 0x0002;
inline constexpr uint16_t Reset = 0x0004;
inline constexpr uint16_t Keyword = 0x0008;
inline constexpr uint16_t Filter = 0x0010;
inline constexpr uint16_t Twit = 0x0020;
inline constexpr uint16_t AllowRequest = 0x0040;
inline constexpr uint16_t Receipt = 0x0080;
inline constexpr uint16_t AllowFiles = 0x0100;
inline constexpr uint16_t AllowAttach = 0x0200;
}  // namespace DoorControl

// Reads door.id of the work folder into packetState().Packet.DoorSettings, which is
// cleared first. A limit that is not a number stays 0. False, with
// "Could not read file - Door.id", when the file cannot be read.
bool ReadDoorId();

// The value word of a line: n times, everything up to and including the
// first blank is removed (while there is one); then the text is cut before
// its first blank.
std::string WordAfter(std::string_view line, int n);

}  // namespace ov
