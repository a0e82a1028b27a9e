#include "packet/PacketClose.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "components/ShellFileHelpers.h"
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

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kFinalReplyError = "Could not create final Reply Packet";
constexpr const char* kStagingFolder = "closing";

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

enum class Rebuild { Done, NoIndex, MessagesUnreadable, TargetUnwritable };

// The reply file rebuilt from an index and messages.dat: the first block,
// then every reply that is not killed, header and text blocks.
Rebuild RebuildReplyFile(const std::string& indexPath, const BlockFile& messages,
                         const std::string& bbsId, const std::string& target) {
  std::error_code error;
  if (!fs::exists(indexPath, error)) return Rebuild::NoIndex;
  if (!messages.isOpen()) return Rebuild::MessagesUnreadable;
  IndexFile index;
  if (!index.load(indexPath)) return Rebuild::MessagesUnreadable;
  CheckedWriter out(target);
  if (!out.opened()) return Rebuild::TargetUnwritable;
  const std::string first = FirstReplyBlock(bbsId);
  out.write(first.data(), first.size());
  for (int32_t i = 1; i <= index.count(); ++i) {
    QwkHeader header{};
    int32_t blocks = 0;
    const int32_t block = index.block(i);
    if (ReadHeaderAt(messages, block, header, blocks) != HeaderRead::Ok)
      return Rebuild::MessagesUnreadable;
    if (IsKilled(header)) continue;
    std::string body;
    if (!ReadMessageBody(messages, block, blocks, body)) return Rebuild::MessagesUnreadable;
    out.write(header.data(), header.size());
    out.write(body.data(), body.size());
  }
  return out.finish() ? Rebuild::Done : Rebuild::TargetUnwritable;
}

std::string StagingFolder() {
  return (fs::path(packetState().Settings.WorkDir) / kStagingFolder).string();
}

std::string ToDoorPath() { return FindFileNoCase(packetState().Settings.WorkDir, "todoor.ext"); }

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

std::string TemporaryBeside(const std::string& target) { return target + ".new"; }

