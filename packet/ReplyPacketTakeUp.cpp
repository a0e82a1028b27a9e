/*
 * Takes up a reply packet archive into the work folder. PacketEntries extracts each wanted entry
 * name through the central directory, and turns to an archive rebuilt from the local headers when
 * the directory cannot be read or yields fewer whole entries. Reply entries are joined by
 * JoinReplyEntries and door-command entries by JoinDoorCommands, each into a freshly named
 * lower-case file. Every cause that kept data out is collected once. A packet not read whole is
 * kept aside under a numbered ".damaged" name, and everything is reported in one message. The
 * scratch folder holding the extractions is removed when the reading ends.
 */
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
#include "packet/ReplyEntries.h"
#include "packet/TextLines.h"
#include "packet/ZipSalvage.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/ShellFileOps.h"
#include "platform/safefiles/FaultPoints.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kSalvagedArchive = "salvaged.zip";
constexpr const char* kKeptSuffix = ".damaged";

// A folder of the work folder for one take-up, removed with it.
class ScratchFolder {
 public:
  // Leftovers of an earlier take-up are removed first, so they cannot mix with this one's entries.
  explicit ScratchFolder(fs::path path) : path_(std::move(path)) {
    std::error_code error;
    fs::remove_all(path_, error);
    fs::create_directories(path_, error);
  }
  // Removal errors are ignored; the extracted files go whether the reading returns or throws.
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  // Not copyable, so a single owner removes the folder.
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
    // Falls through to the shared return below, which also covers any value outside the enum.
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
  // These results add no cause beyond what the skipped entries already report.
  return result == XCD_OK || result == XCD_NO_MATCH || result == XCD_NOTHING_CHANGED ||
         result == XCD_FILES_SKIPPED || result == XCD_ENTRY_CORRUPT;
}

bool ArchiveUnreadable(int result) {
  // Either result means the central directory cannot be used, and extract then turns to the local
  // headers.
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
  // Errors are ignored here; a missing folder shows up later as failed extractions.
  fs::create_directories(path, error);
  return path.string();
}

// Reads the entries of each name the take-up wants out of the packet
// through its central directory and, where the directory cannot be read or
// disagrees with the local headers and yields fewer whole entries of the
// name than they show, out of the archive rebuilt from its local headers.
// A packet whose directory agrees with its local headers is never scanned
// for them. Every cause that kept something out is noted once.
class PacketEntries {
 public:
  // directoryAgrees_ reads packet_, which is declared earlier and therefore initialised first;
  // reordering the members would break this.
  PacketEntries(std::string packet, const fs::path& scratch)
      : packet_(std::move(packet)),
        rebuilt_((scratch / kSalvagedArchive).string()),
        directoryAgrees_(DirectoryAgreesWithLocalHeaders(packet_)),
        directoryFolder_(MadeFolder(scratch / "directory")),
        localFolder_(MadeFolder(scratch / "local")) {}

  std::vector<std::string> extract(const std::string& name) {
    const SeparateExtraction direct = ExtractEntriesApart(packet_, name, directoryFolder_);
    const bool unreadable = ArchiveUnreadable(direct.result);
    if (unreadable)
      noteUnreadable(name);
    else
      noteSkipped(direct);
    // A readable directory that agrees with the local headers is taken as it is, without a scan.
    if (!unreadable && directoryAgrees_) return direct.files;
    const SalvagedArchive* local = salvaged();
    noteEntryBound();
    // The directory's files are kept when there is no scan, when they already match the number of
    // whole local entries of the name, or when the rebuilt archive was not written. Example: 1
    // file from the directory against 2 whole local entries leads to reading the rebuilt archive.
    if (!local || direct.files.size() >= CountNamed(local->wholeEntries, name) ||
        !rebuiltArchiveWritten())
      return direct.files;
    const SeparateExtraction salvagedEntries = ExtractEntriesApart(rebuilt_, name, localFolder_);
    noteSkipped(salvagedEntries);
    // The salvaged entries win only when there are strictly more of them; on a tie the directory's
    // are kept.
    if (salvagedEntries.files.size() <= direct.files.size()) return direct.files;
    // For an unreadable directory, noteUnreadable has already named the damage.
    if (!unreadable) note("its central directory is damaged");
    return salvagedEntries.files;
  }

