#include "packet/ReplyPacketTakeUp.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_set>

#include "packet/BlockFile.h"
#include "packet/FileNames.h"
#include "packet/MessageBase.h"
#include "packet/PacketArchive.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "packet/ZipSalvage.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/ShellFileOps.h"
#include "platform/safefiles/FaultPoints.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kScratchFolder = "takeup";
constexpr const char* kSalvagedArchive = "salvaged.zip";
constexpr const char* kKeptSuffix = ".damaged";
constexpr std::size_t kCopyChunk = std::size_t{1} << 16;

// A folder of the work folder for one take-up, removed with it.
class ScratchFolder {
 public:
  explicit ScratchFolder(fs::path path) : path_(std::move(path)) {
    std::error_code error;
    fs::remove_all(path_, error);
    fs::create_directories(path_, error);
  }
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string SkippedText(const SkippedEntry& entry) {
  const std::string name = Cp437ToUtf8(entry.name);
  switch (entry.reason) {
    case XCD_SKIP_CORRUPT: return name + " has a CRC or data error";
    case XCD_SKIP_UNSUPPORTED: return name + " is compressed with an unknown method";
    case XCD_SKIP_PASSWORD: return name + " is encrypted";
    case XCD_SKIP_CANNOT_WRITE: return name + " could not be written to the work folder";
    case XCD_SKIP_UNSAFE_NAME: return name + " is not a plain file name";
    case XCD_SKIP_LINK: return name + " is a link, not a file";
    default: return name + " could not be read";
  }
}

std::string DamageText(ArchiveDamage damage) {
  switch (damage) {
    case ArchiveDamage::NotAZip: return "it is not a zip archive";
    case ArchiveDamage::CutShort: return "it is cut short";
    case ArchiveDamage::DirectoryDamaged: break;
  }
  return "its central directory is damaged";
}

std::string ResultText(int result) {
  switch (result) {
    case XCD_DISK_FULL: return "the disk of the work folder is full";
    case XCD_LIBRARY_MISSING: return "the zip library could not be loaded";
    default: return "the zip library answered " + std::to_string(result);
  }
}

// A result that says nothing more than the skipped entries do.
bool ResultSaysNothingMore(int result) {
  return result == XCD_OK || result == XCD_NO_MATCH || result == XCD_NOTHING_CHANGED ||
         result == XCD_FILES_SKIPPED || result == XCD_ENTRY_CORRUPT;
}

bool ArchiveUnreadable(int result) {
  return result == XCD_ARCHIVE_CORRUPT || result == XCD_MULTIDISK_ARCHIVE;
}

bool SameEntryName(const std::string& entry, const std::string& name) {
  return LowerCase(EntryBaseName(entry)) == LowerCase(name);
}

std::size_t CountNamed(const std::vector<std::string>& entries, const std::string& name) {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(),
                    [&](const std::string& entry) { return SameEntryName(entry, name); }));
}

std::string MadeFolder(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  return path.string();
}

// Reads the entries of each name the take-up wants out of the packet
// through its central directory and, where the directory cannot be read or
// yields fewer whole entries of the name than the local headers show, out
// of the archive rebuilt from its local headers. Every cause that kept
// something out is noted once.
class PacketEntries {
 public:
  PacketEntries(std::string packet, const fs::path& scratch)
      : packet_(std::move(packet)),
        rebuilt_((scratch / kSalvagedArchive).string()),
        local_(SalvageArchive(packet_)),
        directoryFolder_(MadeFolder(scratch / "directory")),
        localFolder_(MadeFolder(scratch / "local")) {}

