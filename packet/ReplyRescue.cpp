#include "packet/ReplyRescue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "packet/BlockFile.h"
#include "packet/FileNames.h"
#include "packet/MessageBase.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "packet/ReplyPacketTakeUp.h"
#include "platform/safefiles/SafeReplace.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kRescueFolderLead = "rescued-";
constexpr const char* kKeptSuffix = ".before-rescue";
constexpr std::size_t kArchiverSuffixLength = 6;  // the "XXXXXX" of ".new.XXXXXX"

bool IsRescueFolderName(const std::string& name) {
  const std::string_view number = std::string_view(name).substr(
      std::min(name.size(), std::string_view(kRescueFolderLead).size()));
  return name.starts_with(kRescueFolderLead) && !number.empty() &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ".<ID>.rep.new", or the archive library's ".<ID>.rep.new.XXXXXX" beside it.
bool IsInterruptedReplyPacketWrite(const std::string& name) {
  const std::string lower = LowerCase(name);
  const std::size_t at = lower.rfind(".rep.new");
  if (!name.starts_with('.') || at == std::string::npos || at < 2) return false;
  const std::string target = name.substr(1, at + 3);
  const std::string pending = PendingNameFor(target);
  const std::string_view rest = std::string_view(name).substr(pending.size());
  if (name.compare(0, pending.size(), pending) != 0) return false;
  return rest.empty() ||
         (rest.size() == kArchiverSuffixLength + 1 && rest[0] == '.' &&
          std::all_of(rest.begin() + 1, rest.end(),
                      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }));
}

void RemoveInterruptedWritesIn(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (it->is_regular_file(entryError) &&
        IsInterruptedReplyPacketWrite(it->path().filename().string()))
      leftovers.push_back(it->path());
  }
  for (const fs::path& leftover : leftovers) fs::remove(leftover, error);
}

// A folder of its own in the replies folder, so that the reply packet in it
// keeps the name <BBSID>.rep that the open takes the BBS ID from.
fs::path FreeRescueFolder(const fs::path& repliesDir) {
  std::error_code error;
  for (int number = 1;; ++number) {
    const fs::path candidate = repliesDir / (kRescueFolderLead + std::to_string(number));
    if (!fs::exists(candidate, error)) return candidate;
  }
}

// The BBS ID of a reply file: its first block names it; the file name only
// when the block says nothing else of the same letters.
std::string LeftoverBbsId(const fs::path& replyFile) {
  const std::string stem = replyFile.stem().string();
  BlockFile file;
  std::string first(kBlockSize, ' ');
  if (!file.openExisting(replyFile.string()) || !file.readAt(0, first.data(), first.size()))
    return stem;
  const std::string named = TrimRightCh(first.substr(0, 8), ' ');
  return LowerCase(named) == LowerCase(stem) ? named : stem;
}

// The reply file to pack for a leftover: rebuilt as the close does when the
// work folder still has replies.NDX and messages.dat, else the file as it
// was left.
std::string LeftoverReplyFile(const fs::path& work, const fs::path& replyFile,
                              const std::string& bbsId) {
  const std::string index = FindFileNoCase(work.string(), kRepliesIndexName);
  const std::string messagesPath = FindFileNoCase(work.string(), kMessagesFileName);
  if (index.empty() || messagesPath.empty()) return replyFile.string();
  BlockFile messages;
  BlockFile written;
  if (!messages.openExisting(messagesPath) || !written.openExisting(replyFile.string()))
    return replyFile.string();
  std::error_code error;
  const fs::path staging = work / kCloseStagingFolder;
  fs::create_directories(staging, error);
  const std::string rebuilt = (staging / (bbsId + ".msg")).string();
  RebuildCounts counts;
  if (RebuildReplyFile(index, messages, written, bbsId, rebuilt, counts) == Rebuild::Done &&
      counts.unreadable == 0)
    return rebuilt;
  return replyFile.string();
}

