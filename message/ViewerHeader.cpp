/*
 * Builds the texts of the message viewer's header panel from the current message's header and the
 * packet state. ViewerHeaderFor fills the fields every packet shares, then takes one of two paths.
 * A plain packet uses the header fields and the mail line's conference name. A QWKE packet prefers
 * the long body texts, looks the conference up in the all-conference list, reads the area flags
 * again into state.Position.AreaFlags and appends the message's attached files. The date, status
 * and flag words come from three public helpers that can also be called alone.
 */
#include "message/ViewerHeader.h"

#include <QTime>

#include <array>
#include <cstdio>
#include <vector>

#include "message/MessageLoader.h"
#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/HeaderDate.h"
#include "packet/ReaderUtils.h"

namespace ov {
namespace {

constexpr const char* kViewerCaption = "Msg Viewer ";
constexpr const char* kReadCaption = "Msg Viewer - READ";
constexpr const char* kReadSuffix = " - READ";

std::string TrimRight(std::string_view text) { return TrimRightCh(text, ' '); }

std::string Field(const QwkHeader& header, HeaderField field) {
  return TrimRight(GetField(header, field));
}

// The long text of a QWKE body line when there is one, else the header field.
std::string LongOrField(const std::string& bodyText, const QwkHeader& header, HeaderField field) {
  // A body text that is empty or starts with a blank counts as absent: " Bob" gives the header's
  // field, while "Bob Smith" is kept as it is.
  return !bodyText.empty() && bodyText[0] != ' ' ? bodyText : Field(header, field);
}

// The all-conference line of the conference a reply was written in: the
// reply's Number field holds that conference.
std::string ReplyConferenceLine(const PacketState& state) {
  // The whole width of the Number field is parsed, and that number is matched against the
  // all-conference list.
  const int32_t conference = FieldToInt(GetField(state.Position.HeaderBuffer, QwkField::Number),
                                        static_cast<int>(QwkField::Number.width));
  return FindConference(state.Packet.AllConferences, conference);
}

std::string PlainConference(const PacketState& state, const std::string& mailLine) {
  std::string conf = TrimCh(ConferenceName(mailLine, false), ' ');
  // A reply's line gets, after three blanks, the line of the conference it was written in.
  if (IsRepliesLine(mailLine)) conf += "   " + ReplyConferenceLine(state);
  return conf;
}

std::string QwkeConference(const PacketState& state, const std::string& mailLine) {
  const std::string word = RemoveBlanks(FirstWord(mailLine));
  std::string line;
  // The first word of the mail line, blanks removed, is tried as a conference number. When it is
  // no number, or no conference has it, the word itself stands as the line.
  if (const auto number = ParseUnsigned(word))
    line = FindConference(state.Packet.AllConferences, *number);
  if (line.empty()) line = word;
  if (IsRepliesLine(mailLine))
    return FirstWord(line) + "  " + ConferenceName(ReplyConferenceLine(state), true);
  return ConferenceName(line, true);
}

// Each file attached to the message is named after the conference, and
// enables the paperclip.
bool AppendAttachedFiles(const PacketState& state, const std::string& number, std::string& conf) {
  // Both sides of the match come from this message: its conference from the header bytes and its
  // number from the shown Number text, so " 42 " matches slots of message 42. A number that does
  // not parse matches no slot.
  const auto shownNumber = ParseInt32(TrimCh(number, ' '));
  const uint16_t conference = HeaderConference(state.Position.HeaderBuffer);
  bool attached = false;
  for (const AttachedFileSlot& slot : state.Packet.AttachedFiles) {
    // Filled slots come first; the first empty file name ends the scan.
    if (slot.FileName.empty()) break;
    if (slot.Conference != conference || !shownNumber || slot.MessageNumber != *shownNumber)
      continue;
    conf += "  " + slot.FileName;
    attached = true;
  }
  return attached;
}

}  // namespace

std::string HeaderDateTimeText(std::string_view date, std::string_view time, int thisYear) {
  static constexpr std::array<const char*, 7> kDays = {
      "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  static constexpr std::array<const char*, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  const auto day = ReadHeaderDate(date, thisYear);
  // A header without a time was posted at midnight.
  const auto clock = time.empty() ? std::optional<QTime>(QTime(0, 0)) : ReadHeaderTime(time);
  // When either part cannot be read, the raw date is shown with the raw time in parentheses.
  if (!day || !clock)
    return std::string(date) + " (" + std::string(time) + ")";
  // The date and time as written, in English: no time zone comes into it.
  const int hour = clock->hour() % 12 == 0 ? 12 : clock->hour() % 12;
  char text[80];
  // QDate numbers weekdays from 1 (Monday) to 7 and months from 1 to 12, hence the minus one when
  // indexing the name arrays.
  std::snprintf(text, sizeof text, "%s %s %d %04d at %d:%02d %s", kDays[day->dayOfWeek() - 1],
                kMonths[day->month() - 1], day->day(), day->year(), hour, clock->minute(),
                clock->hour() < 12 ? "AM" : "PM");
  return text;
}

std::string StatusWord(uint8_t status, bool qwke) {
  // In a QWKE packet each word is led by one blank, while a private message in a plain packet gets
  // two; any status byte not listed gives an empty word.
  switch (status) {
    case ' ':
    case '-':
      return qwke ? " (PUBLIC)" : "(PUBLIC)";
    case '!':
    case '#':
    case '$':
    case '%':
    case '^':
      return qwke ? " (PASSWORD)" : "(PASSWORD)";
    case '`':
    case '~':
      return qwke ? " (SYSOP)" : "(SYSOP)";
    case '*':
    case '+':
      return qwke ? " (PRIVATE)" : "  (PRIVATE)";
    default:
      return {};
  }
}

std::string AreaFlagWords(uint32_t flags) {
  struct Word {
    uint32_t flag;
    const char* text;
  };
  // The words follow this table's order, not the bit order: the flags Local and EchoMail give
  // "Local EchoMail ".
  static constexpr std::array<Word, 14> kWords = {{
      {AreaFlag::Local, "Local "},
      {AreaFlag::NetMail, "NetMail "},
      {AreaFlag::EchoMail, "EchoMail "},
      {AreaFlag::Internet, "Internet "},
      {AreaFlag::Newsgroup, "Newsgroup "},
      {AreaFlag::NoReplies, "No replies "},
      {AreaFlag::Private, "Private "},
      {AreaFlag::Public, "Public "},
      {AreaFlag::General, "General "},
      {AreaFlag::ReadOnly, "Read only "},
      {AreaFlag::NoRepliesZ, "No replies "},
      {AreaFlag::HandlesOnly, "Handles only "},
      {AreaFlag::AliasAllowed, "Alias allowed "},
      {AreaFlag::AttachedFiles, "Allows attached files "},
  }};
  std::string words;
  for (const Word& word : kWords)
    if (flags & word.flag) words += word.text;
  return words;
}

ViewerHeaderTexts ViewerHeaderFor(PacketState& state, int thisYear) {
  const QwkHeader& header = state.Position.HeaderBuffer;
  const bool qwke = state.Packet.QwkeMode;
  const int32_t conference = state.Position.CurrentConference;
  // Only a current conference from 1 to the number of mail lines picks a line; any other value,
  // zero included, leaves the line empty.
  const std::string mailLine =
      conference >= 1 && conference <= static_cast<int32_t>(state.Packet.MailConferences.size())
          ? state.Packet.MailConferences[static_cast<std::size_t>(conference - 1)]
          : std::string();
  const bool replies = IsRepliesLine(mailLine);

  ViewerHeaderTexts texts;
  texts.dateTime = HeaderDateTimeText(Field(header, QwkField::Date), Field(header, QwkField::Time),
                                      thisYear);
  texts.number = Field(header, QwkField::Number);
  texts.reference = Field(header, QwkField::Reference);
  texts.status = StatusWord(header[QwkField::Status.offset], qwke);
  texts.index = state.Position.CurrentMessage;
  texts.total = state.Position.ConferenceMessageCount;

  if (!qwke) {
    texts.from = Field(header, QwkField::From);
    texts.to = Field(header, QwkField::To);
    texts.subject = Field(header, QwkField::Subject);
    texts.conf = PlainConference(state, mailLine);
    texts.caption = IsMarkedRead(header) ? kReadCaption : kViewerCaption;
  } else {
    texts.from = LongOrField(state.Position.BodyFrom, header, QwkField::From);
    texts.to = LongOrField(state.Position.BodyTo, header, QwkField::To);
    texts.subject = LongOrField(state.Position.BodySubject, header, QwkField::Subject);
    // The QWKE caption starts with the status word, which already carries its leading blank, and
    // adds " - READ" for a read message.
    texts.caption = texts.status + (IsMarkedRead(header) ? kReadSuffix : "");
    texts.conf = QwkeConference(state, mailLine);
    // The flags belong to the conference the message was written in, which
    // in Personal and Search differs from message to message.
    state.Position.AreaFlags = 0;
    // The flags are cleared first, then filled from the header's two conference bytes, which
    // WordToStr and Pad3 turn into a number text.
    GetAreaFlags(Pad3(WordToStr(header[kConferenceLowOffset], header[kConferenceHighOffset])),
                 state.Position.AreaFlags);
    texts.conf += "     " + AreaFlagWords(state.Position.AreaFlags);
    // This runs after the flag words are appended, so the file names come last in the conference
    // text.
    texts.paperclip = AppendAttachedFiles(state, texts.number, texts.conf);
  }

  // A replies conference gets its own caption and hides the number.
  texts.numberCaption = replies ? "Reply Number :" : "Number:";
  texts.numberShown = !replies;
  return texts;
}

}  // namespace ov
