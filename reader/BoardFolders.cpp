/*
 * Lists the boards known by their folders. It scans the subfolders of dataDir, skips the work
 * folder, sorts the rest by path, and reads a name and a BBS ID from the control.dat found in each
 * folder.
 */
#include "reader/BoardFolders.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "components/AppPaths.h"
#include "packet/ControlDat.h"
#include "packet/FileNames.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/BusyCursor.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

constexpr int kIdLine = 5;

std::optional<KnownBoard> ReadBoard(const std::string& controlDat) {
  TextLineReader reader(controlDat);
  if (!reader.isOpen()) return std::nullopt;
  KnownBoard board;
  board.name = reader.next().value_or(std::string());
  std::string idLine;
  for (int line = 2; line <= kIdLine; ++line) idLine = reader.next().value_or(std::string());
  const auto comma = idLine.find(',');
  // The text after the first comma is passed through TrimCh with a space; when there is no comma,
  // the whole line is used.
  board.bbsId = TrimCh(comma == std::string::npos ? idLine : idLine.substr(comma + 1), ' ');
  return board;
}

}  // namespace

std::vector<KnownBoard> KnownBoards(const std::string& dataDir) {
  BusyCursor busy;
  std::vector<fs::path> folders;
  std::error_code error;
  // The work folder holds the open packet's control.dat: it is no board's.
  for (fs::directory_iterator it(dataDir, error), end; !error && it != end; it.increment(error)) {
    std::error_code same;
    // If the comparison fails, equivalent returns false, so the folder is kept.
    if (it->is_directory(error) && !fs::equivalent(it->path(), AppPaths::workDir(), same))
      folders.push_back(it->path());
  }
  // Sorting by path puts the boards in folder-name order, whatever order the directory listing
  // gave.
  std::sort(folders.begin(), folders.end());
  std::vector<KnownBoard> boards;
  for (const fs::path& folder : folders) {
    const std::string control = FindFileNoCase(folder.string(), kControlFileName);
    if (control.empty()) continue;
    if (auto board = ReadBoard(control)) boards.push_back(std::move(*board));
  }
  return boards;
}

}  // namespace ov
