#include "packet/PacketClose.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "components/ShellFileHelpers.h"
#include "packet/BlockView.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketArchive.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "platform/BusyCursor.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/safefiles/FaultPoints.h"
#include "platform/safefiles/SafeReplace.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kFinalReplyError = "Could not create final Reply Packet";

void Repaint() { callHook(engineHooks().repaint); }

// Writes a file through one buffered stream; every write is checked.
class CheckedWriter {
 public:
  explicit CheckedWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    ok_ = file_ != nullptr;
  }
  ~CheckedWriter() {
    if (file_) std::fclose(file_);
  }
  bool opened() const { return file_ != nullptr; }
  void write(const void* data, std::size_t size) {
    if (ok_ && std::fwrite(data, 1, size, file_) != size) ok_ = false;
  }
  bool finish() {
    if (!file_) return false;
    ok_ = (std::fclose(file_) == 0) && ok_;
    file_ = nullptr;
    return ok_;
  }

 private:
  std::FILE* file_;
  bool ok_;
};

// The replies the index names, each as often as it names it, killed ones
// too: a copy in the reply file that matches one of them is that reply.
using ListedReplies = std::unordered_map<std::string_view, int32_t, SameReplyHash, SameReplyEqual>;

// Appends the replies of the reply file that no record names: written but
// never listed (a post cut short, a reply not taken up). An edited reply's
// earlier copy is marked killed there and stays out.
void AppendUnlistedReplies(const BlockFile& replyFile, ListedReplies& listed, std::string& out,
                           RebuildCounts& counts) {
  ForEachReply(replyFile, [&](const ReplySpan& reply, std::string_view bytes) {
    if (bytes.empty()) return true;
    QwkHeader header{};
    std::copy_n(bytes.begin(), kBlockSize, header.begin());
    // A copy marked killed here is an edited reply's earlier text: it stands
    // for no listed reply, so that an equal active copy still finds its own.
    if (IsKilled(header)) return true;
    const auto found = listed.find(bytes);
    if (found != listed.end() && found->second > 0) {
      --found->second;
      return true;
    }
    if (!LooksLikeReplyHeader(header)) return true;
    SetHeaderBlockCount(header, reply.blocks);
    out.append(reinterpret_cast<const char*>(header.data()), header.size());
    out.append(bytes.substr(kBlockSize));
    ++counts.unlisted;
    return true;
  });
}

// The header at a block of the view, when the block is a whole one.
bool HeaderIn(const BlockView& view, int32_t block, QwkHeader& header) {
  const uint8_t* bytes = view.blocks(block);
  if (bytes == nullptr) return false;
  std::copy(bytes, bytes + kBlockSize, header.begin());
  return true;
}

}  // namespace

// messages.dat is seen through one view and the file is written at once:
// a packet's replies are thousands of small pieces.
Rebuild RebuildReplyFile(const std::string& indexPath, const BlockFile& messages,
                         const BlockFile& replyFile, const std::string& bbsId,
                         const std::string& target, RebuildCounts& counts) {
  counts = RebuildCounts{};
  std::error_code error;
  if (!fs::exists(indexPath, error)) return Rebuild::NoIndex;
  if (!messages.isOpen()) return Rebuild::MessagesUnreadable;
  IndexFile index;
  if (!index.load(indexPath)) return Rebuild::MessagesUnreadable;
  const BlockView view(messages);
  if (!view.valid()) return Rebuild::MessagesUnreadable;
  std::vector<int32_t> starts;
  starts.reserve(static_cast<std::size_t>(std::max(index.count(), 0)));
  for (int32_t i = 1; i <= index.count(); ++i) starts.push_back(index.block(i));
  std::sort(starts.begin(), starts.end());
  const int32_t endOfFile = view.lastBlock() + 1;
  const auto blockAt = [&view](int32_t block) -> std::optional<QwkHeader> {
    QwkHeader header{};
    if (!HeaderIn(view, block, header)) return std::nullopt;
    return header;
  };
  std::string out = FirstReplyBlock(bbsId);
  // At most the blocks from the first reply on; pages never filled cost nothing.
  if (!starts.empty() && starts.front() >= 1 && starts.front() <= endOfFile)
    out.reserve(out.size() + static_cast<std::size_t>(endOfFile - starts.front()) * kBlockSize);
  ListedReplies listed;
  listed.reserve(static_cast<std::size_t>(std::max(index.count(), 0)));
  for (int32_t i = 1; i <= index.count(); ++i) {
    QwkHeader header{};
    const int32_t block = index.block(i);
    if (block < 2 || !HeaderIn(view, block, header)) {
      ++counts.unreadable;
      continue;
    }
    const auto next = std::upper_bound(starts.begin(), starts.end(), block);
    const int32_t end = next == starts.end() ? endOfFile : std::min(*next, endOfFile);
    const int32_t blocks = ReplyExtent(blockAt, block, end, header);
    const uint8_t* bytes = view.blocks(block, blocks);
    if (bytes == nullptr) {
      ++counts.unreadable;
      continue;
    }
    ++listed[{reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(blocks) * kBlockSize}];
    if (IsKilled(header)) continue;
    SetHeaderBlockCount(header, blocks);
    out.append(reinterpret_cast<const char*>(header.data()), header.size());
    out.append(reinterpret_cast<const char*>(bytes) + kBlockSize,
               static_cast<std::size_t>(blocks - 1) * kBlockSize);
    ++counts.written;
  }
  AppendUnlistedReplies(replyFile, listed, out, counts);
  CheckedWriter file(target);
  if (!file.opened()) return Rebuild::TargetUnwritable;
  file.write(out.data(), out.size());
  return file.finish() ? Rebuild::Done : Rebuild::TargetUnwritable;
}

