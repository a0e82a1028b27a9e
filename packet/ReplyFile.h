#pragma once
// The reply file <BBSID>.msg of the work folder, the replies index
// replies.NDX, and the per-board copies of the board's own files.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "packet/MessageBase.h"

namespace ov {

inline constexpr const char* kRepliesIndexName = "replies.NDX";

// Block 1 of a reply file: the BBS ID, then blanks to 128 bytes.
std::string FirstReplyBlock(const std::string& bbsId);

// A block that is a reply's header: the active or killed mark, and a date
// or a block count where a header holds them. Text blocks hold neither.
bool LooksLikeReplyHeader(const QwkHeader& block);
// The blocks of the reply whose header is at block, header included, found
// without trusting its Blocks field alone: the count when the next header
// (or endBlock) follows it and no block inside it holds another reply's
// header (the mark, a date and a count: a text block hardly ever has all
// three), else up to the next block that looks like a header, else up to
// endBlock (the first block that is not the reply's).
int32_t ReplyExtent(const BlockFile& file, int32_t block, int32_t endBlock,
                    const QwkHeader& header);
// The same, where blockAt(block) gives a block of the file (nothing when
// it cannot be read).
using HeaderBlockReader = std::function<std::optional<QwkHeader>(int32_t block)>;
int32_t ReplyExtent(const HeaderBlockReader& blockAt, int32_t block, int32_t endBlock,
                    const QwkHeader& header);

// One reply of a file of replies: the block of its header and its blocks,
// header included.
struct ReplySpan {
  int32_t block = 0;
  int32_t blocks = 0;
};
// Hands each reply of a reply file to visit, in file order, from block 2
// (or fromBlock) on: where it is, found by ReplyExtent, and its blocks as
// one piece of bytes (a cut last block filled up with blanks; empty when
// they could not be read). Stops when visit answers false. The replies of
// messages.dat are walked so from the packet's first reply block.
using ReplyVisit = std::function<bool(const ReplySpan& reply, std::string_view bytes)>;
void ForEachReply(const BlockFile& replyFile, const ReplyVisit& visit, int32_t fromBlock = 2);

// Two copies of one reply: header and text agree but for the fields the
// reader rewrites in its copies (the Blocks field, the active mark and the
// read mark). The copy in messages.dat and the one in the reply file are
// matched so.
bool SameReply(std::string_view a, std::string_view b);
struct SameReplyHash {
  std::size_t operator()(std::string_view reply) const;
};
struct SameReplyEqual {
  bool operator()(std::string_view a, std::string_view b) const { return SameReply(a, b); }
};

// Path of the reply file of the open packet: <work>/<BBSID>.msg.
std::string ReplyFilePath();

// Opens the reply file of the open packet, taking up the replies it holds,
// or creates it with its first block.
void OpenReplyFile();
// A block of messages.dat that holds a reply or door command of the reader
// (taken up or written since the open), whose bytes go to the board.
bool IsReplyBlock(int64_t block);
// Copies the replies of the open reply file to the end of messages.dat,
// each header with the block count of what was copied, and writes
// replies.NDX anew; adds "Replies" to the conferences with mail. Replies
// that could not be added are counted in RepliesNotTakenUp and reported;
// the close sends them from the reply file. False when replies.NDX could
// not be written.
bool LoadRepliesIntoMessages();

// The board's own text files, kept per board so that a reply packet can be
// opened or started without its mail packet. No board sends one larger
// than the bound; a larger one is refused and never kept.
inline constexpr const char* kBoardFiles[] = {"toreader.ext", "control.dat", "door.id"};
inline constexpr uint64_t kMaxBoardFileSize = uint64_t{8} << 20;
bool IsBoardFile(const std::string& name);  // without regard to case

// The board folder of the open packet's BBS, beside the program data; an
// existing folder whose name differs only in case is the board's. Never
// the work folder: a board whose BBS ID is its name has "<BBSID>.board".
std::string BoardFolderPath();
void SaveBoardFiles();
// The open keeps the copies for later: they are synced to disk, which on a
// busy disk takes longer than the rest of the open, and nobody waits for
// them. The board folder is named at once; the copies are written once the
// windows have painted, or when the packet closes, whichever comes first.
void SaveBoardFilesLater();
void SavePendingBoardFiles();  // nothing when no copy is waiting
bool RestoreBoardFiles();
// Byte copy of the file into the folder under its own name; false (after a
// message naming the file) when it could not be copied.
bool CopyFileTo(const std::string& source, const std::string& folder);

}  // namespace ov
