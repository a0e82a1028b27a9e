#include "packet/ControlMessages.h"

#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

// The QWK line-end byte as a char, so it can be appended to a std::string.
constexpr char kLineEnd = static_cast<char>(kQwkLineEnd);

// Same values as ConferenceChoice::messageTypes. The -1 of "none chosen" matches no enumerator, so
// PlainAddCommand treats it as all mail and AreaAddLetters adds no type letter.
enum class MessageTypes { All = 0, Personal = 1, PersonalAndAll = 2 };

void Warn(const std::string& text) { messageDlg(text, MsgKind::Warning); }

std::tm LocalNow() {
  const std::time_t seconds = std::time(nullptr);
  std::tm now{};
  localtime_r(&seconds, &now);
  return now;
}

// std::to_string writes no leading zeros, so the number of the line "007 Chat" goes to the door as
// "7".
std::string WithoutLeadingZeros(int32_t number) { return std::to_string(number); }

// True when the text names a conference; otherwise the user is told.
std::optional<int32_t> CheckedConferenceNumber(const std::string& line) {
  // The error shows the whole line, converted from code page 437, not only its first word.
  const auto number = ConferenceNumberOf(line);
  if (!number) showError(Cp437ToUtf8(line) + " is not a valid conference number");
  return number;
}

// The area key is the first word padded to three digits ("5" becomes "005"). It is used both for
// the flag lookup and for the AREA line.
bool AddAtQwkeDoor(const ConferenceChoice& choice, OpenPacketRecord& packet, int32_t number) {
  const std::string& text = choice.conferenceLine;
  const std::string padded = Pad3(FirstWord(text));
  uint32_t flags = 0;
  GetAreaFlags(padded, flags);
  // An area with any of these flags is already read, so the question and the ADD message are
  // skipped and only the AREA line is appended; for example, ForcedRead alone goes straight to
  // AppendToDoorExt. Declining the question or failing the ADD message appends nothing.
  constexpr uint32_t kActive =
      AreaFlag::All | AreaFlag::Personal | AreaFlag::PersonalAndAll | AreaFlag::ForcedRead;
  if ((flags & kActive) == 0) {
    if (!askYesNo("Add conference " + Cp437ToUtf8(text))) return false;
    if (!WriteControlMessage("ADD ", WithoutLeadingZeros(number), packet)) {
      Warn("Could not add conference " + Cp437ToUtf8(text));
      return false;
    }
  }
  return AppendToDoorExt(AreaAddLine(padded, AreaAddLetters(choice)));
}

bool AddAtPlainDoor(const ConferenceChoice& choice, OpenPacketRecord& packet, int32_t number) {
  const std::string& text = choice.conferenceLine;
  const std::string& door = packet.DoorSettings.ControlName;
  const std::string target = WithoutLeadingZeros(number);
  // An unknown door is refused before the question, so the user is never asked about a command
  // that cannot be sent.
  const auto command = PlainAddCommand(door, choice.messageTypes, target);
  if (!command) {
    Warn("Could not add/set conference " + Cp437ToUtf8(text) + " - the mail door \"" +
         Cp437ToUtf8(door) + "\" is not known to the reader");
    return false;
  }
  if (!askYesNo("Add conference " + Cp437ToUtf8(text))) return false;
  if (WriteControlMessage(*command, target, packet)) return true;
  Warn("Could not add/set conference " + Cp437ToUtf8(text));
  return false;
}

}  // namespace

std::optional<int32_t> ConferenceNumberOf(std::string_view line) {
  // Blanks are removed from the first word before parsing. "070 Chat" gives 70; "70000" or "7a"
  // give nothing, because of the 65535 limit and the digits-only rule.
  return ParseUnsigned(RemoveBlanks(FirstWord(line)), kMaxConferenceNumber);
}

std::optional<std::string> PlainAddCommand(std::string_view controlName, int messageTypes,
                                           std::string_view number) {
  // Any messageTypes value other than 1 or 2 falls to the all-mail command. For QMAIL,
  // PersonalAndAll also gives plain "ADD <n>": only Personal adds " YOURS".
  const auto types = static_cast<MessageTypes>(messageTypes);
  if (controlName == kMarkMailDoor) {
    if (types == MessageTypes::Personal) return "YOUR";
    if (types == MessageTypes::PersonalAndAll) return "YA";
    return "ADD";
  }
  if (controlName == kQmailDoor)
    return "ADD " + std::string(number) + (types == MessageTypes::Personal ? " YOURS" : "");
  return std::nullopt;
}

