#pragma once
// Posting a reply or a new message: the 128-byte header the editor starts
// with, the message body built from the compose state, and the append of
// header and text blocks to both the reply file and the working
// messages.dat, recorded in replies.NDX so the message shows at once in the
// Replies conference.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "packet/MessageBase.h"

namespace ov {

// OrigRecipient of a new message (not a reply to anything).
inline constexpr const char* kNewMessageRecipient = "NEWMSG";

// A body line with its line end fits into a 255-character short string of
// other readers; longer lines are broken, never cut.
constexpr std::size_t kMaxBodyLine = 255;
// A CC line, its trailing comma included, stays below this length.
constexpr std::size_t kCarbonLineLimit = 75;
// The Blocks field has six digits.
constexpr int32_t kMaxMessageBlocks = 999999;

inline constexpr const char* kReplyUpdated = "Reply has been updated.";
inline constexpr const char* kAddingReplyFailed = "Adding reply to messages.";

// Blank text fields, blank status, active, conference 0, and the date, time
// and From (the packet's user name, upper-cased) of now.
void InitReplyHeader(QwkHeader& header);
void InitReplyHeader(QwkHeader& header, const std::tm& now);

// The header of the message being composed, from the compose state: To
// (upper-cased; "ALL" in a QWKE newsgroup, "INTERNET" in a QWKE Internet
// area), Subject, the conference and the private mark. The Reference field
// is left for SetReplyReference, the Blocks field for PostReply.
void BuildReplyHeader(QwkHeader& header);
void BuildReplyHeader(QwkHeader& header, const std::tm& now);

// The Reference field, from the header shown in the viewer as the editor
// opens: the answered message's number for a reply, "0" for a new message;
// an edited reply keeps the reference it had.
void SetReplyReference(QwkHeader& header);

// The conference number of ReplyConf. A text that is not a conference number
// (0 to 65535) shows "Error at position: <n>" and gives the value of the
// digits before the bad character.
uint16_t ReplyConferenceNumber(std::string_view text);

// The "CC: " lines for the carbon-copy names, each below 75 characters.
std::vector<std::string> CarbonCopyLines(const std::vector<std::string>& names);

// Appends the line with its line end 0xE3, broken at blanks into pieces that
// fit kMaxBodyLine (a word too long for one line is broken hard). A 0xE3
// inside the line (pi in code page 437) goes as kNoCp437Form.
void AppendBodyLine(std::string& body, std::string_view line);

// The message body as posted: CC lines, the long To/From/Subject lines, an
// empty line, the forward block, the text lines, the tagline and the
// signature, every line ended by 0xE3.
std::string BuildReplyBody(const std::vector<std::string>& textLines,
                           const std::vector<std::string>& carbonCopies, bool autoSign);

// Posts the editor's text (one paragraph per line, code page 437) with the
// carbon-copy names (when the user asked for carbon copies) under the
// header. The header's Blocks field (and, for netmail, its Subject) is set.
// True when the message reached both the reply file and messages.dat and
// is listed in replies.NDX: a new message gets a record of its own; an
// edited one has its own record (Compose.EditedReply) pointed at the new
// copy, and its earlier copy in the reply file is marked killed (the new
// copy there is marked active only after its record is written, so that an
// edit cut short by a crash is sent once, old or new). On false
// the user was told, all three files are as they were, and the text stays
// with the caller.
bool PostReply(const std::vector<std::string>& textLines,
               const std::vector<std::string>& carbonCopies, bool autoSign,
               QwkHeader& replyHeader);

// Records the message whose header begins at byte offset of messages.dat in
// replies.NDX, adds the Replies conference the first time, and rebuilds the
// Replies list. False (after a message) when the record was not written.
bool AddToReplies(const QwkHeader& replyHeader, uint64_t offset);

}  // namespace ov
