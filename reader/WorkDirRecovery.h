#pragma once
// A work folder left by an abnormal end may hold the only copy of the
// replies written since the packet was opened. Before the folder is emptied
// they are packed into a reply packet (by the engine); reply files that
// could not be packed are set aside in a folder of their own.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ov {

// The reply files (*.msg, any case) of the folder that hold more than their
// first block, i.e. at least one reply; every one when the folder holds door
// commands (todoor.ext), which go out with a reply file.
std::vector<std::filesystem::path> ReplyFilesToSave(const std::string& workDir);

struct SetAsideResult {
  std::string folder;     // where the files went; empty when there were none
  bool complete = true;   // false when a file could not be moved (it stays)
};

// Moves the reply files to save, and the door commands with them, into a
// new folder "ovmail-saved-<date>-<time>" under `parent`, never over an
// existing one.
SetAsideResult SetAsideReplyFiles(const std::string& workDir, const std::string& parent);

// The message of a start over a left work folder: the recovery text, and
// where the replies found in it went.
std::string WorkDirRecoveryText(const std::string& savedTo, bool complete);

// What a start over a left work folder does before emptying it: pack (the
// engine's packing of left reply files; may be empty) saves the replies
// into reply packets in the replies folder and answers where, one path a
// line; what it could not save there it packs into a new folder under
// dataDir, and reply files it could not pack at all are set aside there.
// The text is the message to show; the folder may be emptied only when
// complete.
struct WorkDirRescue {
  std::string text;
  bool complete = true;
  std::string savedTo;  // where the replies went, one path a line
};
using LeftoverPacker =
    std::function<std::string(const std::string& workDir, const std::string& repliesDir)>;
WorkDirRescue RescueLeftWorkDir(const std::string& workDir, const std::string& repliesDir,
                                const std::string& dataDir, const LeftoverPacker& pack);

}  // namespace ov