  std::vector<std::string> extract(const std::string& name) {
    const SeparateExtraction direct = ExtractEntriesApart(packet_, name, directoryFolder_);
    const bool unreadable = ArchiveUnreadable(direct.result);
    if (unreadable)
      noteUnreadable(name);
    else
      noteSkipped(direct);
    if (!local_ || direct.files.size() >= CountNamed(local_->wholeEntries, name) ||
        !rebuild())
      return direct.files;
    const SeparateExtraction salvaged = ExtractEntriesApart(rebuilt_, name, localFolder_);
    noteSkipped(salvaged);
    if (salvaged.files.size() <= direct.files.size()) return direct.files;
    if (!unreadable) note("its central directory is damaged");
    return salvaged.files;
  }

  // Each cause once, however many entries it kept out.
  void note(const std::string& problem) {
    if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end())
      problems_.push_back(problem);
  }

  std::vector<std::string>& problems() { return problems_; }

 private:
  void noteUnreadable(const std::string& name) {
    if (!local_) return note("it could not be read as a zip archive");
    note(DamageText(local_->damage));
    for (const std::string& broken : local_->brokenEntries)
      if (SameEntryName(broken, name)) note(Cp437ToUtf8(LowerCase(broken)) + " is not whole");
  }

  // The archive rebuilt from the local headers, written once it is needed.
  bool rebuild() {
    std::error_code error;
    if (fs::exists(rebuilt_, error)) return true;
    if (SalvageArchive(packet_, rebuilt_)) return true;
    note("its local headers could not be read");
    return false;
  }

  void noteSkipped(const SeparateExtraction& extraction) {
    for (const SkippedEntry& entry : extraction.skipped) note(SkippedText(entry));
    if (extraction.skipped.empty() && !ResultSaysNothingMore(extraction.result))
      note(ResultText(extraction.result));
  }

  std::string packet_;
  std::string rebuilt_;
  std::optional<SalvagedArchive> local_;
  std::string directoryFolder_;
  std::string localFolder_;
  std::vector<std::string> problems_;
};

// The path a file of the folder is written to, whatever case an earlier
// one had.
std::string FreshFile(const std::string& folder, const std::string& name) {
  std::error_code error;
  if (const std::string found = FindFileNoCase(folder, name); !found.empty())
    fs::remove(found, error);
  return (fs::path(folder) / LowerCase(name)).string();
}

// Copies the file from the offset on to the end of out; with padToBlock,
// a cut last block is filled with blanks, so that what follows starts on a
// block of its own.
bool AppendFileTo(const std::string& path, uint64_t from, bool padToBlock, BlockFile& out) {
  BlockFile in;
  if (!in.openExisting(path)) return false;
  std::string chunk;
  for (uint64_t at = from; at < in.size(); at += chunk.size()) {
    chunk.resize(static_cast<std::size_t>(std::min<uint64_t>(kCopyChunk, in.size() - at)));
    if (!in.readAt(at, chunk.data(), chunk.size()) || !out.append(chunk.data(), chunk.size()))
      return false;
  }
  const std::size_t cut = static_cast<std::size_t>(out.size() % kBlockSize);
  if (!padToBlock || cut == 0) return true;
  const std::string blanks(kBlockSize - cut, ' ');
  return out.append(blanks.data(), blanks.size());
}

// The first reply file as it is, then the replies of each later one (its
// first block, the BBS ID, left out).
bool WriteJoinedReplyFile(const std::vector<std::string>& files, const std::string& target) {
  BlockFile out;
  bool written = out.create(target);
  for (std::size_t i = 0; written && i < files.size(); ++i)
    written = AppendFileTo(files[i], i == 0 ? 0 : kBlockSize, i + 1 < files.size(), out);
  return written;
}

bool WriteMergedDoorCommands(const std::vector<std::string>& files, const std::string& target) {
  std::vector<std::string> lines;
  std::unordered_set<std::string> earlier;
  for (const std::string& file : files) {
    TextLineReader reader(file, std::numeric_limits<std::size_t>::max());
    if (!reader.isOpen()) return false;
    std::vector<std::string> own;
    while (auto line = reader.next())
      if (!earlier.contains(*line)) own.push_back(std::move(*line));
    earlier.insert(own.begin(), own.end());
    lines.insert(lines.end(), own.begin(), own.end());
  }
  return WriteTextLines(target, lines);
}

