/*
 * Reads control.dat from the work folder into the open packet's record. Eleven header lines give
 * the board name, BBS ID, packet date and time, user name and the highest conference index. Number
 * and name line pairs then fill the conference lists. A listed conference whose index exists,
 * either held by the store or as a .ndx file in the folder, gets a padded line in MailConferences,
 * after a Personal line when a personal index exists. Every numbered pair goes to AllConferences.
 * The remaining functions build mail lines, place Replies before Search, take a line's name part
 * and find a conference by number.
 */
#include "packet/ControlDat.h"

#include <filesystem>
#include <new>
#include <optional>
#include <unordered_set>

#include "components/NameSanitizer.h"
#include "packet/DecimalText.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr int kHeaderLines = 11;
constexpr std::size_t kBbsNameMax = 40;
constexpr std::size_t kBbsIdMax = 8;
constexpr std::size_t kDateTimeMax = 20;
constexpr std::size_t kUserNameMax = 25;
constexpr std::size_t kNameColumn = 10;  // the name starts at column 11

std::string Cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

// The names of the packet's indexes, lower-cased and without ".ndx": those
// of the store and of the .ndx files of the folder, in one scan instead of
// one look-up per conference.
std::unordered_set<std::string> IndexFileStems(const std::string& folder) {
  // The store's names are already lower-case stems, so both sources share one form.
  const std::vector<std::string> held = packetState().Packet.Indexes.names();
  std::unordered_set<std::string> stems(held.begin(), held.end());
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = LowerCase(it->path().filename().string());
    std::error_code fileError;
    // Dropping the four characters of ".ndx" leaves stems such as "007" or "personal".
    if (name.ends_with(".ndx") && it->is_regular_file(fileError))
      stems.insert(name.substr(0, name.size() - 4));
  }
  return stems;
}

std::optional<int32_t> ConferenceNumber(std::string_view numberText) {
  // Blanks are removed before parsing, so a padded number line still parses; nullopt marks a line
  // that is not a conference number, and callers skip it.
  return ParseUnsigned(RemoveBlanks(numberText), kMaxConferenceNumber);
}

struct BoardLines {
  std::vector<std::string> lines;  // lines 1 to 11; missing ones are empty
  bool complete = false;
};

BoardLines ReadBoardLines(TextLineReader& reader) {
  BoardLines board;
  while (board.lines.size() < kHeaderLines) {
    auto line = reader.next();
    if (!line) break;
    board.lines.push_back(std::move(*line));
  }
  // A file that ends early still yields eleven lines, with empty ones filling the gap, so fixed
  // indexes stay in range; complete records whether all eleven were read.
  board.complete = board.lines.size() == kHeaderLines;
  board.lines.resize(kHeaderLines);
  return board;
}

void TakeBoardFields(const BoardLines& board, OpenPacketRecord& packet) {
  packet.BbsName = Cut(board.lines[0], kBbsNameMax);
  const std::string& dateTime = board.lines[5];
  // Text before the first comma is the date and text after it is the time; without a comma the
  // whole line is the date and the time is empty. Each part is cut to 20 characters.
  const auto comma = dateTime.find(',');
  packet.PacketDate = Cut(dateTime.substr(0, comma), kDateTimeMax);
  packet.PacketTime =
      comma == std::string::npos ? std::string() : Cut(dateTime.substr(comma + 1), kDateTimeMax);
  packet.PacketUserName = Cut(board.lines[6], kUserNameMax);
}

// The BBS ID names the reply file and packet, so it must be safe in a name.
bool TakeBbsId(const std::string& line, OpenPacketRecord& packet) {
  const auto comma = line.find(',');
  const std::string id =
      Cut(TrimCh(comma == std::string::npos ? line : line.substr(comma + 1), ' '), kBbsIdMax);
  const auto safe = SafeBoardId(id);
  if (!safe) {
    showError("Invalid BBS ID in CONTROL.DAT");
    return false;
  }
  packet.BbsId = *safe;
  return true;
}

void AddAllConferenceLine(std::vector<std::string>& list, std::string line) {
  // An allocation failure drops only this line after showing a message, and reading goes on.
  try {
    list.push_back(std::move(line));
  } catch (const std::bad_alloc&) {
    // The box's text is the reader's own, spelling and all.
    showError("Conferense list to long. Error inserting conf " + Cp437ToUtf8(line));
  }
}

void ReadConferencePairs(TextLineReader& reader, int32_t highestIndex,
                         const std::unordered_set<std::string>& withIndex,
                         OpenPacketRecord& packet) {
  std::unordered_set<int32_t> listedWithMail;
  ProgressView& progress = progressView();
  int shownPercent = -1;
  // Indexes run from 0 through highestIndex, one pair each, unless the file ends sooner.
  for (int64_t i = 0; i <= highestIndex; ++i) {
    auto numberLine = reader.next();
    if (!numberLine) break;
    // The gauges move when their figure does, not at every conference.
    if (const int percent = Percent(i, highestIndex); percent != shownPercent) {
      progress.setFilePercent(shownPercent = percent);
      progress.setTotalPercent(Percent(i, int64_t{highestIndex} + packet.TotalIndexEntries));
    }
    // The check runs before the name line is read, so the marker line and the line after it are
    // not taken as a conference.
    if (numberLine->find("GOODB") != std::string::npos ||
        numberLine->find("WELCO") != std::string::npos)
      break;
    // A missing name line at the end of the file counts as an empty name, so the last conference
    // is still listed.
    const std::string nameLine = reader.next().value_or(std::string());
    letPendingEventsRun();

    const auto number = ConferenceNumber(*numberLine);
    if (!number) continue;  // not a conference number: neither listed nor used in a name
    // Index files are named by the number ("007.ndx"), whatever zeros the
    // number line carries.
    const std::string numberText = std::to_string(*number);
    // withIndex holds stems such as "007", so the number is padded to three digits to match.
    // listedWithMail gives a conference listed twice only one mail line, while AllConferences gets
    // both.
    if (withIndex.contains(Pad3(numberText)) && listedWithMail.insert(*number).second)
      packet.MailConferences.push_back(MailConferenceLine(numberText, nameLine));
    AddAllConferenceLine(packet.AllConferences, *numberLine + " " + nameLine);
  }
}

}  // namespace

