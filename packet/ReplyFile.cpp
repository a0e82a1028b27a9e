#include "packet/ReplyFile.h"

#include <filesystem>
#include <system_error>

#include "components/AppPaths.h"
#include "packet/ControlDat.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/ShellFileOps.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// The board's own files, kept per BBS so that a reply packet can be opened
// or started without its mail packet.
constexpr const char* kBoardFiles[] = {"toreader.ext", "control.dat", "door.id"};

bool HasRepliesLine(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (RemoveBlanks(line) == "Replies") return true;
  return false;
}

// One reply of the reply file starting at block b: its header and the text
// blocks that follow, kept within the file. False at the end of the file or
// at a header whose block count names no block.
bool ReadReplyAt(const BlockFile& reply, int32_t block, QwkHeader& header, std::string& text,
                 int32_t& blocks) {
  const int64_t blocksInFile = static_cast<int64_t>(reply.size() / kBlockSize);
  if (block > blocksInFile) return false;
  if (!reply.readAt(static_cast<uint64_t>(block - 1) * kBlockSize, header.data(), kBlockSize))
    return false;
  blocks = FieldToInt(GetField(header, QwkField::Blocks), 6);
  if (blocks < 1) return false;
  const int64_t textBlocks = std::min<int64_t>(blocks - 1, blocksInFile - block);
  blocks = static_cast<int32_t>(textBlocks + 1);
  text.assign(static_cast<std::size_t>(textBlocks) * kBlockSize, ' ');
  return textBlocks == 0 ||
         reply.readAt(static_cast<uint64_t>(block) * kBlockSize, text.data(), text.size());
}

}  // namespace

std::string FirstReplyBlock(const std::string& bbsId) {
  std::string block(kBlockSize, ' ');
  block.replace(0, std::min(bbsId.size(), kBlockSize), bbsId.substr(0, kBlockSize));
  return block;
}

std::string ReplyFilePath() {
  const PacketState& state = packetState();
  const std::string name = state.Packet.BbsId + ".msg";
  const std::string found = FindFileNoCase(state.Settings.WorkDir, name);
  return found.empty() ? (fs::path(state.Settings.WorkDir) / name).string() : found;
}

void OpenReplyFile() {
  PacketState& state = packetState();
  const std::string path = ReplyFilePath();
  std::error_code error;
  if (fs::exists(path, error)) {
    if (!state.Packet.ReplyFile.openExisting(path)) {
      showError("Could not reopen Reply Packet");
      return;
    }
    LoadRepliesIntoMessages();
    return;
  }
  const std::string first = FirstReplyBlock(state.Packet.BbsId);
  if (!state.Packet.ReplyFile.create(path) ||
      !state.Packet.ReplyFile.append(first.data(), first.size())) {
    state.Packet.ReplyFile.close();
    showError("Could not create Reply Packet");
  }
}

bool LoadRepliesIntoMessages() {
  PacketState& state = packetState();
  BlockFile& reply = state.Packet.ReplyFile;
  std::string records;
  int32_t count = 0;
  QwkHeader header{};
  std::string text;
  int32_t blocks = 0;
  for (int32_t block = 2; ReadReplyAt(reply, block, header, text, blocks); block += blocks) {
    int32_t headerBlock = 0;
    if (!AppendMessage(state.Packet.MessagesFile, header, text, headerBlock)) {
      showError(std::string(kMessagesReadError));
      break;
    }
    const auto record = EncodeIndexRecord(headerBlock, header[kConferenceLowOffset]);
    if (!record) break;
    records.append(record->begin(), record->end());
    ++count;
    letPendingEventsRun();
  }
  const std::string indexPath = (fs::path(state.Settings.WorkDir) / kRepliesIndexName).string();
  BlockFile index;
  const bool written = index.create(indexPath) && index.append(records.data(), records.size());
  index.close();
  if (!written) showError("Could not read file " + indexPath);
  state.Packet.ReplyCount = count;
  CacheRepliesList();
  if (!HasRepliesLine(state.Packet.MailConferences)) AddRepliesLine(state.Packet.MailConferences);
  return written;
}

std::string BoardFolderPath() {
  return (fs::path(AppPaths::dataDir()) / packetState().Packet.BbsId).string();
}

void SaveBoardFiles() {
  PacketState& state = packetState();
  state.Packet.BoardFolder = BoardFolderPath();
  std::error_code error;
  fs::create_directories(state.Packet.BoardFolder, error);
  for (const char* name : kBoardFiles) {
    const std::string found = FindFileNoCase(state.Settings.WorkDir, name);
    if (!found.empty()) CopyFileTo(found, state.Packet.BoardFolder);
  }
}

bool RestoreBoardFiles() {
  PacketState& state = packetState();
  state.Packet.BoardFolder = BoardFolderPath();
  std::error_code error;
  if (state.Packet.BbsId.empty() || !fs::is_directory(state.Packet.BoardFolder, error)) {
    showError("Reply packet was not created with OvrikQWK off-line mail readr.");
    return false;
  }
  for (const char* name : kBoardFiles) {
    const std::string found = FindFileNoCase(state.Packet.BoardFolder, name);
    if (found.empty()) continue;
    if (!CopyFileTo(found, state.Settings.WorkDir)) return false;
    // The work folder holds its files under lower-case names.
    const fs::path copied = fs::path(state.Settings.WorkDir) / fs::path(found).filename();
    if (copied.filename() != name)
      fs::rename(copied, fs::path(state.Settings.WorkDir) / name, error);
  }
  return true;
}

bool CopyFileTo(const std::string& source, const std::string& folder) {
  const fs::path target = fs::path(folder) / fs::path(source).filename();
  ShellOptions options;
  options.confirm = false;
  return ShellFileCopy(source, target.string(), options) == ShellResult::Done;
}

}  // namespace ov
