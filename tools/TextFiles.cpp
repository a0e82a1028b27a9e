/*
 * Formats the packet's text files as vectors of lines, and crlfText turns any such vector into
 * file text. controlDatLines sets the board fields, the counts and the conference pairs in a fixed
 * order. newFilesLines pads each entry into fixed columns with the local helpers. areaLine and
 * attachLine each build one toreader.ext line.
 */
#include "tools/TextFiles.h"

namespace ov::builder {
namespace {

// A name of 13 or more characters gets just one blank, so the size and everything after it shift
// right by the overflow.
constexpr std::size_t kNameColumns = 13;  // name and at least one blank
constexpr std::size_t kSizeWidth = 8;
constexpr std::size_t kDescriptionColumn = 33;

std::string padRight(std::string text, std::size_t width) {
  // Text at or over the width is kept whole, not cut.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string padLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string newFileEntryLine(const NewFile& file) {
  std::string line =
      file.name.size() < kNameColumns ? padRight(file.name, kNameColumns) : file.name + ' ';
  // Worked columns: a 13-column name, an 8-wide size (columns 14-21), two blanks, an 8-wide date
  // (columns 24-31) and a blank put the description at column 33.
  line += padLeft(std::to_string(file.size), kSizeWidth) + "  " + padRight(file.date, 8) + ' ';
  // Without a description the line ends in the blank after the date.
  if (!file.description.empty()) line += file.description.front();
  return line;
}

}  // namespace

std::string crlfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> controlDatLines(const Board& board,
                                         const std::vector<Conference>& conferences,
                                         std::size_t messageCount) {
  std::vector<std::string> lines = {
      board.bbsName,
      board.city,
      board.phone,
      board.sysop + ", Sysop",
      board.doorSerial + "," + board.bbsId,
      board.packetDate + "," + board.packetTime,
      board.userName,
      board.menuFile,
      board.netmailConference,
      std::to_string(messageCount),
      std::to_string(static_cast<long long>(conferences.size()) - 1),
  };
  for (const Conference& conference : conferences) {
    lines.push_back(std::to_string(conference.number));
    lines.push_back(conference.name);
  }
  lines.insert(lines.end(), board.trailerLines.begin(), board.trailerLines.end());
  return lines;
}

std::vector<std::string> doorIdLines(
    const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::string> lines;
  for (const auto& [key, value] : entries)
    lines.push_back(value.empty() ? key : key + " = " + value);
  return lines;
}

std::vector<std::string> newFilesLines(const std::vector<NewFile>& files) {
  std::vector<std::string> lines;
  for (const NewFile& file : files) {
    lines.push_back(newFileEntryLine(file));
    for (std::size_t i = 1; i < file.description.size(); ++i)
      lines.push_back(std::string(kDescriptionColumn - 1, ' ') + file.description[i]);
  }
  return lines;
}

std::string areaLine(uint16_t conference, std::string_view flags) {
  return "AREA " + std::to_string(conference) + " " + std::string(flags);
}

std::string attachLine(std::string_view fileName, uint16_t conference, uint32_t messageNumber) {
  return "ATTACH " + std::string(fileName) + " " + std::to_string(conference) + " " +
         std::to_string(messageNumber);
}

}  // namespace ov::builder