bool ReadControlDat(const std::string& packetFileName) {
  PacketState& state = packetState();
  const std::string path = FindFileNoCase(state.Settings.WorkDir, kControlFileName);
  std::optional<TextLineReader> reader;
  if (!path.empty()) reader.emplace(path);
  // A missing file and one that cannot be opened give the same error.
  if (!reader || !reader->isOpen()) {
    showError("Could not read file - CONTROL.DAT");
    return false;
  }
  CountIndexedMessages();

  ProgressView& progress = progressView();
  progress.setCaption("Reading Conference List - " + fs::path(packetFileName).filename().string());
  progress.setPrompt("");
  progress.showProgress();

  const BoardLines board = ReadBoardLines(*reader);
  const auto highestIndex = ParseInt32(RemoveBlanks(board.lines[10]));
  // All eleven lines must be present and the last must parse as a number of at least -1; -1 leads
  // to no conference pairs at all.
  if (!board.complete || !highestIndex || *highestIndex < -1) {
    showError("Conference count missing or not a number - CONTROL.DAT");
    return false;
  }
  TakeBoardFields(board, state.Packet);
  // The board fields are stored before the ID check, so they stay in the record even when the ID
  // is rejected.
  if (!TakeBbsId(board.lines[4], state.Packet)) return false;
  state.Packet.ConferenceCount = *highestIndex - 1;
  progress.setPrompt("Processing... " + std::to_string(state.Packet.ConferenceCount) +
                     " total conferences.");

  const auto withIndex = IndexFileStems(state.Settings.WorkDir);
  // Personal goes ahead of every numbered conference in the mail list.
  if (withIndex.contains("personal"))
    state.Packet.MailConferences.push_back(PseudoConferenceLine("Personal"));
  ReadConferencePairs(*reader, *highestIndex, withIndex, state.Packet);
  return true;
}

std::string ControlDatUserName(const std::string& folder) {
  const std::string path = FindFileNoCase(folder, kControlFileName);
  // Only the header lines are read, without the completeness check ReadControlDat makes; a missing
  // or unreadable file gives an empty name.
  if (path.empty()) return {};
  TextLineReader reader(path);
  if (!reader.isOpen()) return {};
  OpenPacketRecord fields;
  TakeBoardFields(ReadBoardLines(reader), fields);
  return fields.PacketUserName;
}

std::string MailConferenceLine(std::string_view numberLine, std::string_view nameLine) {
  std::string line = Pad3(RemoveBlanks(numberLine));
  // The name starts at column 11: "7" becomes "007" plus seven blanks, and a number of ten or more
  // characters gets one blank.
  line.append(line.size() < kNameColumn ? kNameColumn - line.size() : 1, ' ');
  line.append(nameLine);
  line.resize(static_cast<std::size_t>(kMailLineWidth), ' ');  // padded with blanks, or cut
  return line;
}

std::string PseudoConferenceLine(std::string_view name) { return PadTo(name, kMailLineWidth); }

void AddRepliesLine(std::vector<std::string>& mailConferences) {
  std::string replies = PseudoConferenceLine("Replies");
  // A Search line at the end stays last, and Replies goes just before it.
  if (!mailConferences.empty() && FirstWord(mailConferences.back()) == "Search")
    mailConferences.insert(mailConferences.end() - 1, std::move(replies));
  else
    mailConferences.push_back(std::move(replies));
}

std::string ConferenceName(std::string_view line, bool qwkeMode) {
  const std::string word = FirstWord(line);
  const std::string upper = UpperCase(word);
  // Pseudo conference lines, matched in any case, are returned whole.
  if (upper == "PERSONAL" || upper == "SEARCH" || upper == "REPLIES") return std::string(line);
  // In QWKE mode exactly one separator after the first word is skipped and the rest is kept as it
  // is, blanks included; otherwise leading blanks are trimmed. "7 General" gives "General" either
  // way.
  if (qwkeMode)
    return word.size() + 1 < line.size() ? std::string(line.substr(word.size() + 1))
                                         : std::string();
  return TrimLeftCh(line.substr(word.size()), ' ');
}

std::string ConferenceName(std::string_view line) {
  return ConferenceName(line, packetState().Packet.QwkeMode);
}

std::string FindConference(const std::vector<std::string>& allConferences, int32_t number) {
  const std::string* found = nullptr;
  for (const std::string& line : allConferences) {
    // Every line is checked and the last match wins; a line whose first word is not a number never
    // matches, because nullopt compares unequal to any number.
    if (ConferenceNumber(FirstWord(TrimLeftCh(line, ' '))) == number) found = &line;
  }
  // No match gives an empty string.
  return found ? *found : std::string();
}

std::string FindConference(int32_t number) {
  return FindConference(packetState().Packet.AllConferences, number);
}

}  // namespace ov
