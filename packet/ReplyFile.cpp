/*
 * Manages the reply file <BBSID>.msg and the per-board copies of the board's files. OpenReplyFile
 * either creates the reply file with its ID block or reopens an existing one. When it reopens,
 * LoadRepliesIntoMessages walks the replies with ForEachReply, which uses ReplyExtent to find
 * where each reply ends. Each reply is appended to messages.dat and its index record is gathered
 * for replies.NDX. FirstReplyBlock is set before anything is appended, so IsReplyBlock then covers
 * every reply taken up or written later. SaveBoardFilesLater and SavePendingBoardFiles share
 * boardFilesPending, so the deferred copy runs at most once.
 */
#include "packet/ReplyFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <system_error>

#include "components/AppPaths.h"
#include "packet/BlockView.h"
#include "packet/ControlDat.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyRescue.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/ShellFileOps.h"
#include "platform/safefiles/FaultPoints.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Set by an open whose board files are not yet copied to the board folder.
bool boardFilesPending = false;

// A board file within the bound; a larger one is never copied.
bool SaneBoardFile(const std::string& path) {
  // A size that cannot be read, for example a missing file, counts as not sane, and the file is
  // skipped.
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return !error && size <= kMaxBoardFileSize;
}

// Lines are compared with their blanks removed, so " Replies " also counts and the line is not
// added a second time.
bool HasRepliesLine(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (RemoveBlanks(line) == "Replies") return true;
  return false;
}

// Blocks are numbered from 1. Block 1 sits at offset 0, and block 3 sits at 2 * kBlockSize, which
// is 256 with 128-byte blocks.
uint64_t BlockOffset(int32_t block) { return static_cast<uint64_t>(block - 1) * kBlockSize; }

// Blocks from block on, the last one filled with blanks where the file
// ends inside it.
bool ReadBlocks(const BlockFile& file, int32_t block, int32_t count, std::string& bytes) {
  // The buffer is filled with blanks first, so a short read leaves a blank tail. Example: a
  // 300-byte file, block 3, count 1 gives offset 256 and available = min(128, 44) = 44, so the
  // last 84 bytes stay blank.
  bytes.assign(static_cast<std::size_t>(count) * kBlockSize, ' ');
  const uint64_t offset = BlockOffset(block);
  // At or past the end of the file, only a request for zero blocks succeeds.
  if (offset >= file.size()) return count == 0;
  const std::size_t available = static_cast<std::size_t>(
      std::min<uint64_t>(bytes.size(), file.size() - offset));
  return file.readAt(offset, bytes.data(), available);
}

// Gives nothing when the block lies past the end of the file or cannot be read.
std::optional<QwkHeader> BlockOf(const BlockFile& file, int32_t block) {
  std::string bytes;
  if (!ReadBlocks(file, block, 1, bytes)) return std::nullopt;
  QwkHeader header{};
  std::copy(bytes.begin(), bytes.end(), header.begin());
  return header;
}

// Checks only the shape digit-digit-separator-digit-digit-separator-digit-digit, such as
// "12-31-99" or "12/31/99", and not the ranges of the values.
bool Dated(const QwkHeader& block) {
  const std::size_t date = QwkField::Date.offset;
  auto digit = [&](std::size_t i) { return block[date + i] >= '0' && block[date + i] <= '9'; };
  auto separator = [&](std::size_t i) { return block[date + i] == '-' || block[date + i] == '/'; };
  return digit(0) && digit(1) && separator(2) && digit(3) && digit(4) && separator(5) &&
         digit(6) && digit(7);
}

// A header that a reply's Blocks field may not span: another reply starts
// there.
bool HoldsAnotherReplysHeader(const QwkHeader& block) {
  // Stricter than LooksLikeReplyHeader, which needs only the mark plus a date or a count; this
  // needs the mark, a date and a count together.
  return LooksLikeReplyHeader(block) && Dated(block) && HeaderBlockCount(block) >= 1;
}

// Every block of the file, a cut last one included.
int32_t BlocksIn(const BlockFile& file) {
  // Rounds up: a 300-byte file gives (300 + 127) / 128 = 3 blocks. The cap keeps BlocksIn + 1, the
  // caller's endBlock, inside int32_t.
  const uint64_t blocks = (file.size() + kBlockSize - 1) / kBlockSize;
  return static_cast<int32_t>(std::min<uint64_t>(blocks, INT32_MAX - 1));
}

