/*
 * Thin wrappers over the platform shell file operations. Each first checks the name with
 * symlink_status, so a dangling link still counts as present. It then passes an absolute form of
 * the name where one can be formed, and reports success only for ShellResult::Done. The move also
 * drives the shared progress view through a callback.
 */
#include "components/ShellFileHelpers.h"

#include <filesystem>
#include <system_error>

#include "platform/Progress.h"
#include "platform/ShellFileOps.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

bool exists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::exists(fs::symlink_status(path, error));
}

std::string absolute(const std::string& path) {
  std::error_code error;
  const fs::path full = fs::absolute(path, error);
  // If absolute() fails, the name passes through as given.
  return error ? path : full.string();
}

}  // namespace

bool ShellDeleteFile(const std::string& fileName) {
  if (!exists(fileName)) return false;
  return ShellFileDelete(absolute(fileName), ShellOptions{}) == ShellResult::Done;
}

bool ShellDeleteFileSilent(const std::string& fileName) {
  if (!exists(fileName)) return false;
  ShellOptions options;
  options.confirm = false;
  return ShellFileDelete(absolute(fileName), options) == ShellResult::Done;
}

bool ShellMoveFile(QWidget* /*owner*/, const std::string& progressTitle, const std::string& source,
                   bool /*firstOption*/, bool /*secondOption*/, const std::string& destFolder) {
  std::error_code error;
  // The move goes ahead when either the source or the destination folder exists. Only when both
  // are missing does it answer false at once.
  if (!exists(source) && !fs::is_directory(destFolder, error)) return false;
  ShellOptions options;
  options.progressTitle = progressTitle;
  ProgressView& view = progressView();
  // Remembers whether the progress was already up, so that only a view this move opened is hidden
  // afterwards.
  const bool wasShown = view.isShown();
  auto report = [&](uint64_t done, uint64_t total) {
    if (!view.isShown()) {
      view.setCaption(progressTitle);
      view.setPrompt(fs::path(source).filename().string());
      view.showProgress();
    }
    // A zero total reports 100 percent instead of dividing by zero. For example, 512 of 2048 bytes
    // gives 25.
    view.setFilePercent(total == 0 ? 100 : static_cast<int>(done * 100 / total));
    // Lets pending events run so the progress repaints while the copy is under way.
    letPendingEventsRun();
    return true;
  };
  const bool moved = ShellFileMove(absolute(source), destFolder, options, report) == ShellResult::Done;
  if (!wasShown && view.isShown()) view.hideProgress();
  return moved;
}

bool ShellRenameFile(const std::string& oldName, const std::string& newName) {
  if (!exists(oldName)) return false;
  ShellOptions options;
  options.confirm = false;
  return ShellFileRename(absolute(oldName), newName, options) == ShellResult::Done;
}

}  // namespace ov
