/*
 * Builds the heading block of a message in two forms, one for the saved text file and one for the
 * printer, from a MessageHeading that HeadingOfShownMessage fills from the packet state. Each left
 * field is padded so that the right field starts at column 50. The two forms differ in the To
 * line, the conference text, the length of the rule and the print margin.
 */
#include "message/MessageLayout.h"

#include "packet/ControlDat.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"

namespace ov {
namespace {

// The field columns on the right start here (after the margin, in print).
constexpr std::size_t kRightColumn = 50;
// The saved To line ends its received text at this column.
constexpr std::size_t kSavedReceivedEnd = 29;

// Text at or past the column is left as it is, so a 55-character left field runs straight into the
// right field with no blank between them.
std::string PadToColumn(std::string text, std::size_t column) {
  if (text.size() < column) text.append(column - text.size(), ' ');
  return text;
}

std::string DateText(const QwkHeader& header) {
  return "Date: " + GetField(header, QwkField::Date) + " (" + GetField(header, QwkField::Time) +
         ")";
}

std::string NumberText(const MessageHeading& heading) {
  return "Number: " + GetField(heading.header, QwkField::Number) + "# " +
         std::to_string(heading.messageNumber) + " of " + std::to_string(heading.messageCount);
}

std::string FieldLine(const std::string& left, const std::string& right) {
  return PadToColumn(left, kRightColumn) + right;
}

}  // namespace

MessageHeading HeadingOfShownMessage(const PacketState& state) {
  MessageHeading heading;
  heading.header = state.Position.HeaderBuffer;
  heading.messageNumber = state.Position.CurrentMessage;
  heading.messageCount = state.Position.ConferenceMessageCount;
  const auto& lines = state.Packet.MailConferences;
  // CurrentConference counts from 1 into the with-mail list. A value out of range leaves mailLine
  // empty, and the name is then taken from that empty line.
  const int32_t current = state.Position.CurrentConference;
  if (current >= 1 && current <= static_cast<int32_t>(lines.size()))
    heading.mailLine = lines[static_cast<std::size_t>(current - 1)];
  heading.conferenceName = TrimCh(ConferenceName(heading.mailLine, state.Packet.QwkeMode), ' ');
  return heading;
}

std::string ReceivedMark(uint8_t status) {
  const bool received =
      status == '#' || status == '*' || status == '-' || status == '^' || status == '`';
  std::string mark = received ? "YES" : "NO";
  // '+' is private but not received, so it gives "NO  (PRIVATE)"; '*' gives "YES  (PRIVATE)".
  if (status == '*' || status == '+') mark += "  (PRIVATE)";
  return mark;
}

std::vector<std::string> SavedHeadingLines(const MessageHeading& h) {
  const std::string received = "Recvd: " + ReceivedMark(h.header[QwkField::Status.offset]);
  // The gap depends only on the length of the received text. "Recvd: YES" (10 characters) gets 19
  // blanks, "Recvd: YES  (PRIVATE)" (21) gets 8, and text of 29 characters or more gets none.
  const std::size_t gap = received.size() < kSavedReceivedEnd ? kSavedReceivedEnd - received.size() : 0;
  return {
      "",
      "",
      "",
      FieldLine(DateText(h.header), NumberText(h)),
      FieldLine("From: " + GetField(h.header, QwkField::From),
                "Refer#: " + GetField(h.header, QwkField::Reference)),
      "  To: " + GetField(h.header, QwkField::To) + std::string(gap, ' ') + received,
      FieldLine("Subj: " + GetField(h.header, QwkField::Subject), "Conf: ( " + h.mailLine + " )"),
      std::string(81, '-'),
  };
}

std::vector<std::string> PrintedHeadingLines(const MessageHeading& h) {
  // Unlike the saved form, the To line here goes through FieldLine, so Recvd starts at column 50
  // after the margin, and Conf shows the trimmed name instead of the whole mail line.
  const std::string margin = kPrintMargin;
  return {
      "",
      "",
      "",
      margin + FieldLine(DateText(h.header), NumberText(h)),
      margin + FieldLine("From: " + GetField(h.header, QwkField::From),
                         "Refer#: " + GetField(h.header, QwkField::Reference)),
      margin + FieldLine("  To: " + GetField(h.header, QwkField::To),
                         "Recvd: " + ReceivedMark(h.header[QwkField::Status.offset])),
      margin + FieldLine("Subj: " + GetField(h.header, QwkField::Subject),
                         "Conf: ( " + h.conferenceName + " )"),
      margin + std::string(80, '-'),
  };
}

}  // namespace ov
