#include "reader/WorkDirRecovery.h"

#include <QDateTime>

#include <system_error>

#include "packet/FileNames.h"
#include "packet/MessageBase.h"
#include "packet/QwkeFiles.h"
#include "reader/MainWindow.h"

namespace ov {

namespace fs = std::filesystem;

std::vector<fs::path> ReplyFilesToSave(const std::string& workDir) {
  // Beside door commands, a reply file of its first block alone carries
  // them to the board.
  const bool doorCommands = !FindFileNoCase(workDir, kToDoorFileName).empty();
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(workDir, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    if (LowerCase(it->path().extension().string()) != ".msg") continue;
    const bool replies = it->file_size(entryError) > kBlockSize;
    if ((replies || doorCommands) && !entryError) files.push_back(it->path());
  }
  return files;
}

namespace {

fs::path NewFolderUnder(const fs::path& parent) {
  const std::string stamp =
      QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
  fs::path folder = parent / ("ovmail-saved-" + stamp);
  for (int n = 2; fs::exists(folder); ++n)
    folder = parent / ("ovmail-saved-" + stamp + "-" + std::to_string(n));
  return folder;
}

}  // namespace

SetAsideResult SetAsideReplyFiles(const std::string& workDir, const std::string& parent) {
  SetAsideResult result;
  auto files = ReplyFilesToSave(workDir);
  if (files.empty()) return result;
  if (const std::string toDoor = FindFileNoCase(workDir, kToDoorFileName); !toDoor.empty())
    files.push_back(toDoor);
  const fs::path folder = NewFolderUnder(parent);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    result.complete = false;
    return result;
  }
  result.folder = folder.string();
  for (const fs::path& file : files) {
    std::error_code moveError;
    fs::rename(file, folder / file.filename(), moveError);
    if (moveError) result.complete = false;
  }
  return result;
}

std::string WorkDirRecoveryText(const std::string& savedTo, bool complete) {
  std::string text = kWorkDirExistsText;
  if (!savedTo.empty()) text += "\r\rThe replies found there were saved in " + savedTo;
  if (!complete)
    text += "\r\rSome replies could not be saved; the work directory was not emptied.";
  return text;
}

WorkDirRescue RescueLeftWorkDir(const std::string& workDir, const std::string& repliesDir,
                                const std::string& dataDir, const LeftoverPacker& pack) {
  std::string savedTo = pack ? pack(workDir, repliesDir) : std::string();
  // What could not go to the replies folder is packed in a folder of its
  // own, where the open command finds it as any reply packet ...
  if (pack && !ReplyFilesToSave(workDir).empty()) {
    const fs::path folder = NewFolderUnder(dataDir);
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string packed = error ? std::string() : pack(workDir, folder.string());
    if (!packed.empty()) savedTo += (savedTo.empty() ? "" : "\n") + packed;
    fs::remove(folder, error);  // only when it stayed empty
  }
  // ... and reply files that could not be packed at all are set aside.
  const SetAsideResult aside = SetAsideReplyFiles(workDir, dataDir);
  if (!aside.folder.empty()) savedTo += (savedTo.empty() ? "" : "\n") + aside.folder;
  return {WorkDirRecoveryText(savedTo, aside.complete), aside.complete, savedTo};
}

}  // namespace ov