// Adds one reply to the end of messages.dat and its record to the index
// bytes; false when messages.dat has no block left that an index can name
// or the write failed.
bool TakeUpReply(BlockFile& messages, QwkHeader header, int32_t blocks, std::string_view text,
                 std::string& records) {
  // Checked before anything is appended, so a file whose next block no index record could name is
  // left unchanged.
  if (!NextBlockIndexable(messages.size())) return false;
  // The header is given the block count actually copied, which is the span ReplyExtent found, not
  // the count the reply file claimed.
  SetHeaderBlockCount(header, blocks);
  int32_t headerBlock = 0;
  if (!AppendMessage(messages, header, text, headerBlock)) return false;
  const auto record = EncodeIndexRecord(headerBlock, header[kConferenceLowOffset]);
  if (!record) {
    // If no index record can be encoded, the message just appended is cut off again, so
    // messages.dat never holds a reply that has no record.
    messages.truncate(BlockOffset(headerBlock));
    return false;
  }
  // Records accumulate across calls; LoadRepliesIntoMessages writes them to replies.NDX in one
  // piece.
  records.append(record->begin(), record->end());
  return true;
}

}  // namespace

bool LooksLikeReplyHeader(const QwkHeader& block) {
  const uint8_t active = block[kActiveOffset];
  // Any other active byte rules out a header. Given the active or killed mark, either a date or a
  // count of at least 1 is enough.
  if (active != kActiveMessage && active != kKilledMessage) return false;
  return Dated(block) || HeaderBlockCount(block) >= 1;
}

void ForEachReply(const BlockFile& replyFile, const ReplyVisit& visit, int32_t fromBlock) {
  // Whole blocks are seen through one view; a cut last block is read and
  // filled up with blanks.
  const BlockView view(replyFile);
  // A view returned from cut stays valid only until the next read that falls back to it. The
  // header is therefore copied out of first before ReplyExtent reads further blocks.
  std::string cut;
  const auto bytesOf = [&](int32_t block, int32_t count) -> std::string_view {
    const std::size_t length = static_cast<std::size_t>(count) * kBlockSize;
    if (const uint8_t* whole = view.blocks(block, count))
      return {reinterpret_cast<const char*>(whole), length};
    return ReadBlocks(replyFile, block, count, cut) ? std::string_view(cut) : std::string_view();
  };
  const auto headerIn = [](std::string_view bytes) {
    QwkHeader header{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), kBlockSize), header.begin());
    return header;
  };
  const auto blockAt = [&](int32_t block) -> std::optional<QwkHeader> {
    const std::string_view bytes = bytesOf(block, 1);
    if (bytes.empty()) return std::nullopt;
    return headerIn(bytes);
  };
  // One past the last block, a cut last block included.
  const int32_t endBlock = BlocksIn(replyFile) + 1;
  // A fromBlock below 1 starts at block 1. ReplyExtent always returns at least 1, so every pass
  // moves forward and the loop ends.
  for (int32_t block = std::max(fromBlock, 1); block < endBlock;) {
    const std::string_view first = bytesOf(block, 1);
    // A header block that cannot be read ends the walk without calling visit.
    if (first.empty()) return;
    const int32_t blocks = ReplyExtent(blockAt, block, endBlock, headerIn(first));
    // visit still receives the span when its bytes could not be read; the bytes are then empty.
    if (!visit({block, blocks}, bytesOf(block, blocks))) return;
    block += blocks;
  }
}

namespace {

// The header bytes a copy of a reply may change: Blocks, active mark, read mark.
bool RewrittenByTheReader(std::size_t offset) {
  return (offset >= QwkField::Blocks.offset && offset <= kActiveOffset) ||
         offset == kReadMarkOffset;
}

}  // namespace

bool SameReply(std::string_view a, std::string_view b) {
  // Replies of different lengths never match, and neither do pieces shorter than one block.
  if (a.size() != b.size() || a.size() < kBlockSize) return false;
  for (std::size_t i = 0; i < kBlockSize; ++i)
    if (a[i] != b[i] && !RewrittenByTheReader(i)) return false;
  return a.substr(kBlockSize) == b.substr(kBlockSize);
}

std::size_t SameReplyHash::operator()(std::string_view reply) const {
  // The header (date, time, names, subject) and the length tell replies
  // apart; their texts are compared only when these agree.
  std::array<char, kBlockSize> header{};
  // The rewritten bytes are blanked, so any two pieces that SameReply counts as equal hash alike,
  // as SameReplyEqual in a hashed container requires.
  std::copy_n(reply.begin(), std::min(reply.size(), kBlockSize), header.begin());
  for (std::size_t i = 0; i < kBlockSize; ++i)
    if (RewrittenByTheReader(i)) header[i] = ' ';
  const std::size_t hash = std::hash<std::string_view>{}({header.data(), header.size()});
  // The length is mixed in because SameReply never matches pieces of different lengths.
  return hash ^ (reply.size() * 0x9E3779B97F4A7C15ull);
}

int32_t ReplyExtent(const BlockFile& file, int32_t block, int32_t endBlock,
                    const QwkHeader& header) {
  return ReplyExtent([&file](int32_t at) { return BlockOf(file, at); }, block, endBlock, header);
}