std::string TakenUpText(int32_t replies, bool doorCommands) {
  if (replies == 0)
    return doorCommands ? "Its door commands were taken up." : "Nothing could be taken up from it.";
  const std::string counted = std::to_string(replies) + (replies == 1 ? " reply" : " replies");
  if (doorCommands) return counted + " and its door commands were taken up from it.";
  return counted + (replies == 1 ? " was" : " were") + " taken up from it.";
}

}  // namespace

ReplyPacketReading ReadReplyPacket(const std::string& repFile, const std::string& bbsId,
                                   const std::string& folder) {
  const std::string replyName = bbsId + ".msg";
  ScratchFolder scratch(fs::path(folder) / kScratchFolder);
  PacketEntries entries(repFile, scratch.path());
  const std::vector<std::string> replyFiles = entries.extract(replyName);
  const std::vector<std::string> toDoorFiles = entries.extract(kToDoorFileName);
  ReplyPacketReading reading;
  reading.packet = repFile;
  if (!replyFiles.empty() && !WriteJoinedReplyFile(replyFiles, FreshFile(folder, replyName)))
    entries.note("its replies could not be written to the work folder");
  if (!toDoorFiles.empty()) {
    reading.doorCommands = WriteMergedDoorCommands(toDoorFiles, FreshFile(folder, kToDoorFileName));
    if (!reading.doorCommands)
      entries.note("its door commands could not be written to the work folder");
  }
  reading.problems = std::move(entries.problems());
  return reading;
}

ReplyPacketReading TakeUpReplyPacket(const std::string& repFile, KeepAside how) {
  const PacketState& state = packetState();
  ReplyPacketReading reading =
      ReadReplyPacket(repFile, state.Packet.BbsId, state.Settings.WorkDir);
  reading.keepAside = how;
  FaultPoint("takeup:read");
  return reading;
}

void KeepAsideAndReport(ReplyPacketReading& reading) {
  if (reading.whole()) return;
  reading.keptAs = KeepDamagedReplyPacket(reading.packet, reading.keepAside);
  ReportReplyPacketReading(reading, packetState().Packet.ReplyCount);
}

std::string KeepDamagedReplyPacket(const std::string& repFile, KeepAside how) {
  ShellOptions quiet;
  quiet.confirm = false;
  quiet.showErrors = false;
  std::error_code error;
  for (int number = 1;; ++number) {
    const std::string kept = NumberedName(repFile + kKeptSuffix, number);
    if (fs::exists(fs::symlink_status(kept, error))) {
      if (how == KeepAside::ByCopying && SameFileContents(kept, repFile)) return kept;
      continue;
    }
    const ShellResult result = how == KeepAside::ByRenaming
                                   ? ShellFileRename(repFile, kept, quiet)
                                   : ShellFileCopy(repFile, kept, quiet);
    if (result == ShellResult::Done) return kept;
    // Another file took the name meanwhile: the next one.
    if (!fs::exists(fs::symlink_status(kept, error))) return {};
  }
}

void ReportReplyPacketReading(const ReplyPacketReading& reading, int32_t repliesTakenUp) {
  if (reading.whole()) return;
  std::string causes;
  for (const std::string& problem : reading.problems)
    causes += (causes.empty() ? "" : "; ") + problem;
  const std::string kept =
      reading.keptAs.empty()
          ? "It could not be kept aside: move it away before you close this packet, or the "
            "reply packet written at the close will replace it."
          : "It is kept as " + reading.keptAs +
                ", which the reply packet written at the close does not replace.";
  messageDlg("The reply packet " + reading.packet + " could not be read whole: " + causes +
                 ".\r\n\r\n" + TakenUpText(repliesTakenUp, reading.doorCommands) +
                 "\r\n\r\n" + kept,
             MsgKind::Warning, MsgButtons::Ok);
}

}  // namespace ov
