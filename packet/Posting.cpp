#include "packet/Posting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "packet/FileNames.h"
#include "packet/HeaderDate.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/safefiles/FaultPoints.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr char kBlank = ' ';
constexpr char kLineEnd = static_cast<char>(kQwkLineEnd);
constexpr char kTaglineMark = '\xFE';
constexpr std::size_t kSignatureRuleWidth = 72;
constexpr int kConferenceListWidth = 50;
constexpr int32_t kMaxConference = 0xFFFF;

// Packet text is code page 437: only the ASCII letters change case.
std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The long compose fields hold a single blank while unused.
bool IsSet(std::string_view field) { return !field.empty() && field[0] != kBlank; }

bool IsNewMessage(const ComposeRecord& compose) {
  return TrimRightCh(compose.OrigRecipient, kBlank) == kNewMessageRecipient;
}

std::tm LocalNow() {
  const std::time_t seconds = std::time(nullptr);
  std::tm now{};
  localtime_r(&seconds, &now);
  return now;
}

std::string FormatTime(const char* format, const std::tm& when) {
  char text[32] = {};
  std::strftime(text, sizeof text, format, &when);
  return text;
}

// --- conference number --------------------------------------------------

struct ParsedNumber {
  int32_t value = 0;
  std::size_t badPosition = 0;  // 1-based; 0 when the whole text was read
};

// Leading blanks are skipped and a sign is accepted. Reading stops at the
// first character that is not a digit, or at the digit that would take the
// number past the largest conference; a minus sign before anything but
// zeros is itself the bad character, as no conference is negative.
ParsedNumber ParseConferenceText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  const std::size_t signAt = i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t digitsAt = i;
  ParsedNumber parsed;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int32_t next = parsed.value * 10 + (text[i] - '0');
    if (next > kMaxConference) break;
    parsed.value = next;
  }
  if (i < text.size() || i == digitsAt) parsed.badPosition = i + 1;
  if (negative && parsed.value != 0) parsed = {0, signAt + 1};
  return parsed;
}

// --- forward block --------------------------------------------------------

constexpr std::array<const char*, 7> kDayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Thu Mar 7 2024 at 2:05 PM" from the date and time of a header, or the
// two texts as they stand when they are no date and time.
std::string PostedText(const QwkHeader& header) {
  const std::string date = TrimRightCh(GetField(header, QwkField::Date), kBlank);
  const std::string time = TrimRightCh(GetField(header, QwkField::Time), kBlank);
  const auto day = ReadHeaderDate(date, LocalNow().tm_year + 1900);
  const auto clock = ReadHeaderTime(time);
  if (!day || !clock) return date + " (" + time + ")";
  const int hour = clock->hour();
  const int minute = clock->minute();
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char text[64] = {};
  std::snprintf(text, sizeof text, "%s %s %d %d at %d:%02d %s", kDayNames[day->dayOfWeek() - 1],
                kMonthNames[day->month() - 1], day->day(), day->year(), hour12, minute,
                hour < 12 ? "AM" : "PM");
  return text;
}

void AppendForwardBlock(std::string& body, const PacketState& state) {
  const QwkHeader& answered = state.Compose.OrigHeader;
  AppendBodyLine(body, "* Originally From:  " + state.Compose.OriginallyFrom);
  AppendBodyLine(body, "* Originally To:    " + state.Compose.OrigRecipient);
  AppendBodyLine(body, "* Original Subject: " + GetField(answered, QwkField::Subject));
  AppendBodyLine(body, "* Original Posted:  " + PostedText(answered));
  AppendBodyLine(body, "");
}

// --- body parts -------------------------------------------------------------

void AppendAddressLines(std::string& body, const ComposeRecord& compose) {
  if (compose.ReplyEMail)
    AppendBodyLine(body, "To: " + AsciiLower(compose.LongTo));
  else if (IsSet(compose.LongTo))
    AppendBodyLine(body, "To: " + compose.LongTo);
  if (IsSet(compose.LongFrom)) AppendBodyLine(body, "From: " + compose.LongFrom);
  if (compose.ReplyNetMail)
    AppendBodyLine(body, "Subject: " + compose.ReplySubject);
  else if (IsSet(compose.LongSubject))
    AppendBodyLine(body, "Subject: " + compose.LongSubject);
}

