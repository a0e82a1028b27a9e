#pragma once
// Adding and dropping conferences at the board's mail door. A QWKE door
// takes AREA lines in todoor.ext; a plain QWK door takes control messages:
// small messages to the door's control name (door.id) that travel in the
// reply packet like replies, listed in replies.NDX.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

struct OpenPacketRecord;
struct PositionRecord;

inline constexpr const char* kMarkMailDoor = "MARKMAIL";
inline constexpr const char* kQmailDoor = "QMAIL";

// What the conference dialog asks: the all-conference line chosen (number,
// blank, name), the message types (0 all, 1 personal, 2 personal and those
// to ALL, -1 none chosen) and the three extras of a QWKE door.
struct ConferenceChoice {
  std::string conferenceLine;
  int messageTypes = 0;
  bool includeOwnMail = false;
  bool keywordSearches = false;
  bool filterSearches = false;
};

// The add command of a plain QWK door for the conference number (no leading
// zeros): "ADD", "YOUR" or "YA" for MARKMAIL (it goes into the Subject);
// "ADD <n>", with " YOURS" for personal mail, for QMAIL (it goes into the
// body). No message types chosen adds all mail. Nothing for another door.
std::optional<std::string> PlainAddCommand(std::string_view controlName, int messageTypes,
                                           std::string_view number);
// The flag letters of a QWKE AREA add line: a, p or g by the message
// types, then w, k and f for the extras.
std::string AreaAddLetters(const ConferenceChoice& choice);

// Writes one control message for the door: header (BuildControlHeader) and
// one text block (the command and the line end for QMAIL, blanks for any
// other door) at the end of messages.dat, listed in replies.NDX (which adds
// the Replies conference the first time). True on success, and the packet's
// reply count goes up. On failure the user was told ("Could not create
// <To> reply", or the replies index's own message) and messages.dat and
// replies.NDX are as they were.
bool WriteControlMessage(std::string_view command, std::string_view target,
                         OpenPacketRecord& packet);
bool WriteControlMessage(std::string_view command, std::string_view target,
                         OpenPacketRecord& packet, const std::tm& now);

// The add of the conference dialog's choice, with the questions and
// messages of the add command. True when the door command was queued.
bool AddConference(const ConferenceChoice& choice, OpenPacketRecord& packet);
// Drops the current conference of the with-mail list, after asking. The
// Personal, Search and Replies conferences are refused, and so is a QWKE
// conference the sysop forces. True when the door command was queued.
bool DropConference(OpenPacketRecord& packet, const PositionRecord& position);

// The conference number of a conference line's first word (0 to 65535).
std::optional<int32_t> ConferenceNumberOf(std::string_view line);

}  // namespace ov