namespace {

std::string StagingFolder() {
  return (fs::path(packetState().Settings.WorkDir) / kCloseStagingFolder).string();
}

std::string ToDoorPath() { return FindFileNoCase(packetState().Settings.WorkDir, kToDoorFileName); }

// The files that go into the reply packet: the rebuilt reply file (or, with
// no replies index, the reply file as it is) and todoor.ext.
bool ReplyPacketFiles(std::vector<std::string>& files) {
  PacketState& state = packetState();
  std::error_code error;
  fs::create_directories(StagingFolder(), error);
  const std::string rebuilt = (fs::path(StagingFolder()) / (state.Packet.BbsId + ".msg")).string();
  bool written = false;
  if (!BuildReplyMessages(rebuilt, written)) return false;
  files = {written ? rebuilt : ReplyFilePath()};
  if (const std::string toDoor = ToDoorPath(); !toDoor.empty()) files.push_back(toDoor);
  return true;
}

int64_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? -1 : static_cast<int64_t>(size);
}

// True when the archive lists every file under its own name and size.
bool ArchiveHolds(const std::string& archive, const std::vector<std::string>& files) {
  std::vector<ArchiveEntry> entries;
  if (!ListArchive(archive, entries)) return false;
  for (const auto& file : files) {
    bool found = false;
    for (const auto& entry : entries)
      found = found || (entry.name == LowerCase(FileNameOf(file)) && entry.size == FileSize(file));
    if (!found) return false;
  }
  return true;
}

// Puts the checked archive in place of the reply packet; empty when it is
// there, else the failure naming the step's own error.
std::string CommitReplyPacket(SafeReplacement& replacement) {
  FaultPoint("close:packed");
  const ReplaceOutcome outcome = replacement.commit();
  if (outcome.ok) return {};
  return std::string(kFinalReplyError) + "\r\n\r\n" + replacement.target() + ": " +
         outcome.errorText();
}

bool RunPkzip(const std::string& program, const std::string& archive, const std::string& file) {
  return RunArchiver(program, {archive, file}, packetState().Settings.RepliesDir) == 0;
}

// True when the folder holds an entry of that name (a dangling link too).
bool NameTaken(const fs::path& folder, const std::string& name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(folder / name, error));
}

// The first of stem1ext, stem2ext, ... that none of the folders holds; in
// the folder of `own`, `own` itself does not count, so a packet keeps a
// counter name it already has.
std::string FirstFreeCounterName(const std::vector<fs::path>& folders, const std::string& stem,
                                 const std::string& ext, const fs::path& own = {}) {
  for (int number = 1;; ++number) {
    const std::string name = stem + std::to_string(number) + ext;
    const bool taken = std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
      return NameTaken(folder, name) && folder / name != own;
    });
    if (!taken) return name;
  }
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