void AppendTagline(std::string& body, const std::string& tagline) {
  if (tagline.empty()) return;
  AppendBodyLine(body, "");
  AppendBodyLine(body, std::string(1, kBlank) + kTaglineMark + tagline);
}

void AppendSignature(std::string& body, const std::vector<std::string>& signatureLines) {
  AppendBodyLine(body, std::string(kSignatureRuleWidth, '_'));
  AppendBodyLine(body, "");
  for (const std::string& line : signatureLines)
    if (!line.empty()) AppendBodyLine(body, line);
}

// --- files ----------------------------------------------------------------

// The sizes of the reply file and messages.dat before a post, to go back to.
struct FileEnds {
  uint64_t replyFile = 0;
  uint64_t messages = 0;
};

void CutBackTo(OpenPacketRecord& packet, const FileEnds& ends) {
  packet.MessagesFile.truncate(ends.messages);
  packet.ReplyFile.truncate(ends.replyFile);
}

// Where a message landed: the block of its header in messages.dat, and
// the offset of its active mark in the reply file; and where both files
// ended before it.
struct Appended {
  int32_t headerBlock = 0;
  uint64_t replyFileMark = 0;
  FileEnds before;
};

// Appends the message to the reply file and then to messages.dat, both or
// neither. The reply file's copy of an edit is held back (marked killed)
// until the edit's record names the new copy: so that a crash between the
// two sends the reply once, in one of its versions.
bool AppendToBothFiles(OpenPacketRecord& packet, const QwkHeader& header, std::string_view blocks,
                       bool heldBack, Appended& appended) {
  appended = Appended{};
  if (!packet.ReplyFile.isOpen() || !packet.MessagesFile.isOpen()) return false;
  appended.before = FileEnds{packet.ReplyFile.size(), packet.MessagesFile.size()};
  QwkHeader replyFileCopy = header;
  if (heldBack) replyFileCopy[kActiveOffset] = kKilledMessage;
  int32_t replyBlock = 0;
  if (!AppendMessage(packet.ReplyFile, replyFileCopy, blocks, replyBlock)) return false;
  appended.replyFileMark = static_cast<uint64_t>(replyBlock - 1) * kBlockSize + kActiveOffset;
  FaultPoint("post:reply-file");
  if (AppendMessage(packet.MessagesFile, header, blocks, appended.headerBlock)) {
    FaultPoint("post:messages");
    return true;
  }
  CutBackTo(packet, appended.before);
  return false;
}

std::optional<std::string> IndexRecord(uint64_t offset, uint8_t conferenceByte) {
  const uint64_t block = offset / kBlockSize + 1;
  if (block > static_cast<uint64_t>(kMaxIndexedBlock)) return std::nullopt;
  const auto record = EncodeIndexRecord(static_cast<int32_t>(block), conferenceByte);
  if (!record) return std::nullopt;
  return std::string(record->begin(), record->end());
}

uint64_t RecordOffset(int64_t record) {
  return static_cast<uint64_t>(record - 1) * kIndexRecordSize;
}

int64_t WholeRecords(const BlockFile& file) {
  return static_cast<int64_t>(file.size() / kIndexRecordSize);
}

std::string RepliesIndexPath(const std::string& workDir) {
  const std::string found = FindFileNoCase(workDir, kRepliesIndexName);
  return found.empty() ? (fs::path(workDir) / kRepliesIndexName).string() : found;
}

// Adds the record after the last whole one of an existing replies.NDX.
bool AppendRepliesRecord(const std::string& path, const std::string& record) {
  BlockFile index;
  return index.openExisting(path) &&
         index.writeAt(RecordOffset(WholeRecords(index) + 1), record.data(), record.size());
}

// Creates replies.NDX holding the one record; no file is left behind when
// the record could not be written.
bool CreateRepliesIndex(const std::string& path, const std::string& record) {
  BlockFile index;
  if (!index.create(path)) return false;
  if (index.writeAt(0, record.data(), record.size())) return true;
  index.close();
  std::error_code error;
  fs::remove(path, error);
  return false;
}