// The reply packet the open noted for this board, when it is one.
std::string NotedReplyPacket(const fs::path& work, const std::string& bbsId) {
  const std::string note = FindFileNoCase(work.string(), kReplyPacketNoteName);
  if (note.empty()) return {};
  std::string path = ReadWholeFile(note).value_or(std::string());
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  std::error_code error;
  const bool packet = !path.empty() && HasExtension(path, ".REP") &&
                      LowerCase(fs::path(path).stem().string()) == LowerCase(bbsId) &&
                      fs::is_regular_file(path, error);
  return packet ? path : std::string();
}

// How a reply packet of the board stands to the replies of the work folder.
enum class PacketHolds {
  All,      // every one of them: nothing is written
  TakenUp,  // the replies the reply file took up: replaced by the new set
  Others,   // replies of its own: it stays, and these go elsewhere
};

// The two reply files agree over the first bytes, but for the active marks
// that kills and edits change.
bool SameUpTo(std::string_view a, std::string_view b, std::size_t length) {
  if (a.size() < length || b.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (a[i] == b[i]) continue;
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    const bool marks = (x == kActiveMessage || x == kKilledMessage) &&
                       (y == kActiveMessage || y == kKilledMessage);
    if (i % kBlockSize != kActiveOffset || !marks) return false;
  }
  return true;
}

// How the bytes of a file the open took from a packet stand to what the
// work folder holds under that name (an empty path: no file, no bytes).
struct FileStand {
  bool packetFirst = false;  // the packet's bytes, then what the session added (or nothing)
  bool partOfPacket = false;  // the work folder's bytes begin the packet's: a take-up cut short
};

FileStand HowFileStands(const std::string& taken, const std::string& left) {
  const std::string old = taken.empty() ? std::string() : ReadWholeFile(taken).value_or("");
  const std::string now = left.empty() ? std::string() : ReadWholeFile(left).value_or("");
  return {old.size() <= now.size() && SameUpTo(old, now, old.size()),
          now.size() <= old.size() && SameUpTo(old, now, now.size())};
}

// The packet's files are in scratch as the open takes them up: the saved
// files byte for byte, or the reply file and door commands the open took
// from it, whole or (an open cut short) in part. The take-up writes the
// replies first, then the door commands.
PacketHolds HowPacketHolds(const fs::path& scratch, const std::vector<std::string>& files,
                           const fs::path& replyFile, const std::string& toDoor) {
  std::error_code error;
  std::size_t entries = 0;
  for (fs::directory_iterator it(scratch, error), end; !error && it != end; it.increment(error))
    ++entries;
  const bool same =
      entries == files.size() && std::all_of(files.begin(), files.end(), [&](const auto& file) {
        const std::string packed = FindFileNoCase(scratch.string(), FileNameOf(file));
        return !packed.empty() && SameFileContents(packed, file);
      });
  if (same) return PacketHolds::All;
  const std::string oldReplies = FindFileNoCase(scratch.string(), replyFile.filename().string());
  const std::string oldDoorCommands = FindFileNoCase(scratch.string(), kToDoorFileName);
  // Nothing could be taken from it: it may be anything.
  if (oldReplies.empty() && oldDoorCommands.empty()) return PacketHolds::Others;
  const FileStand replies = HowFileStands(oldReplies, replyFile.string());
  const FileStand doorCommands = HowFileStands(oldDoorCommands, toDoor);
  if (replies.partOfPacket && doorCommands.partOfPacket) return PacketHolds::All;
  if (replies.packetFirst && (doorCommands.packetFirst || doorCommands.partOfPacket))
    return PacketHolds::TakenUp;
  return PacketHolds::Others;
}

// The packet's reply file and door commands written into scratch as the
// open takes them up (every entry of their names, case twins joined, as
// far as a damaged packet can be read), so that they compare with what the
// open left in the work folder.
ReplyPacketReading ReadAsTakenUp(const std::string& packet, const std::string& bbsId,
                                 const fs::path& scratch) {
  std::error_code error;
  fs::remove_all(scratch, error);
  fs::create_directories(scratch, error);
  return ReadReplyPacket(packet, bbsId, scratch.string());
}