  // Each cause once, however many entries it kept out.
  void note(const std::string& problem) {
    if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end())
      problems_.push_back(problem);
  }

  std::vector<std::string>& problems() { return problems_; }

 private:
  // The packet's local headers, read once they are needed, and the archive
  // rebuilt from them in the same reading.
  const SalvagedArchive* salvaged() {
    // scanned_ limits the packet to a single scan, even one that failed.
    if (!scanned_) {
      scanned_ = true;
      local_ = SalvageArchive(packet_, rebuilt_);
      rebuiltWritten_ = local_.has_value();
      // The scan is repeated without a target, so the damage found is still known; rebuiltWritten_
      // stays false, so rebuilt_ is never read.
      if (!local_) local_ = SalvageArchive(packet_);  // the rebuilt one could not be written
    }
    return local_ ? &*local_ : nullptr;
  }

  void noteEntryBound() {
    if (local_ && local_->entryBoundReached)
      note("it has more than " + std::to_string(kMaxSalvagedEntries) +
           " entries, and those after them could not be read");
  }

  void noteUnreadable(const std::string& name) {
    const SalvagedArchive* local = salvaged();
    if (!local) return note("it could not be read as a zip archive");
    note(DamageText(local->damage));
    // Each broken entry of this name is named, for example "abc.msg is not whole".
    for (const std::string& broken : local->brokenEntries)
      if (SameEntryName(broken, name)) note(Cp437ToUtf8(LowerCase(broken)) + " is not whole");
  }

  bool rebuiltArchiveWritten() {
    if (!rebuiltWritten_) note("its local headers could not be read");
    return rebuiltWritten_;
  }

  void noteSkipped(const SeparateExtraction& extraction) {
    for (const SkippedEntry& entry : extraction.skipped) note(SkippedText(entry));
    // The result is reported only when no skipped entry already explains it.
    if (extraction.skipped.empty() && !ResultSaysNothingMore(extraction.result))
      note(ResultText(extraction.result));
  }

  std::string packet_;
  std::string rebuilt_;
  bool directoryAgrees_ = false;
  bool scanned_ = false;
  bool rebuiltWritten_ = false;
  std::optional<SalvagedArchive> local_;
  std::string directoryFolder_;
  std::string localFolder_;
  std::vector<std::string> problems_;
};

// The path a file of the folder is written to, whatever case an earlier
// one had.
std::string FreshFile(const std::string& folder, const std::string& name) {
  std::error_code error;
  // A file of the same name in another case is removed, so it does not stay beside the new
  // lower-case one.
  if (const std::string found = FindFileNoCase(folder, name); !found.empty())
    fs::remove(found, error);
  return (fs::path(folder) / LowerCase(name)).string();
}

}  // namespace

bool JoinDoorCommands(const std::vector<std::string>& files, const std::string& target) {
  // A line already seen in an earlier file is dropped, while repeats within one file stay.
  // Example: A, A, B then B, C give A, A, B, C.
  std::vector<std::string> lines;
  std::unordered_set<std::string> earlier;
  for (const std::string& file : files) {
    TextLineReader reader(file, std::numeric_limits<std::size_t>::max());
    // Any unreadable file ends the join with false before the target is created.
    if (!reader.isOpen()) return false;
    std::vector<std::string> own;
    while (auto line = reader.next())
      if (!earlier.contains(*line)) own.push_back(std::move(*line));
    earlier.insert(own.begin(), own.end());
    lines.insert(lines.end(), own.begin(), own.end());
  }
  std::string bytes;
  for (const std::string& line : lines) AppendTextLine(bytes, line);
  BlockFile out;
  if (!out.create(target)) return false;
  FaultPoint("takeup:door-commands-created");
  // All lines are written in a single append.
  return out.append(bytes.data(), bytes.size());
}

namespace {

std::string JoinedTexts(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : "; ") + text;
  return joined;
}

