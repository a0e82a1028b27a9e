#include "reader/BoardFolders.h"

#include <algorithm>
#include <filesystem>

#include "components/AppPaths.h"
#include "packet/ControlDat.h"
#include "packet/FileNames.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/DialogService.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBbsIdLength = 8;
constexpr int kIdLine = 5;

std::optional<KnownBoard> ReadBoard(const std::string& controlDat) {
  TextLineReader reader(controlDat);
  if (!reader.isOpen()) return std::nullopt;
  KnownBoard board;
  board.name = reader.next().value_or(std::string());
  std::string idLine;
  for (int line = 2; line <= kIdLine; ++line) idLine = reader.next().value_or(std::string());
  const auto comma = idLine.find(',');
  board.bbsId = TrimCh(comma == std::string::npos ? idLine : idLine.substr(comma + 1), ' ');
  return board;
}

}  // namespace

std::vector<KnownBoard> KnownBoards(const std::string& dataDir) {
  BusyCursor busy;
  std::vector<fs::path> folders;
  std::error_code error;
  for (fs::directory_iterator it(dataDir, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error)) folders.push_back(it->path());
  std::sort(folders.begin(), folders.end());
  std::vector<KnownBoard> boards;
  for (const fs::path& folder : folders) {
    const std::string control = FindFileNoCase(folder.string(), kControlFileName);
    if (control.empty()) continue;
    if (auto board = ReadBoard(control)) boards.push_back(std::move(*board));
  }
  return boards;
}

std::optional<std::string> AskNewReplyBoard() {
  const std::vector<KnownBoard> boards = KnownBoards(AppPaths::dataDir());
  InputRequest request;
  request.caption = kNewReplyCaption;
  request.prompt = kNewReplyPrompt;
  // Board names and IDs are packet text; the dialog speaks UTF-8.
  const auto utf8 = [](const std::string& text) { return FromCp437(text).toStdString(); };
  for (const KnownBoard& board : boards)
    request.prompt += "\n    " + utf8(board.name) + "  (" + utf8(board.bbsId) + ")";
  if (!boards.empty()) request.text = utf8(boards.front().bbsId);
  request.maxLength = static_cast<int>(kBbsIdLength);
  const auto answer = dialogService().inputText(request);
  if (!answer || answer->empty()) return std::nullopt;
  const std::string typed = ToCp437(QString::fromStdString(*answer)).substr(0, kBbsIdLength);
  // A known board is named as its folder is, whatever case was typed.
  for (const KnownBoard& board : boards)
    if (UpperCase(board.bbsId) == UpperCase(typed)) return board.bbsId.substr(0, kBbsIdLength);
  return typed;
}

}  // namespace ov