int32_t RepliesIn(const std::string& replyFile) {
  BlockFile file;
  int32_t replies = 0;
  if (!replyFile.empty() && file.openExisting(replyFile))
    ForEachReply(file, [&](const ReplySpan&, std::string_view) {
      ++replies;
      return true;
    });
  return replies;
}

// A packet that could not be read whole, whose replies the reply file took
// up: the open was cut short before it kept the packet aside. It is kept
// aside now as that open would have, the user told, and the replies
// written in its place; when they cannot be, it goes back.
bool ReplaceDamagedPacket(const std::string& packet, const std::vector<std::string>& files,
                          const fs::path& scratch, ReplyPacketReading reading) {
  reading.keptAs = KeepDamagedReplyPacket(packet, KeepAside::ByRenaming);
  if (reading.keptAs.empty()) return false;
  if (!PackReplyPacket(packet, files).empty()) {
    std::error_code error;
    fs::rename(reading.keptAs, packet, error);
    return false;
  }
  ReportReplyPacketReading(reading,
                           RepliesIn(FindFileNoCase(scratch.string(), FileNameOf(files[0]))));
  return true;
}

// The name the replaced packet is kept under: "<name>.before-rescue", or
// with a number when that is taken by another file.
fs::path KeptName(const std::string& packet) {
  for (int number = 1;; ++number) {
    const std::string kept = NumberedName(packet + kKeptSuffix, number);
    std::error_code error;
    if (!fs::exists(kept, error) || SameFileContents(kept, packet)) return kept;
  }
}

// The door commands that go into the packet replacing one whose commands
// the work folder took up: the packet's, then those the session added
// (none lost, none twice, also where the take-up was cut short). files
// are the reply file and, when the work folder has them, its commands.
bool JoinTakenUpDoorCommands(std::vector<std::string>& files, const fs::path& scratch,
                             const fs::path& joined) {
  const std::string old = FindFileNoCase(scratch.string(), kToDoorFileName);
  if (old.empty()) return true;
  std::vector<std::string> sources = {old};
  if (files.size() > 1) sources.push_back(files[1]);
  std::error_code error;
  fs::create_directories(joined, error);
  const std::string target = (joined / kToDoorFileName).string();
  if (!JoinDoorCommands(sources, target)) return false;
  files.resize(1);
  files.push_back(target);
  return true;
}

// Replaces the packet whose replies the reply file took up, keeping the
// old one beside it (a damaged one as the open keeps it).
bool ReplaceTakenUpPacket(const std::string& packet, std::vector<std::string> files,
                          const fs::path& scratch, const ReplyPacketReading& reading) {
  if (!JoinTakenUpDoorCommands(files, scratch, scratch.parent_path() / "joined")) return false;
  if (!reading.whole()) return ReplaceDamagedPacket(packet, files, scratch, reading);
  const fs::path kept = KeptName(packet);
  std::error_code error;
  const bool keptBefore = fs::exists(kept, error);
  if (!keptBefore) {
    fs::create_hard_link(packet, kept, error);
    if (error && !fs::copy_file(packet, kept, error)) return false;
  }
  if (PackReplyPacket(packet, files).empty()) return true;
  if (!keptBefore) fs::remove(kept, error);
  return false;
}