std::string TakenUpText(int32_t replies, bool doorCommands) {
  if (replies == 0)
    return doorCommands ? "Its door commands were taken up." : "Nothing could be taken up from it.";
  const std::string counted = std::to_string(replies) + (replies == 1 ? " reply" : " replies");
  if (doorCommands) return counted + " and its door commands were taken up from it.";
  // Example: "1 reply was" or "3 replies were".
  return counted + (replies == 1 ? " was" : " were") + " taken up from it.";
}

}  // namespace

ReplyPacketReading ReadReplyPacket(const std::string& repFile, const std::string& bbsId,
                                   const std::string& folder) {
  const std::string replyName = bbsId + ".msg";
  // Removed when this function returns; the joined files are written to the folder itself, outside
  // the scratch folder, so they remain.
  ScratchFolder scratch(fs::path(folder) / kTakeUpScratchFolder);
  PacketEntries entries(repFile, scratch.path());
  // Both names go through one PacketEntries, so the local headers are scanned at most once.
  const std::vector<std::string> replyFiles = entries.extract(replyName);
  const std::vector<std::string> toDoorFiles = entries.extract(kToDoorFileName);
  ReplyPacketReading reading;
  reading.packet = repFile;
  if (!replyFiles.empty()) {
    JoinedReplies joined =
        JoinReplyEntries(replyFiles, LowerCase(replyName), bbsId, FreshFile(folder, replyName));
    if (!joined.written) entries.note("its replies could not be written to the work folder");
    // Notices are kept even when the replies could not be written.
    reading.notices = std::move(joined.notices);
    FaultPoint("takeup:replies-written");
  }
  if (!toDoorFiles.empty()) {
    reading.doorCommands = JoinDoorCommands(toDoorFiles, FreshFile(folder, kToDoorFileName));
    if (!reading.doorCommands)
      entries.note("its door commands could not be written to the work folder");
  }
  // Moved last, so the problems noted by the joins above are included.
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
  // A packet read whole is reported and never kept aside.
  if (reading.whole()) return ReportReplyPacketReading(reading, packetState().Packet.ReplyCount);
  reading.keptAs = KeepDamagedReplyPacket(reading.packet, reading.keepAside);
  ReportReplyPacketReading(reading, packetState().Packet.ReplyCount);
}

std::string KeepDamagedReplyPacket(const std::string& repFile, KeepAside how) {
  ShellOptions quiet;
  quiet.confirm = false;
  quiet.showErrors = false;
  std::error_code error;
  // Tries names numbered 1, 2, … until one is free. When copying, an existing kept copy with the
  // same bytes is returned instead of being copied again.
  for (int number = 1;; ++number) {
    const std::string kept = NumberedName(repFile + kKeptSuffix, number);
    // symlink_status makes even a dangling link count as a taken name.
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
  const std::string changes = JoinedTexts(reading.notices);
  if (reading.whole()) {
    // A packet read whole with no notices produces no message.
    if (!changes.empty())
      messageDlg("The reply packet " + reading.packet + " was taken up with changes: " + changes +
                     ".\r\n\r\n" + TakenUpText(repliesTakenUp, reading.doorCommands),
                 MsgKind::Warning, MsgButtons::Ok);
    return;
  }
  const std::string causes = JoinedTexts(reading.problems);
  // keptAs is empty when keeping the packet aside failed.
  const std::string kept =
      reading.keptAs.empty()
          ? "It could not be kept aside: move it away before you close this packet, or the "
            "reply packet written at the close will replace it."
          : "It is kept as " + reading.keptAs +
                ", which the reply packet written at the close does not replace.";
  const std::string changed = changes.empty() ? "" : "\r\n\r\nAlso: " + changes + ".";
  messageDlg("The reply packet " + reading.packet + " could not be read whole: " + causes + "." +
                 changed + "\r\n\r\n" + TakenUpText(repliesTakenUp, reading.doorCommands) +
                 "\r\n\r\n" + kept,
             MsgKind::Warning, MsgButtons::Ok);
}

}  // namespace ov