// The Replies conference goes before the search results when there are
// any; the reader reading those results goes on reading them.
void AddRepliesConference(std::vector<std::string>& conferences, int32_t& current) {
  auto firstWord = [](const std::string& line) { return RemoveBlanks(FirstWord(line)); };
  for (const std::string& line : conferences)
    if (firstWord(line) == "Replies") return;
  const std::string entry = PadTo("Replies", kConferenceListWidth);
  if (!conferences.empty() && firstWord(conferences.back()) == "Search") {
    conferences.insert(conferences.end() - 1, entry);
    if (current == static_cast<int32_t>(conferences.size()) - 1) ++current;
  } else {
    conferences.push_back(entry);
  }
}

// The blocks of the message whose header is at the block of messages.dat.
std::string MessageAt(const BlockFile& messages, int32_t block) {
  QwkHeader header{};
  int32_t blocks = 0;
  if (ReadHeaderAt(messages, block, header, blocks) != HeaderRead::Ok) return {};
  std::string bytes(static_cast<std::size_t>(
                        ReplyExtent(messages, block, BlockCount(messages) + 1, header)) *
                        kBlockSize,
                    ' ');
  return messages.readAt(static_cast<uint64_t>(block - 1) * kBlockSize, bytes.data(), bytes.size())
             ? bytes
             : std::string();
}

// Which of the replies of messages.dat that equal the one at block it is:
// 0 for the first. The reply file holds the same replies in the same
// order, so the copy of that number there is the reply's own.
int32_t EqualCopiesBefore(const OpenPacketRecord& packet, int32_t block,
                          const std::string& reply) {
  int32_t before = 0;
  ForEachReply(
      packet.MessagesFile,
      [&](const ReplySpan& span, std::string_view bytes) {
        if (span.block >= block) return false;
        if (SameReply(bytes, reply)) ++before;
        return true;
      },
      packet.FirstReplyBlock);
  return before;
}

// The reply file's copy of an edited reply's earlier text is marked killed,
// so that it is not sent beside the new one: the copy at the reply's own
// place, even where an equal reply was posted before it. Answers where the
// mark is, to be put back; nothing when the reply file holds no such copy
// (a door command) or the mark could not be written.
std::optional<uint64_t> SupersedeInReplyFile(int32_t earlierBlock) {
  OpenPacketRecord& packet = packetState().Packet;
  const std::string earlier = MessageAt(packet.MessagesFile, earlierBlock);
  if (earlier.empty()) return std::nullopt;
  const int32_t own = EqualCopiesBefore(packet, earlierBlock, earlier);
  std::optional<uint64_t> mark;
  std::optional<uint64_t> firstActive;
  int32_t copies = 0;
  ForEachReply(packet.ReplyFile, [&](const ReplySpan& reply, std::string_view bytes) {
    if (bytes.empty() || !SameReply(bytes, earlier)) return true;
    const uint64_t at = static_cast<uint64_t>(reply.block - 1) * kBlockSize + kActiveOffset;
    const bool active = static_cast<uint8_t>(bytes[kActiveOffset]) == kActiveMessage;
    if (active && !firstActive) firstActive = at;
    if (copies++ < own) return true;
    if (active) mark = at;
    return false;
  });
  // A reply file that lacks replies messages.dat has: its first active copy.
  if (copies <= own) mark = firstActive;
  const char killed = static_cast<char>(kKilledMessage);
  if (mark && !packet.ReplyFile.writeAt(*mark, &killed, 1)) return std::nullopt;
  return mark;
}

bool MarkActiveInReplyFile(uint64_t mark) {
  const char active = static_cast<char>(kActiveMessage);
  return packetState().Packet.ReplyFile.writeAt(mark, &active, 1);
}

void PutBackSuperseded(std::optional<uint64_t> mark) {
  if (mark) MarkActiveInReplyFile(*mark);
}

