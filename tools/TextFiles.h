#pragma once
// The text files of a packet: control.dat, door.id, newfiles.dat and the
// lines of toreader.ext. Each is built as lines first, so that a test can
// change one line before the file is written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/PacketDescription.h"

namespace ov::builder {

// Every line followed by CR LF.
std::string crlfText(const std::vector<std::string>& lines);

// Lines 1-11 from the board (line 10 the message count, line 11 the number of
// conferences minus one), a number line and a name line per conference, then
// the trailer lines.
std::vector<std::string> controlDatLines(const Board& board,
                                         const std::vector<Conference>& conferences,
                                         std::size_t messageCount);

// "KEY = VALUE" per pair; a pair with an empty value gives the key alone.
std::vector<std::string> doorIdLines(
    const std::vector<std::pair<std::string, std::string>>& entries);

// Per entry: the name in columns 1-12, the size right-aligned in 14-21, the
// date at column 24 and the first description line from column 33; further
// description lines start at column 33 of lines that are blank before it.
std::vector<std::string> newFilesLines(const std::vector<NewFile>& files);

// toreader.ext lines: "AREA <conference> <flags>" and
// "ATTACH <file> <conference> <message number>".
std::string areaLine(uint16_t conference, std::string_view flags);
std::string attachLine(std::string_view fileName, uint16_t conference, uint32_t messageNumber);

}  // namespace ov::builder