std::string AreaAddLetters(const ConferenceChoice& choice) {
  std::string letters;
  // Example: PersonalAndAll with keyword searches gives "gk". A value outside 0 to 2 gives no type
  // letter, only the extras.
  switch (choice.messageTypes) {
    case static_cast<int>(MessageTypes::All):
      letters += 'a';
      break;
    case static_cast<int>(MessageTypes::Personal):
      letters += 'p';
      break;
    case static_cast<int>(MessageTypes::PersonalAndAll):
      letters += 'g';
      break;
    default:
      break;
  }
  if (choice.includeOwnMail) letters += 'w';
  if (choice.keywordSearches) letters += 'k';
  if (choice.filterSearches) letters += 'f';
  return letters;
}

bool WriteControlMessage(std::string_view command, std::string_view target,
                         OpenPacketRecord& packet, const std::tm& now) {
  QwkHeader header{};
  // The returned name is only used in the error text ("<To> reply").
  BuildControlHeader(header, command, target, packet.PacketUserName,
                     packet.DoorSettings.ControlName, now);
  const std::string name = GetField(header, QwkField::To) + " reply";
  const std::string body = packet.DoorSettings.ControlName == kQmailDoor
                               ? EncodeTextBlocks(std::string(command) + kLineEnd)
                               : std::string(kBlockSize, ' ');
  // The count is the body blocks plus one for the header. For example, the blank body of one
  // kBlockSize block gives 2.
  SetHeaderBlockCount(header, static_cast<int32_t>(body.size() / kBlockSize) + 1);

  // Kept so a failed index listing can cut messages.dat back to its former size.
  const uint64_t sizeBefore = packet.MessagesFile.size();
  int32_t headerBlock = 0;
  if (!packet.MessagesFile.isOpen() ||
      !AppendMessage(packet.MessagesFile, header, body, headerBlock)) {
    showError("Could not create " + name);
    return false;
  }
  // headerBlock is 1-based, so the header of block 3 starts at byte 2 × kBlockSize, the offset the
  // replies index records.
  const uint64_t offset = static_cast<uint64_t>(headerBlock - 1) * kBlockSize;
  if (!AddToReplies(header, offset)) {
    // A message no index lists would never reach the reply packet.
    packet.MessagesFile.truncate(sizeBefore);
    return false;
  }
  // Counted only once both the append and the listing succeeded.
  ++packet.ReplyCount;
  return true;
}

bool WriteControlMessage(std::string_view command, std::string_view target,
                         OpenPacketRecord& packet) {
  // Stamps the message with the current local time.
  return WriteControlMessage(command, target, packet, LocalNow());
}

bool AddConference(const ConferenceChoice& choice, OpenPacketRecord& packet) {
  const auto number = CheckedConferenceNumber(choice.conferenceLine);
  if (!number) return false;
  return packet.QwkeMode ? AddAtQwkeDoor(choice, packet, *number)
                         : AddAtPlainDoor(choice, packet, *number);
}

bool DropConference(OpenPacketRecord& packet, const PositionRecord& position) {
  // CurrentConference is 1-based in MailConferences. Zero or a number past the list gives false
  // with no message.
  const auto index = static_cast<std::size_t>(position.CurrentConference - 1);
  if (position.CurrentConference < 1 || index >= packet.MailConferences.size()) return false;
  const std::string line = packet.MailConferences[index];
  const std::string word = RemoveBlanks(FirstWord(line));
  // The pseudo-conferences are the reader's own: the door has no such area.
  const struct {
    const char* word;
    const char* refusal;
  } pseudoConferences[] = {{"Personal", "Can not drop personal conference "},
                           {"Search", "Can not drop search conference "},
                           {"Replies", "Can not drop replies conference "}};
  for (const auto& pseudo : pseudoConferences) {
    if (word != pseudo.word) continue;
    Warn(pseudo.refusal);
    return false;
  }
  if (!askYesNo("Drop conference " + Cp437ToUtf8(line))) return false;
  // The number is used as the line writes it, leading zeros kept: "007 Chat" sends "DROP 007" with
  // target "007".
  const std::string number = FirstWord(line);
  if (packet.QwkeMode) {
    const std::string padded = Pad3(number);
    uint32_t flags = 0;
    GetAreaFlags(padded, flags);
    // A forced-read area is refused before any drop line is appended.
    if (flags & AreaFlag::ForcedRead) {
      Warn("Could not drop conference " + Cp437ToUtf8(line) +
           " it is a forced read conference, set by sysop");
      return false;
    }
    return AppendToDoorExt(AreaDropLine(padded));
  }
  if (WriteControlMessage("DROP " + number, number, packet)) return true;
  Warn("Could not drop conference " + Cp437ToUtf8(line));
  return false;
}

}  // namespace ov