int32_t ReplyExtent(const HeaderBlockReader& blockAt, int32_t block, int32_t endBlock,
                    const QwkHeader& header) {
  // room is the number of blocks from the header up to endBlock. Example: header at 5 and endBlock
  // 9 give room 4.
  const int32_t room = endBlock - block;
  // With at most one block left, the reply is its header alone.
  if (room <= 1) return 1;
  const auto headerAt = [&](int32_t at) {
    const std::optional<QwkHeader> read = blockAt(at);
    return read && LooksLikeReplyHeader(*read);
  };
  const auto anotherReplyAt = [&](int32_t at) {
    const std::optional<QwkHeader> read = blockAt(at);
    return read && HoldsAnotherReplysHeader(*read);
  };
  const int32_t counted = HeaderBlockCount(header);
  // Example: a header at 2 with count 3 and endBlock 10. Block 5 must look like a header, and
  // blocks 3 and 4 must not hold another reply's header; then 3 is returned.
  if (counted >= 1 && counted <= room && (counted == room || headerAt(block + counted))) {
    int32_t inside = block + 1;
    while (inside < block + counted && !anotherReplyAt(inside)) ++inside;
    if (inside == block + counted) return counted;
  }
  // Fallback: the reply ends before the first block that looks like a header. Example: header at 2
  // with count 0 and the next header at 4 gives 2.
  for (int32_t next = block + 1; next < endBlock; ++next)
    if (headerAt(next)) return next - block;
  // With no later header, the reply runs to endBlock.
  return room;
}

std::string FirstReplyBlock(const std::string& bbsId) {
  std::string block(kBlockSize, ' ');
  // An ID longer than a block is cut to kBlockSize bytes; a shorter one is padded with blanks.
  block.replace(0, std::min(bbsId.size(), kBlockSize), bbsId.substr(0, kBlockSize));
  return block;
}

std::string ReplyFilePath() {
  const PacketState& state = packetState();
  const std::string name = state.Packet.BbsId + ".msg";
  // An existing file whose name differs only in case is reused; otherwise the name is used as
  // written, inside the work folder.
  const std::string found = FindFileNoCase(state.Settings.WorkDir, name);
  return found.empty() ? (fs::path(state.Settings.WorkDir) / name).string() : found;
}

void OpenReplyFile() {
  FaultPoint("reply-file:opening");
  NoteReplyPacket();
  PacketState& state = packetState();
  // Set before anything is appended. Example: a messages.dat of 40 blocks gives 41, so every reply
  // appended from here on counts as a reply block.
  state.Packet.FirstReplyBlock = BlockCount(state.Packet.MessagesFile) + 1;
  const std::string path = ReplyFilePath();
  std::error_code error;
  if (fs::exists(path, error)) {
    // If the existing file cannot be opened, its replies are not taken up.
    if (!state.Packet.ReplyFile.openExisting(path)) {
      showError("Could not reopen Reply Packet");
      return;
    }
    LoadRepliesIntoMessages();
    return;
  }
  const std::string first = FirstReplyBlock(state.Packet.BbsId);
  // A new file holds only block 1. On a failure it is closed, so no half-created file stays open.
  if (!state.Packet.ReplyFile.create(path) ||
      !state.Packet.ReplyFile.append(first.data(), first.size())) {
    state.Packet.ReplyFile.close();
    showError("Could not create Reply Packet");
  }
}

bool IsReplyBlock(int64_t block) {
  const int32_t first = packetState().Packet.FirstReplyBlock;
  // 0 means no reply file was opened, so no block is then a reply block.
  return first > 0 && block >= first;
}

bool LoadRepliesIntoMessages() {
  PacketState& state = packetState();
  const BlockFile& reply = state.Packet.ReplyFile;
  std::string records;
  int32_t count = 0;
  int32_t notTakenUp = 0;
  ForEachReply(reply, [&](const ReplySpan& span, std::string_view bytes) {
    QwkHeader header{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), kBlockSize), header.begin());
    // After the first failure the rest are only counted: messages.dat is
    // full or cannot be written.
    const bool taken =
        notTakenUp == 0 && !bytes.empty() &&
        TakeUpReply(state.Packet.MessagesFile, header, span.blocks, bytes.substr(kBlockSize),
                    records);
    if (taken)
      ++count;
    else
      ++notTakenUp;
    letPendingEventsRun();
    // Always true, so every reply is visited and either taken up or counted.
    return true;
  });
  if (notTakenUp > 0)
    showError(std::to_string(notTakenUp) + " of the replies in " + reply.path() +
              " could not be added to messages.dat.");
  const std::string indexPath = (fs::path(state.Settings.WorkDir) / kRepliesIndexName).string();
  BlockFile index;
  // replies.NDX is created anew each time and is empty when no reply was taken up.
  const bool written = index.create(indexPath) && index.append(records.data(), records.size());
  index.close();
  if (!written) showError("Could not read file " + indexPath);
  state.Packet.ReplyCount = count;
  // Without an index, no taken-up reply can be found, so these replies also count as not taken up.
  // Example: 5 taken up, 1 failed and the index not written give ReplyCount 5 and
  // RepliesNotTakenUp 6.
  state.Packet.RepliesNotTakenUp = notTakenUp + (written ? 0 : count);
  CacheRepliesList();
  if (!HasRepliesLine(state.Packet.MailConferences)) AddRepliesLine(state.Packet.MailConferences);
  return written;
}

