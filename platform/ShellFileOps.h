#pragma once
// File deletion, moving and renaming as the desktop shell does them: each
// failure is shown in one error box naming the file, a question is asked
// where the shell would ask, and a move reports progress and can be
// cancelled.
#include <cstdint>
#include <functional>
#include <string>

namespace ov {

enum class ShellResult { Done, Failed, Cancelled };

struct ShellOptions {
  bool confirm = true;         // ask before deleting or replacing
  bool showErrors = true;      // show the failure box
  std::string progressTitle;   // shown while a move copies
};

// Progress of a copy: bytes done and total; answer false to cancel.
using CopyProgress = std::function<bool(uint64_t done, uint64_t total)>;

ShellResult ShellFileDelete(const std::string& path, const ShellOptions& options);
// Moves the file into an existing folder. Across file systems the file is
// copied, the copy checked, and only then the source deleted.
ShellResult ShellFileMove(const std::string& source, const std::string& destFolder,
                          const ShellOptions& options, const CopyProgress& progress = {});
// Renames within its folder or to a full new path; never replaces a file.
ShellResult ShellFileRename(const std::string& oldPath, const std::string& newPath,
                            const ShellOptions& options);
// Copies a file, replacing the target; the copy is written beside the target
// and renamed over it when complete.
ShellResult ShellFileCopy(const std::string& source, const std::string& target,
                          const ShellOptions& options, const CopyProgress& progress = {});

}  // namespace ov