void ApplyPacketManager(const std::string& packet, int action) {
  switch (action) {
    case 1:
      ShellDeleteFile(packet);
      break;
    case 2:
      RenamePacketNumbered(packet);
      break;
    case 3:
      MovePacketToManagerDir(packet);
      break;
    default:
      break;
  }
}

}  // namespace

std::string PackReplyPacket(const std::string& target, const std::vector<std::string>& files) {
  SafeReplacement replacement(target);
  const int result = AddArchiveFiles(replacement.pendingPath(), files);
  if (result != XCD_OK || !ArchiveHolds(replacement.pendingPath(), files))
    return kFinalReplyError;
  return CommitReplyPacket(replacement);
}

void ResetPacketState() {
  SavePendingBoardFiles();
  PacketState& state = packetState();
  callHook(engineHooks().disablePaperclip);
  state.Packet = OpenPacketRecord{};
  state.Position = PositionRecord{};
  state.Compose = ComposeRecord{};
}

bool BuildReplyMessages(const std::string& target, bool& written) {
  PacketState& state = packetState();
  written = false;
  const std::string index = FindFileNoCase(state.Settings.WorkDir, kRepliesIndexName);
  if (index.empty()) return true;
  RebuildCounts counts;
  switch (RebuildReplyFile(index, state.Packet.MessagesFile, state.Packet.ReplyFile,
                           state.Packet.BbsId, target, counts)) {
    case Rebuild::NoIndex:
      return true;
    case Rebuild::MessagesUnreadable:
      showError("Could not read file - Messages.DAT - to insert in replies.");
      return false;
    case Rebuild::TargetUnwritable:
      showError(kFinalReplyError);
      return false;
    case Rebuild::Done:
      break;
  }
  FaultPoint("close:rebuilt");
  // A reply packet never holds fewer replies than the user left without
  // the user knowing. (Replies that were not taken up at the open are still
  // in the reply file, and go out from there.)
  if (counts.unreadable > 0 &&
      !askYesNo(std::to_string(counts.unreadable) +
                " of your replies could not be read and would be left out of the reply packet " +
                ReplyPacketTarget() + ".\r\n\r\nWrite the reply packet without them?"))
    return false;
  written = true;
  return true;
}

std::string ReplyPacketTarget() {
  return ReplyPacketTargetFor(packetState().Packet.PacketFileName);
}

std::string ReplyPacketTargetFor(const std::string& packetFileName) {
  const PacketState& state = packetState();
  // A board has one reply packet, whatever case its name was written in.
  auto inRepliesFolder = [&](const std::string& name) {
    const std::string found = FindFileNoCase(state.Settings.RepliesDir, name);
    return found.empty() ? (fs::path(state.Settings.RepliesDir) / name).string() : found;
  };
  if (!HasExtension(packetFileName, ".REP")) return inRepliesFolder(state.Packet.BbsId + ".rep");
  std::error_code error;
  const fs::path opened = fs::absolute(packetFileName, error);
  if (fs::path(packetFileName).has_parent_path() && fs::exists(opened, error))
    return opened.string();
  return inRepliesFolder(fs::path(packetFileName).filename().string());
}

bool CompressReplies() {
  PacketState& state = packetState();
  std::vector<std::string> files;
  if (!ReplyPacketFiles(files)) return false;
  ProgressView& progress = progressView();
  progress.setPrompt("Compressing reply packet");
  progress.setCaption("Creating - " + state.Packet.BbsId + ".rep");
  progress.showProgress();
  state.Operation.ProgressWindowShown = true;
  Repaint();
  state.Operation.ArchiveEntryCount = static_cast<int32_t>(files.size());
  state.Operation.ArchiveStatusCount = 0;
  const std::string failure = PackReplyPacket(ReplyPacketTarget(), files);
  Repaint();
  progress.hideProgress();
  state.Operation.ProgressWindowShown = false;
  callHook(engineHooks().statusText, std::string());
  if (!failure.empty()) showError(failure);
  return failure.empty();
}