// Points the edited reply's own record of replies.NDX at its new copy,
// whatever message the viewer shows now. In the reply file the earlier
// copy is marked killed first and the new one (held back) active last: the
// record is the one write that turns the old version into the new.
bool UpdateRepliesRecord(const QwkHeader& replyHeader, uint64_t offset,
                         uint64_t newReplyFileMark) {
  const PacketState& state = packetState();
  const std::string path = RepliesIndexPath(state.Settings.WorkDir);
  const auto record = IndexRecord(offset, replyHeader[kConferenceLowOffset]);
  const int32_t number = state.Compose.EditedReply;
  BlockFile index;
  const bool listed = record && index.openExisting(path) && number >= 1 &&
                      number <= WholeRecords(index);
  const int32_t earlierBlock = listed ? ReadIndexEntry(path, number) : 0;
  const auto superseded = earlierBlock > 0 ? SupersedeInReplyFile(earlierBlock) : std::nullopt;
  FaultPoint("post:superseded");
  if (earlierBlock == 0 || !index.writeAt(RecordOffset(number), record->data(), record->size())) {
    PutBackSuperseded(superseded);
    showError("Could not read file " + path);
    return false;
  }
  index.close();
  FaultPoint("post:edit-indexed");
  // Without the mark the close still sends the new version: the record
  // names its copy in messages.dat.
  MarkActiveInReplyFile(newReplyFileMark);
  CacheRepliesList();
  showInfo(kReplyUpdated);
  return true;
}

}  // namespace

// --- header -----------------------------------------------------------------

void InitReplyHeader(QwkHeader& header, const std::tm& now) {
  header = BlankHeader();
  header[kActiveOffset] = kActiveMessage;
  SetHeaderConference(header, 0);
  PutField(header, QwkField::Date, FormatTime("%m/%d/%y", now));
  // Boards read hours and minutes of a 24-hour clock.
  PutField(header, QwkField::Time, FormatTime("%H:%M", now));
  PutField(header, QwkField::From, AsciiUpper(packetState().Packet.PacketUserName));
}

void InitReplyHeader(QwkHeader& header) { InitReplyHeader(header, LocalNow()); }

void BuildReplyHeader(QwkHeader& header, const std::tm& now) {
  const PacketState& state = packetState();
  InitReplyHeader(header, now);
  PutField(header, QwkField::To, AsciiUpper(state.Compose.ReplyTo));
  if (state.Packet.QwkeMode) {
    if (state.Compose.ComposeAreaFlags & AreaFlag::Newsgroup) PutField(header, QwkField::To, "ALL");
    if (state.Compose.ComposeAreaFlags & AreaFlag::Internet)
      PutField(header, QwkField::To, "INTERNET");
  }
  PutField(header, QwkField::Subject, state.Compose.ReplySubject);
  const uint16_t conference = ReplyConferenceNumber(state.Compose.ReplyConf);
  SetHeaderConference(header, conference);
  PutField(header, QwkField::Number, std::to_string(conference));
  header[QwkField::Status.offset] = state.Compose.ReplyPrivate ? '+' : kBlank;
}

void BuildReplyHeader(QwkHeader& header) { BuildReplyHeader(header, LocalNow()); }

void SetReplyReference(QwkHeader& header) {
  const PacketState& state = packetState();
  const QwkHeader& shown = state.Position.HeaderBuffer;
  // An edited reply still answers the message it answered.
  if (state.Compose.EditExisting)
    PutField(header, QwkField::Reference, GetField(shown, QwkField::Reference));
  else if (IsNewMessage(state.Compose))
    PutField(header, QwkField::Reference, "0");
  else
    PutField(header, QwkField::Reference, GetField(shown, QwkField::Number));
}

uint16_t ReplyConferenceNumber(std::string_view text) {
  const ParsedNumber parsed = ParseConferenceText(text);
  if (parsed.badPosition != 0)
    messageDlg("Error at position: " + std::to_string(parsed.badPosition), MsgKind::Warning);
  return static_cast<uint16_t>(parsed.value);
}

// --- body -------------------------------------------------------------------

