#pragma once
// File deletion, moving and renaming with the shell's own questions and
// error boxes. Each answers true only when the operation was carried out.
#include <string>

class QWidget;

namespace ov {

// Asks before deleting; false at once (no box) when the file is missing.
bool ShellDeleteFile(const std::string& fileName);
bool ShellDeleteFileSilent(const std::string& fileName);
// Moves the source into the destination folder, with the title on the
// progress shown while a move across file systems copies. The two options
// are kept for callers and change nothing. False at once when neither the
// source nor the folder exists.
bool ShellMoveFile(QWidget* owner, const std::string& progressTitle, const std::string& source,
                   bool firstOption, bool secondOption, const std::string& destFolder);
bool ShellRenameFile(const std::string& oldName, const std::string& newName);

}  // namespace ov