std::vector<fs::path> RescueFolders(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (it->is_directory(entryError) && !it->is_symlink(entryError) &&
        IsRescueFolderName(it->path().filename().string()))
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The board's reply packets the replies may be in already or may replace:
// the one noted at the open, the one of the replies folder, and those an
// earlier rescue wrote (a rescue cut short after its packet was in place).
std::vector<std::string> BoardReplyPackets(const fs::path& work, const std::string& repliesDir,
                                           const std::string& bbsId) {
  std::vector<std::string> candidates = {NotedReplyPacket(work, bbsId),
                                         FindFileNoCase(repliesDir, bbsId + ".rep")};
  for (const fs::path& folder : RescueFolders(repliesDir))
    candidates.push_back(FindFileNoCase(folder.string(), bbsId + ".rep"));
  std::vector<std::string> packets;
  for (const std::string& candidate : candidates) {
    const bool known = std::any_of(packets.begin(), packets.end(), [&](const std::string& p) {
      std::error_code error;
      return fs::equivalent(p, candidate, error);
    });
    if (!candidate.empty() && !known) packets.push_back(candidate);
  }
  return packets;
}

// Saves the replies of one reply file; the path of the reply packet that
// holds them, or empty when they could not be saved.
std::string SaveLeftover(const fs::path& work, const fs::path& replyFile,
                         const std::string& repliesDir, const std::string& toDoor) {
  const std::string bbsId = LeftoverBbsId(replyFile);
  std::vector<std::string> files = {LeftoverReplyFile(work, replyFile, bbsId)};
  if (!toDoor.empty()) files.push_back(toDoor);
  const fs::path scratch = work / kCloseStagingFolder / "held";
  const std::string inReplies = FindFileNoCase(repliesDir, bbsId + ".rep");
  for (const std::string& packet : BoardReplyPackets(work, repliesDir, bbsId)) {
    RemoveInterruptedWritesIn(fs::path(packet).parent_path());
    const ReplyPacketReading reading = ReadAsTakenUp(packet, bbsId, scratch);
    switch (HowPacketHolds(scratch, files, replyFile, toDoor)) {
      case PacketHolds::All:
        return packet;
      case PacketHolds::TakenUp:
        if (ReplaceTakenUpPacket(packet, files, scratch, reading)) return packet;
        break;
      case PacketHolds::Others:
        break;
    }
  }
  const fs::path folder = inReplies.empty() ? fs::path(repliesDir) : FreeRescueFolder(repliesDir);
  std::error_code error;
  fs::create_directories(folder, error);
  const std::string target = (folder / (bbsId + ".rep")).string();
  if (PackReplyPacket(target, files).empty()) return target;
  if (!inReplies.empty()) fs::remove(folder, error);  // the rescue folder, still empty
  return {};
}

}  // namespace

void NoteReplyPacket() { NoteReplyPacket(ReplyPacketTarget()); }

void NoteReplyPacket(const std::string& target) {
  const std::string note =
      (fs::path(packetState().Settings.WorkDir) / kReplyPacketNoteName).string();
  const std::string line = target + "\n";
  BlockFile file;
  // Without the note a rescue looks for the board's reply packet in the
  // replies folder only.
  if (file.create(note)) file.append(line.data(), line.size());
}

void RemoveInterruptedReplyPacketWrites(const std::string& folder) {
  RemoveInterruptedWritesIn(folder);
  for (const fs::path& rescueFolder : RescueFolders(folder)) {
    RemoveInterruptedWritesIn(rescueFolder);
    std::error_code error;
    fs::remove(rescueFolder, error);  // only when it is empty
  }
}

std::string PackLeftoverReplies(const std::string& workDir, const std::string& repliesDir,
                                bool* failed) {
  if (failed) *failed = false;
  RemoveInterruptedReplyPacketWrites(repliesDir);
  std::error_code error;
  const fs::path work(workDir);
  const std::string toDoor = FindFileNoCase(workDir, kToDoorFileName);
  std::vector<fs::path> replyFiles;
  for (fs::directory_iterator it(work, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError) ||
        LowerCase(it->path().extension().string()) != ".msg")
      continue;
    if (it->file_size(entryError) <= kBlockSize && toDoor.empty())
      continue;  // a reply file without replies
    replyFiles.push_back(it->path());
  }
  std::string savedIn;
  for (const fs::path& replyFile : replyFiles) {
    const std::string target = SaveLeftover(work, replyFile, repliesDir, toDoor);
    if (target.empty()) {
      if (failed) *failed = true;
      continue;
    }
    savedIn += (savedIn.empty() ? "" : "\n") + target;
    // Saved: what is left in the work folder need not be set aside.
    fs::remove(replyFile, error);
  }
  fs::remove_all(work / kCloseStagingFolder, error);
  // What a take-up cut short left.
  fs::remove_all(work / kTakeUpScratchFolder, error);
  return savedIn;
}

}  // namespace ov
