#pragma once
// The text search of the "Grep" command: every message of messages.dat is
// tested for a text (its Subject field and its whole body) and the hits are
// listed in search.NDX, which forms the "Search" pseudo-conference at the
// end of the conferences with mail. The scan streams messages.dat through
// one buffer, so its memory does not grow with the packet.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/BlockFile.h"

namespace ov {

struct OpenPacketRecord;
struct PositionRecord;

inline constexpr const char* kSearchIndexName = "search.NDX";

// The with-mail line of the Search pseudo-conference:
// "Search     for text - " and the text, padded or cut to 50 characters.
std::string SearchConferenceLine(std::string_view text);
// True when the line's first word, blanks removed, is "Search".
bool IsSearchLine(std::string_view line);
// Puts the Search line in place of a last Search line, or appends it.
// Answers its 1-based position.
int32_t PlaceSearchLine(std::vector<std::string>& mailConferences, std::string_view text);
// Removes a last Search line. The current conference goes down by one when
// it stood at or past it, and the current message becomes 1. False when
// there was none.
bool RemoveSearchLine(std::vector<std::string>& mailConferences, PositionRecord& position);

// Where the scan ended.
enum class ScanEnd { Completed, Cancelled, ReadFailed };

struct ScanResult {
  ScanEnd end = ScanEnd::Completed;
  int32_t hits = 0;
};

struct ScanCallbacks {
  // A message holds the text: the block of its header and its header.
  std::function<void(int32_t headerBlock, const uint8_t* header)> hit;
  // Called every few hundred messages with the percentage done; false stops
  // the scan (Cancelled).
  std::function<bool(int percent)> progress;
};

// Tests every message of the file from block 2 on: the text is looked for,
// case-sensitive, in the 25 bytes of the Subject field and in all text
// blocks of the message as one run of bytes (so a text that spans two
// blocks is found). A Blocks field below 1 advances one block; one past the
// end of the file stops at it. bufferBytes (at least two blocks) bounds the
// memory of the scan; a message larger than it is read in pieces that
// overlap by the length of the text.
ScanResult ScanMessages(const BlockFile& messages, std::string_view text,
                        const ScanCallbacks& callbacks, std::size_t bufferBytes = 1 << 20);

enum class SearchEnd {
  Found,        // hits listed, the Search line in place
  NotFound,     // no hit; told so, a previous Search line removed
  Stopped,      // cancelled or failed: what was found so far is listed
  NoIndexFile,  // search.NDX could not be created, nothing changed
};

struct SearchOutcome {
  SearchEnd end = SearchEnd::NotFound;
  int32_t hits = 0;
  // The Search line was put in place or removed: the list windows show it.
  bool listsChanged = false;
};

// The search of the open packet for the text (code page 437): writes
// search.NDX in the work folder, one record per hit, rebuilds search.lst,
// and puts the Search line in place (the current conference becomes it) or
// removes it when nothing was found (the caller then tells the user with
// ReportNoHits, once its windows show the change). A failed read of
// messages.dat shows "Could not read file - Messages.DAT" and stops the
// scan. Finally the current conference and message are kept within their
// lists. progress as for ScanMessages.
SearchOutcome SearchMessages(std::string_view text, OpenPacketRecord& packet,
                             PositionRecord& position, const std::string& workDir,
                             const std::function<bool(int percent)>& progress);
// "Could not find any messages that contain the text ...".
void ReportNoHits(std::string_view text);

// The progress window's text for the search.
std::string SearchProgressText(std::string_view text);

}  // namespace ov