bool IsBoardFile(const std::string& name) {
  // kBoardFiles holds lower-case names, so only the name needs lower-casing.
  const std::string lower = LowerCase(name);
  return std::any_of(std::begin(kBoardFiles), std::end(kBoardFiles),
                     [&](const char* board) { return lower == board; });
}

std::string BoardFolderPath() {
  // A board has one board folder, whatever case its BBS ID is written in.
  // It is never the work folder, which is emptied at every close: a board
  // whose ID is the work folder's name gets a name no BBS ID can have.
  const std::string dataDir = AppPaths::dataDir();
  const PacketState& state = packetState();
  std::string name = state.Packet.BbsId;
  std::error_code error;
  // The suffix is added when the ID matches the work folder's name without regard to case, or when
  // data/<ID> is the work folder itself. If either path is missing, equivalent reports false
  // through error.
  if (!name.empty() &&
      (LowerCase(name) == LowerCase(fs::path(AppPaths::workDir()).filename().string()) ||
       fs::equivalent(fs::path(dataDir) / name, state.Settings.WorkDir, error)))
    name += ".board";
  const std::string found = name.empty() ? std::string() : FindFileNoCase(dataDir, name);
  // An existing folder is reused whatever case its name has; a plain file of that name is passed
  // over.
  if (!found.empty() && fs::is_directory(found, error)) return found;
  return (fs::path(dataDir) / name).string();
}

void SaveBoardFiles() {
  PacketState& state = packetState();
  state.Packet.BoardFolder = BoardFolderPath();
  std::error_code error;
  fs::create_directories(state.Packet.BoardFolder, error);
  for (const char* name : kBoardFiles) {
    const std::string found = FindFileNoCase(state.Settings.WorkDir, name);
    // Missing files and files over kMaxBoardFileSize (8 MiB) are skipped.
    if (found.empty() || !SaneBoardFile(found)) continue;
    // A copy that holds these bytes already is not written again.
    const std::string kept = FindFileNoCase(state.Packet.BoardFolder, name);
    // An unchanged copy is not written again, which saves the copy and its sync.
    if (kept.empty() || !SameFileContents(found, kept))
      CopyFileTo(found, state.Packet.BoardFolder);
  }
}

void SaveBoardFilesLater() {
  packetState().Packet.BoardFolder = BoardFolderPath();
  // The flag is set before the call is queued, so whichever runs first, the queued call or the
  // close, does the copy.
  boardFilesPending = true;
  runAfterPendingEvents(SavePendingBoardFiles);
}

void SavePendingBoardFiles() {
  if (!boardFilesPending) return;
  // Cleared before copying, so a second call does nothing.
  boardFilesPending = false;
  SaveBoardFiles();
}

bool RestoreBoardFiles() {
  PacketState& state = packetState();
  state.Packet.BoardFolder = BoardFolderPath();
  std::error_code error;
  // With no BBS ID, or no board folder, the board's files were never kept for this packet.
  if (state.Packet.BbsId.empty() || !fs::is_directory(state.Packet.BoardFolder, error)) {
    showError("Reply packet was not created with OvrikQWK off-line mail readr.");
    return false;
  }
  for (const char* name : kBoardFiles) {
    const std::string found = FindFileNoCase(state.Packet.BoardFolder, name);
    if (found.empty() || !SaneBoardFile(found)) continue;
    // The first failed copy ends the restore with false; files copied before it stay in the work
    // folder.
    if (!CopyFileTo(found, state.Settings.WorkDir)) return false;
    // The work folder holds its files under lower-case names.
    const fs::path copied = fs::path(state.Settings.WorkDir) / fs::path(found).filename();
    // A copy kept under another case is renamed to its lower-case name; a failed rename leaves it
    // under the name it was found with.
    if (copied.filename() != name)
      fs::rename(copied, fs::path(state.Settings.WorkDir) / name, error);
  }
  return true;
}

bool CopyFileTo(const std::string& source, const std::string& folder) {
  const fs::path target = fs::path(folder) / fs::path(source).filename();
  ShellOptions options;
  // The copy runs without asking the user.
  options.confirm = false;
  return ShellFileCopy(source, target.string(), options) == ShellResult::Done;
}

}  // namespace ov