bool CompressWithPkzip() {
  const PacketState& state = packetState();
  std::vector<std::string> files;
  if (!ReplyPacketFiles(files)) return false;
  const std::string program = (fs::path(state.Settings.ZipDir) / "pkzip").string();
  SafeReplacement replacement(ReplyPacketTarget());
  bool packed = true;
  for (const auto& file : files)
    packed = packed && RunPkzip(program, replacement.pendingPath(), file);
  std::vector<ArchiveEntry> entries;
  // When the archive can be listed here, it must hold every file.
  if (packed && ListArchive(replacement.pendingPath(), entries))
    packed = ArchiveHolds(replacement.pendingPath(), files);
  const std::string failure = !packed || FileSize(replacement.pendingPath()) <= 0
                                  ? std::string(kFinalReplyError)
                                  : CommitReplyPacket(replacement);
  if (!failure.empty()) showError(failure);
  return failure.empty();
}

// After the reply packet is in place: the reply file and the replies index
// go first, so that a crash while the rest is emptied leaves nothing that
// the next start would pack a second time.
void EmptyWorkFolder() {
  const std::string workDir = packetState().Settings.WorkDir;
  std::error_code error;
  for (const std::string& name : {ReplyFilePath(), FindFileNoCase(workDir, kRepliesIndexName)})
    if (!name.empty()) fs::remove(name, error);
  FaultPoint("close:reply-file-removed");
  fs::remove_all(StagingFolder(), error);
  ClearWorkDir(workDir);
  FaultPoint("close:work-folder-emptied");
}

bool ClosePacket() {
  PacketState& state = packetState();
  if (!state.Packet.PacketOpen) return true;
  SavePendingBoardFiles();  // while the work folder still holds the board's files
  callHook(engineHooks().destroyExplorer);
  // A window that stays open (an editor whose text could not be posted)
  // keeps the packet open: its text would go with the work folder.
  if (engineHooks().closeChildWindows && !engineHooks().closeChildWindows()) return false;
  Repaint();
  BusyCursor busy;
  if (state.Packet.ReplyCount > 0 || !ToDoorPath().empty()) {
    const bool packed = state.Settings.InternalZip ? CompressReplies() : CompressWithPkzip();
    Repaint();
    // Nothing is thrown away while the replies exist only here.
    if (!packed) return false;
  }
  CloseMessages();
  state.Packet.ReplyFile.close();
  const std::string packet = state.Packet.PacketFileName;
  EmptyWorkFolder();
  ResetPacketState();
  if (!HasExtension(packet, ".REP")) ApplyPacketManager(packet, state.Settings.ManagerAction);
  return true;
}

std::string RenamePacketNumbered(const std::string& packetFile) {
  const std::string name = FileNameOf(packetFile);
  if (name.size() < 4) return packetFile;
  const char fourth = name[3];
  if (fourth < '9' && fourth != '.') return packetFile;
  const fs::path folder = fs::path(packetFile).parent_path();
  const std::string target =
      (folder / FirstFreeCounterName({folder}, name.substr(0, 3),
                                     fs::path(packetFile).extension().string()))
          .string();
  std::error_code error;
  fs::rename(packetFile, target, error);
  if (error) {
    // The box's text is the reader's own, grammar and all.
    showError("Could not renaming " + packetFile + " to " + target);
    return packetFile;
  }
  return target;
}

std::string MovePacketToManagerDir(const std::string& packetFile) {
  const PacketState& state = packetState();
  std::error_code error;
  const fs::path full = fs::absolute(packetFile, error);
  if (SameFolder(full.parent_path(), state.Settings.ManagerDir)) return full.string();
  if (!fs::is_directory(state.Settings.ManagerDir, error)) {
    showError("Could not move " + full.string() + ": the folder " + state.Settings.ManagerDir +
              " does not exist.");
    return full.string();
  }
  const std::string name = FileNameOf(full.string());
  // The packet is renamed in its own folder and then moved: the name must be
  // free in both.
  const std::string numbered =
      FirstFreeCounterName({full.parent_path(), state.Settings.ManagerDir}, name.substr(0, 3),
                           full.extension().string(), full);
  const fs::path renamed = full.parent_path() / numbered;
  if (renamed != full && !ShellRenameFile(full.string(), renamed.string())) return full.string();
  if (!ShellMoveFile(nullptr, "Moving mail packet", renamed.string(), false, false,
                     state.Settings.ManagerDir))
    return renamed.string();
  return (fs::path(state.Settings.ManagerDir) / numbered).string();
}

}  // namespace ov