std::vector<std::string> CarbonCopyLines(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  std::string line = "CC: ";
  int namesOnLine = 0;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    std::string withName = line + name + ',';
    if (namesOnLine > 0 && withName.size() >= kCarbonLineLimit) {
      lines.push_back(line);
      withName = name + ',';
      namesOnLine = 0;
    }
    line = std::move(withName);
    ++namesOnLine;
  }
  if (namesOnLine > 0) {
    line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

namespace {

// Pi is byte 0xE3 in code page 437, the line end: inside a line it would
// break the line in two, so it goes as a character without a form there.
void AppendLineText(std::string& body, std::string_view text) {
  const std::size_t from = body.size();
  body.append(text);
  std::replace(body.begin() + static_cast<std::ptrdiff_t>(from), body.end(), kLineEnd,
               kNoCp437Form);
  body += kLineEnd;
}

}  // namespace

void AppendBodyLine(std::string& body, std::string_view line) {
  constexpr std::size_t kMaxText = kMaxBodyLine - 1;  // room for the line end
  while (line.size() > kMaxText) {
    // The blank stays at the end of its line, so that no character is lost.
    const std::size_t blank = line.rfind(kBlank, kMaxText - 1);
    const std::size_t take = blank == std::string_view::npos || blank == 0 ? kMaxText : blank + 1;
    AppendLineText(body, line.substr(0, take));
    line.remove_prefix(take);
  }
  AppendLineText(body, line);
}

std::string BuildReplyBody(const std::vector<std::string>& textLines,
                           const std::vector<std::string>& carbonCopies, bool autoSign) {
  const PacketState& state = packetState();
  std::string body;
  if (state.Compose.ReplyCarbons)
    for (const std::string& line : CarbonCopyLines(carbonCopies)) AppendBodyLine(body, line);
  AppendAddressLines(body, state.Compose);
  AppendBodyLine(body, "");
  if (IsSet(state.Compose.OriginallyFrom) && !IsNewMessage(state.Compose) &&
      !state.Compose.EditExisting)
    AppendForwardBlock(body, state);
  for (const std::string& line : textLines) AppendBodyLine(body, line);
  AppendTagline(body, state.Compose.ReplyTagline);
  if (autoSign) AppendSignature(body, state.Settings.SignatureLines);
  return body;
}

// --- posting ----------------------------------------------------------------

bool PostReply(const std::vector<std::string>& textLines,
               const std::vector<std::string>& carbonCopies, bool autoSign,
               QwkHeader& replyHeader) {
  PacketState& state = packetState();
  if (state.Compose.ReplyNetMail)
    PutField(replyHeader, QwkField::Subject,
             state.Compose.NetMailAddress.substr(0, QwkField::Subject.width));

  const std::string blocks = EncodeTextBlocks(BuildReplyBody(textLines, carbonCopies, autoSign),
                                              std::numeric_limits<int>::max());
  const uint64_t blockCount = blocks.size() / kBlockSize + 1;
  const bool countFits = blockCount <= static_cast<uint64_t>(kMaxMessageBlocks);
  if (countFits) SetHeaderBlockCount(replyHeader, static_cast<int32_t>(blockCount));
  // A reply whose header no index record could name would be lost at close.
  const bool indexable = NextBlockIndexable(state.Packet.MessagesFile.size());
  const bool edit = state.Compose.EditExisting;
  Appended appended;
  if (!countFits || !indexable ||
      !AppendToBothFiles(state.Packet, replyHeader, blocks, edit, appended)) {
    showError("Could not create " + Cp437ToUtf8(GetField(replyHeader, QwkField::To)) + " reply");
    return false;
  }

  // A message that cannot be listed in replies.NDX is not posted: the user
  // keeps it in the editor, and both files go back to what they were.
  const uint64_t offset = static_cast<uint64_t>(appended.headerBlock - 1) * kBlockSize;
  const bool listed = edit ? UpdateRepliesRecord(replyHeader, offset, appended.replyFileMark)
                           : AddToReplies(replyHeader, offset);
  if (!listed) {
    CutBackTo(state.Packet, appended.before);
    return false;
  }
  if (!edit) ++state.Packet.ReplyCount;
  FaultPoint("post:indexed");
  return true;
}

bool AddToReplies(const QwkHeader& replyHeader, uint64_t offset) {
  PacketState& state = packetState();
  const auto record = IndexRecord(offset, replyHeader[kConferenceLowOffset]);
  const std::string existing = FindFileNoCase(state.Settings.WorkDir, kRepliesIndexName);
  if (!existing.empty()) {
    if (!record || !AppendRepliesRecord(existing, *record)) {
      showError(kAddingReplyFailed);
      return false;
    }
  } else {
    const std::string path = (fs::path(state.Settings.WorkDir) / kRepliesIndexName).string();
    if (!record || !CreateRepliesIndex(path, *record)) {
      showError("Could not read file " + path);
      return false;
    }
    AddRepliesConference(state.Packet.MailConferences, state.Position.CurrentConference);
  }
  CacheRepliesList();
  return true;
}

}  // namespace ov
