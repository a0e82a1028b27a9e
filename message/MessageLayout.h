#pragma once
// The heading block that a message gets when it is saved to a text file or
// printed: date and number, From and reference, To and the received mark,
// subject and conference, then a rule of dashes. Built from the header of
// the message on show, as bytes (code page 437); the viewer and the editor
// put their own text lines under it.
#include <cstdint>
#include <string>
#include <vector>

#include "packet/MessageBase.h"

namespace ov {

struct PacketState;

// What the heading describes.
struct MessageHeading {
  QwkHeader header{};
  int32_t messageNumber = 0;  // position in the conference, 1-based
  int32_t messageCount = 0;
  std::string mailLine;        // the conference's line of the with-mail list
  std::string conferenceName;  // its name, blanks trimmed at both ends
};

// The message the viewer shows, in the conference the reader stands in.
MessageHeading HeadingOfShownMessage(const PacketState& state);

// "YES" for the status bytes of a received message (# * - ^ `), else "NO";
// "  (PRIVATE)" follows for the private ones (* +).
std::string ReceivedMark(uint8_t status);

// The saved heading: three empty lines, four field lines, 81 dashes.
std::vector<std::string> SavedHeadingLines(const MessageHeading& heading);
// The printed heading: three empty lines, then four field lines and 80
// dashes behind the margin.
std::vector<std::string> PrintedHeadingLines(const MessageHeading& heading);
// Every printed line after the empty ones starts with it.
inline constexpr const char* kPrintMargin = "     ";

}  // namespace ov
