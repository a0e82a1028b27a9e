#pragma once
// control.dat names the board, the caller and the conferences. Reading it
// fills the board fields of the packet state and builds the two conference
// lists: every conference of the board, and the conferences with an index
// file in the packet (plus the Personal, Search and Replies entries).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

inline constexpr const char* kControlFileName = "control.dat";
constexpr int kMailLineWidth = 50;
constexpr int32_t kMaxConferenceNumber = 65535;  // a 16-bit number in every header

// Reads control.dat of the work folder; the packet file name only labels the
// progress window. False, with a message, when the file cannot be read or its
// conference count is not a number.
bool ReadControlDat(const std::string& packetFileName);
// The caller's name of control.dat in the folder (line 7, at most 25
// characters), read ahead of the rest; empty when there is none.
std::string ControlDatUserName(const std::string& folder);

// The with-mail line of a conference: the number (blanks removed, "0" put in
// front up to 3 digits), blanks up to column 11 (at least one), the name,
// all padded or cut to 50 characters.
std::string MailConferenceLine(std::string_view numberLine, std::string_view nameLine);
// "Personal", "Search" or "Replies" padded to 50 characters.
std::string PseudoConferenceLine(std::string_view name);
// Adds the Replies line ahead of a last line whose first word is "Search",
// otherwise at the end.
void AddRepliesLine(std::vector<std::string>& mailConferences);

// The display name of a conference list line; the pseudo-conference lines
// are answered whole.
std::string ConferenceName(std::string_view line, bool qwkeMode);
std::string ConferenceName(std::string_view line);  // with packetState().Packet.QwkeMode

// The last all-conference line whose number equals the given one; empty
// when there is none.
std::string FindConference(const std::vector<std::string>& allConferences, int32_t number);
std::string FindConference(int32_t number);  // in packetState().Packet.AllConferences

}  // namespace ov
