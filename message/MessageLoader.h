#pragma once
// What the message viewer shows, worked out without any widget: the block of
// the current message from its conference's index file (kept loaded while
// the conference and the file stay the same), the header and the text of the
// message as display lines, the QWKE To:/From:/Subject: lines at the top of
// a body, and the read mark written back into messages.dat.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packet/BlockFile.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"

namespace ov {

struct PacketState;
struct PositionRecord;

// At most this much of a body is shown (15 chunks of 4096 bytes); a longer
// body is cut, and the main window's information panel turns red.
constexpr std::size_t kViewerChunkSize = 4096;
constexpr std::size_t kViewerBodyLimit = 15 * kViewerChunkSize;

// Only this many lines at the top of a body are looked at for the author of
// a forwarded message, and for the QWKE header lines.
constexpr int kOriginalLineScan = 10;
constexpr int kQwkeHeaderLineScan = 15;

// Shown in front of a killed message: 300 bytes, lines ended by CR LF.
std::string KilledBanner();

// A forwarded message names its author on a line such as
// "* Original message from: Name"; the name replaces forwardAuthor.
void ParseOriginalLine(std::string_view line, std::string& forwardAuthor);

struct MessageText {
  std::vector<std::string> lines;  // code page 437 bytes
  std::string forwardAuthor = " ";
};

// The display lines of a body as stored in its text blocks (lines ended by
// 0xE3), behind the killed banner when killed is set. Every 0xE3, CR, LF and
// CR LF ends a line. A line of control information (starting with 0x01) is
// shown without that byte. The blank or NUL filling after the last line end
// (0xE3, CR or LF) is dropped.
MessageText BodyLines(std::string_view body, bool killed);

// The long To, From and Subject that a QWKE body carries in its first lines;
// a single blank when absent.
struct QwkeBodyFields {
  std::string to = " ";
  std::string from = " ";
  std::string subject = " ";
};

// Takes the "To:", "From:" and "Subject:" lines out of the leading lines of
// the body, in any order; with deleteLines they are removed, with "Date:"
// lines too. The scan ends at the first line that is none of them (and
// after kQwkeHeaderLineScan lines).
QwkeBodyFields ApplyQwkeHeaderLines(std::vector<std::string>& lines, bool deleteLines);

// True for the with-mail list line of the Replies pseudo-conference.
bool IsRepliesLine(std::string_view conferenceLine);

// The with-mail list line of the current conference; empty when there is none.
const std::string& CurrentMailLine(const PacketState& state);

// The index of the conference being read: the open packet's store's when it
// holds it; else its file, loaded once and reloaded only when another
// conference is asked for or the file changed on disk.
class ConferenceIndexCache {
 public:
  // The index of the with-mail line's conference (in the store, or the work
  // folder + first word + ".ndx", matched without regard to case); nullptr,
  // after "Could not read file <name>", when it cannot be read.
  const IndexFile* indexFor(const std::string& workDir, std::string_view conferenceLine);
  void forget();
  // How often a file was read; a test sees that paging does not reread it.
  int loadCount() const { return loadCount_; }

 private:
  struct Stamp {
    uintmax_t size = 0;
    std::time_t modified = 0;
    long modifiedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  static bool stampOf(const std::string& path, Stamp& stamp);

  std::string workDir_;
  std::string conference_;
  std::string path_;
  Stamp stamp_;
  IndexFile index_;
  std::shared_ptr<const IndexFile> held_;  // the store's, while it is the one read
  bool loaded_ = false;
  int loadCount_ = 0;
};

// Where the current message is: the record count of its conference's index
// and the block its record names.
struct MessagePosition {
  int32_t count = 0;
  int32_t block = 0;          // 0: no record, or a record without a valid block
  bool recordFound = false;   // the message number names a record of the index
};

enum class MessageLoad { Ok, Unreadable };

struct LoadedMessage {
  MessageLoad result = MessageLoad::Unreadable;
  QwkHeader header = BlankHeader();
  bool killed = false;
  bool truncated = false;  // the body is longer than kViewerBodyLimit
  MessageText text;
  QwkeBodyFields qwkeFields;
};

class MessageLoader {
 public:
  MessagePosition locate(const std::string& workDir, std::string_view conferenceLine,
                         int32_t messageNumber);
  // Reads the header at the block and at most bodyLimit bytes of its body
  // (the editor reads a message whole). A block count that is 0 or not a
  // number gives an empty body; a body that runs past the end of the file
  // ends with the file. In a QWKE packet the QWKE header lines are taken out
  // of the text. A killed message's text follows the killed banner unless
  // killedBanner is false.
  static LoadedMessage load(const BlockFile& messages, int32_t block, bool qwke,
                            std::size_t bodyLimit = kViewerBodyLimit, bool killedBanner = true);

  void forgetIndex() { indexes_.forget(); }
  const ConferenceIndexCache& indexes() const { return indexes_; }

 private:
  ConferenceIndexCache indexes_;
};

// What the commands that act on the message in hand read of it: its
// header, its QWKE To/From/Subject lines and the author a forwarded message
// names (a blank header and unset texts for a message that was not read).
void KeepInPosition(const LoadedMessage& message, PositionRecord& position);

// Writes the read mark "R" into byte 125 of the header at the block, and
// nothing else. Blocks below 2 (block 1 is the packet's own header), past
// the end of the file and of the reader's own replies are refused.
bool WriteReadMark(BlockFile& messages, int64_t block);

}  // namespace ov
