#pragma once
// The reply file <BBSID>.msg of the work folder, the replies index
// replies.NDX, and the per-board copies of the board's own files.
#include <string>

namespace ov {

inline constexpr const char* kRepliesIndexName = "replies.NDX";

// Block 1 of a reply file: the BBS ID, then blanks to 128 bytes.
std::string FirstReplyBlock(const std::string& bbsId);

// Path of the reply file of the open packet: <work>/<BBSID>.msg.
std::string ReplyFilePath();

// Opens the reply file of the open packet, taking up the replies it holds,
// or creates it with its first block.
void OpenReplyFile();
// Copies the replies of the open reply file to the end of messages.dat and
// writes replies.NDX anew; adds "Replies" to the conferences with mail.
// False when replies.NDX could not be written.
bool LoadRepliesIntoMessages();

// The board folder of the open packet's BBS, beside the program data.
std::string BoardFolderPath();
void SaveBoardFiles();
bool RestoreBoardFiles();
// Byte copy of the file into the folder under its own name; false (after a
// message naming the file) when it could not be copied.
bool CopyFileTo(const std::string& source, const std::string& folder);

}  // namespace ov