// Puts a complete, checked archive in place of the target.
bool Commit(const std::string& temporary, const std::string& target) {
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

bool PackInto(const std::string& target, const std::vector<std::string>& files) {
  const std::string temporary = TemporaryBeside(target);
  std::error_code error;
  fs::remove(temporary, error);
  const int result = AddArchiveFiles(temporary, files);
  if (result != XCD_OK || !ArchiveHolds(temporary, files)) {
    fs::remove(temporary, error);
    return false;
  }
  return Commit(temporary, target);
}

bool RunPkzip(const std::string& program, const std::string& archive, const std::string& file) {
  return RunArchiver(program, {archive, file}, packetState().Settings.RepliesDir) == 0;
}

std::string NumberedName(const fs::path& folder, const std::string& stem, const std::string& ext) {
  std::error_code error;
  for (int number = 1;; ++number) {
    const fs::path candidate = folder / (stem + std::to_string(number) + ext);
    if (!fs::exists(candidate, error)) return candidate.string();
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

void ResetPacketState() {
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
  switch (RebuildReplyFile(index, state.Packet.MessagesFile, state.Packet.BbsId, target)) {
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
  written = true;
  return true;
}

std::string ReplyPacketTarget() {
  const PacketState& state = packetState();
  // A board has one reply packet, whatever case its name was written in.
  auto inRepliesFolder = [&](const std::string& name) {
    const std::string found = FindFileNoCase(state.Settings.RepliesDir, name);
    return found.empty() ? (fs::path(state.Settings.RepliesDir) / name).string() : found;
  };
  if (!HasExtension(state.Packet.PacketFileName, ".REP"))
    return inRepliesFolder(state.Packet.BbsId + ".rep");
  std::error_code error;
  const fs::path opened = fs::absolute(state.Packet.PacketFileName, error);
  if (fs::path(state.Packet.PacketFileName).has_parent_path() && fs::exists(opened, error))
    return opened.string();
  return inRepliesFolder(fs::path(state.Packet.PacketFileName).filename().string());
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
  const bool packed = PackInto(ReplyPacketTarget(), files);
  Repaint();
  letPendingEventsRunNow();
  progress.hideProgress();
  state.Operation.ProgressWindowShown = false;
  callHook(engineHooks().statusText, std::string());
  if (!packed) showError(kFinalReplyError);
  return packed;
}

bool CompressWithPkzip() {
  const PacketState& state = packetState();
  std::vector<std::string> files;
  if (!ReplyPacketFiles(files)) return false;
  const std::string program = (fs::path(state.Settings.ZipDir) / "pkzip").string();
  const std::string target = ReplyPacketTarget();
  const std::string temporary = TemporaryBeside(target);
  std::error_code error;
  fs::remove(temporary, error);
  bool packed = true;
  for (const auto& file : files) packed = packed && RunPkzip(program, temporary, file);
  std::vector<ArchiveEntry> entries;
  // When the archive can be listed here, it must hold every file.
  if (packed && ListArchive(temporary, entries)) packed = ArchiveHolds(temporary, files);
  packed = packed && FileSize(temporary) > 0 && Commit(temporary, target);
  if (!packed) {
    fs::remove(temporary, error);
    showError(kFinalReplyError);
  }
  return packed;
}

bool ClosePacket() {
  PacketState& state = packetState();
  if (!state.Packet.PacketOpen) return true;
  callHook(engineHooks().destroyExplorer);
  callHook(engineHooks().closeChildWindows);
  letPendingEventsRunNow();
  Repaint();
  BusyCursor busy;
  if (state.Packet.ReplyCount > 0 || !ToDoorPath().empty()) {
    state.Operation.OperationBusy = true;
    const bool packed = state.Settings.InternalZip ? CompressReplies() : CompressWithPkzip();
    state.Operation.OperationBusy = false;
    Repaint();
    // Nothing is thrown away while the replies exist only here.
    if (!packed) return false;
  }
  CloseMessages();
  state.Packet.ReplyFile.close();
  const std::string packet = state.Packet.PacketFileName;
  ClearWorkDir(state.Settings.WorkDir);
  std::error_code error;
  fs::remove_all(StagingFolder(), error);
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
      NumberedName(folder, name.substr(0, 3), fs::path(packetFile).extension().string());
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
  const std::string numbered =
      NumberedName(state.Settings.ManagerDir, name.substr(0, 3), full.extension().string());
  const fs::path renamed = full.parent_path() / fs::path(numbered).filename();
  if (!ShellRenameFile(full.string(), renamed.string())) return full.string();
  if (!ShellMoveFile(nullptr, "Moving mail packet", renamed.string(), false, false,
                     state.Settings.ManagerDir))
    return renamed.string();
  return numbered;
}

namespace {

std::string FreeReplyPacketName(const fs::path& folder, const std::string& bbsId) {
  std::error_code error;
  fs::path candidate = folder / (bbsId + ".rep");
  for (int number = 1; fs::exists(candidate, error); ++number)
    candidate = folder / (bbsId + "_" + std::to_string(number) + ".rep");
  return candidate.string();
}

// The reply file to pack for a leftover: rebuilt from the index when the
// work folder still has one, else the file as it was left.
std::string LeftoverReplyFile(const fs::path& work, const fs::path& replyFile,
                              const std::string& bbsId) {
  const std::string index = FindFileNoCase(work.string(), kRepliesIndexName);
  const std::string messagesPath = FindFileNoCase(work.string(), kMessagesFileName);
  if (index.empty() || messagesPath.empty()) return replyFile.string();
  BlockFile messages;
  if (!messages.openExisting(messagesPath)) return replyFile.string();
  std::error_code error;
  const fs::path staging = work / kStagingFolder;
  fs::create_directories(staging, error);
  const std::string rebuilt = (staging / replyFile.filename()).string();
  if (RebuildReplyFile(index, messages, bbsId, rebuilt) == Rebuild::Done) return rebuilt;
  return replyFile.string();
}

}  // namespace

std::string PackLeftoverReplies(const std::string& workDir, const std::string& repliesDir,
                                bool* failed) {
  if (failed) *failed = false;
  std::string written;
  std::error_code error;
  const fs::path work(workDir);
  const std::string toDoor = FindFileNoCase(workDir, "todoor.ext");
  for (fs::directory_iterator it(work, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file() || LowerCase(it->path().extension().string()) != ".msg") continue;
    if (FileSize(it->path().string()) <= static_cast<int64_t>(kBlockSize) && toDoor.empty())
      continue;  // a reply file without replies
    const std::string bbsId = it->path().stem().string();
    std::vector<std::string> files = {LeftoverReplyFile(work, it->path(), bbsId)};
    if (!toDoor.empty()) files.push_back(toDoor);
    const std::string target = FreeReplyPacketName(repliesDir, bbsId);
    if (PackInto(target, files)) {
      written += (written.empty() ? "" : "\n") + target;
    } else if (failed) {
      *failed = true;
    }
  }
  fs::remove_all(work / kStagingFolder, error);
  return written;
}

}  // namespace ov
