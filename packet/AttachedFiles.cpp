/*
 * Works with the QWKE attached-file slots of the open packet and with its archive. Slot lookups
 * scan AttachedFiles in order until the first empty file name. ExplorerAttachments groups the
 * slots by conference and fills in From and Subject with one pass over each conference's index.
 * AutoExtractAttachedFiles plans each name against the packet's listing and the attached-files
 * folder, checks the free space for the whole batch, extracts everything in one call, deletes what
 * came out when the settings ask for it, and reports what was left out. The single-entry extract
 * and delete and the packet-name guard serve the reader's other commands.
 */
#include "packet/AttachedFiles.h"

#include <sys/stat.h>

#include <QDate>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_set>

#include "packet/ArchiveListing.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/PacketArchive.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

std::string FieldUpToNul(const QwkHeader& header, HeaderField field) {
  std::string text = GetField(header, field);
  // Cuts at the first NUL, so "Bob\0xx" gives "Bob"; a field with no NUL is kept whole.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return text;
}

std::optional<int32_t> MessageNumber(std::string_view numberText) {
  return ParseInt32(TrimCh(numberText, ' '));
}

// The entries of one conference, by message number, still waiting for
// their header.
using Waiting = std::multimap<int32_t, ExplorerAttachment*>;

// One pass over the conference's index: each header is read once, and the
// pass ends as soon as every message asked for was found. A missing or
// unreadable index leaves From and Subject empty.
void FillFromIndex(const PacketState& state, int32_t conference, Waiting& waiting) {
  const auto index = ConferenceIndex(Pad3(std::to_string(conference)), false);
  if (!index) return;
  // Records are numbered from 1. The loop stops as soon as nothing is waiting, so later headers
  // are never read.
  for (int32_t record = 1; record <= index->count() && !waiting.empty(); ++record) {
    QwkHeader header;
    int32_t blocks = 0;
    // An unreadable header is skipped; messages only it could answer stay waiting and keep empty
    // texts.
    if (ReadHeaderAt(state.Packet.MessagesFile, index->block(record), header, blocks) !=
        HeaderRead::Ok)
      continue;
    const auto number = MessageNumber(HeaderNumberText(header));
    if (!number) continue;
    const auto [first, last] = waiting.equal_range(*number);
    // Several slots may name the same message, so every entry with that number gets the header's
    // texts before all of them are removed from the waiting list.
    for (auto it = first; it != last; ++it) {
      it->second->from = FieldUpToNul(header, QwkField::From);
      it->second->subject = FieldUpToNul(header, QwkField::Subject);
    }
    waiting.erase(first, last);
  }
}

std::string ArchiveError(int result) { return " (archive error " + std::to_string(result) + ")"; }

std::string CouldNotExtractText(const std::vector<std::string>& names, const std::string& folder,
                                int result) {
  return "Could not extract " + JoinedNames(names) + " to " + folder + ArchiveError(result);
}

// One rewriting of the packet for all the names; false after a message.
bool DeleteAttachedEntries(const std::string& packet, const std::vector<std::string>& names) {
  const int result = DeleteArchiveFiles(packet, names);
  if (result == XCD_OK) return true;
  showError("Could not delete " + JoinedNames(names) + " from the mail packet " + packet +
            ArchiveError(result));
  return false;
}

// The attached files, then the downloads, each name once (case ignored).
std::vector<std::string> NamesToExtract(const OpenPacketRecord& packet) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  const auto add = [&](const std::string& name) {
    // Names are made unique by their lower-case form, and the first spelling is kept: "A.ZIP"
    // followed by "a.zip" gives only "A.ZIP". Empty names are dropped.
    if (!name.empty() && seen.insert(LowerCase(name)).second) names.push_back(name);
  };
  for (int i = 0; i < packet.AttachedFileCount; ++i)
    add(packet.AttachedFiles[static_cast<std::size_t>(i)].FileName);
  for (int i = 0; i < packet.Downloads.Count; ++i)
    add(packet.Downloads.Names[static_cast<std::size_t>(i)]);
  return names;
}

// A local time as the archive gives an entry's: seconds of wall-clock time
// since 30 December 1899, whatever the time zone.
int64_t WallClockSeconds(std::time_t time) {
  std::tm local{};
  if (!localtime_r(&time, &local)) return 0;
  const QDate day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // Day 0 is 30 December 1899, so 1 January 1900 at 00:00:10 gives 2 × 86400 + 10 = 172810. A time
  // that localtime_r cannot convert gives 0.
  return QDate(1899, 12, 30).daysTo(day) * 86400 + local.tm_hour * 3600 + local.tm_min * 60 +
         local.tm_sec;
}

// The file an earlier extraction of the entry wrote: a plain file of its
// size and its time (archive times go in two-second steps).
bool HoldsEntry(const std::string& path, const ArchiveEntry& entry) {
  struct stat info {};
  // lstat does not follow links, so a link of that name is not a plain file and never counts as
  // the entry.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != entry.size)
    return false;
  // The entry's date is a count of days with a fraction, so 2.5 gives 216000 seconds; a gap of up
  // to 2 seconds still matches.
  const int64_t entrySeconds = std::llround(entry.dateTime * 86400.0);
  return std::llabs(WallClockSeconds(info.st_mtime) - entrySeconds) <= 2;
}

// What the automatic extraction does with each name the packet holds.
struct ExtractionPlan {
  std::vector<std::string> extract;
  std::vector<std::string> kept;     // a different file of that name is there
  std::vector<std::string> refused;  // it would pass for a mail or reply packet
};

ExtractionPlan PlanExtraction(const std::vector<std::string>& names, const ArchiveListing& listing,
                              const std::string& folder,
                              const std::vector<std::string>& packetFolders) {
  ExtractionPlan plan;
  for (const std::string& name : names) {
    const ArchiveEntry* entry = listing.find(name);
    // A name the packet does not hold is left out without any notice.
    if (!entry) continue;
    if (WouldPassForPacket(folder, name, packetFolders)) {
      plan.refused.push_back(name);
      continue;
    }
    const std::string existing = FindFileNoCase(folder, name);
    // A file found under any case that matches the entry goes into no list, since it is taken as
    // the one extracted before.
    if (existing.empty())
      plan.extract.push_back(name);
    else if (!HoldsEntry(existing, *entry))
      plan.kept.push_back(name);
  }
  return plan;
}

// The most the extraction may write: every entry stored under each name.
uint64_t DeclaredBytes(const std::vector<std::string>& names, const ArchiveListing& listing) {
  uint64_t bytes = 0;
  // Each name counts all the entries stored under it, so a name held twice needs room for both.
  for (const std::string& name : names) bytes += listing.declaredBytes(name);
  return bytes;
}

void TellNoRoom(const std::string& packet, const std::string& folder,
                const SpaceShortage& shortage) {
  messageDlg("The attached files of packet " + packet + " were not extracted into " + folder +
                 ": they need " + std::to_string(shortage.needed) + " bytes and " +
                 std::to_string(shortage.available) +
                 " bytes are free there.\r\n\r\nThey stay in the packet: the Attached file "
                 "manager takes them out to another folder.",
             MsgKind::Warning, MsgButtons::Ok);
}

void TellLeftOut(const ExtractionPlan& plan, const std::string& folder) {
  std::string text;
  if (!plan.refused.empty())
    text += "Not extracted into " + folder +
            ", where files of these names would be taken for mail or reply packets: " +
            JoinedNames(plan.refused) + ".";
  // When both lists are filled, the two texts are divided by a blank line.
  if (!plan.kept.empty())
    text += std::string(text.empty() ? "" : "\r\n\r\n") + "Not extracted, because " + folder +
            " holds other files of these names, which were kept: " + JoinedNames(plan.kept) + ".";
  // When nothing was left out, no box is shown.
  if (text.empty()) return;
  text += "\r\n\r\nThe Attached file manager takes them out to another folder.";
  messageDlg(text, MsgKind::Information, MsgButtons::Ok);
}

}  // namespace

std::string HeaderNumberText(const QwkHeader& header) {
  return TrimCh(FieldUpToNul(header, QwkField::Number), ' ');
}

std::string AttachedFileOf(const OpenPacketRecord& packet, uint16_t conference,
                           std::string_view numberText) {
  const auto number = MessageNumber(numberText);
  std::string name;
  if (!number) return name;
  for (const AttachedFileSlot& slot : packet.AttachedFiles) {
    if (slot.FileName.empty()) break;
    // There is no break on a match, so a later slot for the same message overrides an earlier one.
    if (slot.Conference == conference && slot.MessageNumber == *number) name = slot.FileName;
  }
  return name;
}

std::vector<ExplorerAttachment> ExplorerAttachments(const PacketState& state) {
  std::vector<ExplorerAttachment> entries;
  std::vector<int32_t> conferences;
  for (const AttachedFileSlot& slot : state.Packet.AttachedFiles) {
    if (slot.FileName.empty()) break;
    // Entries and conferences grow in step, one per filled slot, so index i refers to the same
    // slot in both vectors and in AttachedFiles.
    entries.push_back({std::to_string(slot.MessageNumber),
                       FindConference(state.Packet.AllConferences, slot.Conference),
                       slot.FileName, {}, {}});
    conferences.push_back(slot.Conference);
  }
  std::map<int32_t, Waiting> byConference;
  // Pointers into entries are taken only after the vector has stopped growing, so no reallocation
  // can move them. A multimap holds several files of one message.
  for (std::size_t i = 0; i < entries.size(); ++i)
    byConference[conferences[i]].emplace(state.Packet.AttachedFiles[i].MessageNumber, &entries[i]);
  // std::map visits the conferences in ascending order, and each conference's index is read once.
  for (auto& [conference, waiting] : byConference) FillFromIndex(state, conference, waiting);
  return entries;
}

bool ExtractAttachedEntry(const std::string& packet, const std::string& name,
                          const std::string& folder) {
  const int result = ExtractArchiveFiles(packet, name, folder);
  // Success needs all three conditions: the archive's OK, no name skipped as unsafe, and the file
  // present in the folder under any case.
  if (result == XCD_OK && !LastExtractionSkippedUnsafeNames() &&
      !FindFileNoCase(folder, name).empty())
    return true;
  showError(CouldNotExtractText({name}, folder, result));
  return false;
}

bool DeleteAttachedEntry(const std::string& packet, const std::string& name) {
  return DeleteAttachedEntries(packet, {name});
}

std::vector<std::string> PacketFolders(const std::string& packetsDir,
                                       const std::string& repliesDir,
                                       const std::string& packetFile) {
  std::vector<std::string> folders = {packetsDir, repliesDir};
  if (!packetFile.empty()) {
    std::error_code error;
    // The error_code overload does not throw; the parent of the absolute path is the packet's
    // folder.
    folders.push_back(fs::absolute(packetFile, error).parent_path().string());
  }
  return folders;
}

bool MayWriteAttachedFile(const std::string& folder, const std::string& name,
                          const std::string& shownName) {
  const PacketState& s = packetState();
  const std::vector<std::string> folders =
      PacketFolders(s.Settings.PacketsDir, s.Settings.RepliesDir, s.Packet.ZipFileName);
  if (!WouldPassForPacket(folder, name, folders)) return true;
  showError(PassesForPacketUtf8Text(shownName, folder));
  return false;
}

bool WouldPassForPacket(const std::string& folder, const std::string& name,
                        const std::vector<std::string>& packetFolders) {
  // Only the two packet extensions are checked, so any other name passes at once without touching
  // the disk.
  if (!HasExtension(name, ".QWK") && !HasExtension(name, ".REP")) return false;
  // A folder that is not there takes no file either.
  std::error_code error;
  for (const std::string& packetFolder : packetFolders)
    if (fs::equivalent(folder, packetFolder, error)) return true;
  return false;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string text;
  // {"A.ZIP", "B.TXT"} gives "A.ZIP, B.TXT".
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + Cp437ToUtf8(name);
  return text;
}

std::string PassesForPacketText(const std::string& name, const std::string& folder) {
  return PassesForPacketUtf8Text(Cp437ToUtf8(name), folder);
}

std::string PassesForPacketUtf8Text(const std::string& name, const std::string& folder) {
  return "The attached file " + name + " was not extracted into " + folder +
         ", where it would be taken for a mail or reply packet. Please choose another folder.";
}

bool AutoExtractAttachedFiles(const std::string& packet, const ArchiveListing& listing) {
  const PacketState& state = packetState();
  const std::string& folder = state.Settings.AttachedDir;
  const ExtractionPlan plan = PlanExtraction(
      NamesToExtract(state.Packet), listing, folder,
      PacketFolders(state.Settings.PacketsDir, state.Settings.RepliesDir, packet));
  // All of them or none: the open does not fill the user's disk.
  if (!plan.extract.empty()) {
    // The free space is checked against the sum for all names to extract. On a shortage nothing is
    // extracted or deleted, the left-out box is not shown, and true is returned, so a full disk
    // does not count as a failure.
    if (const auto shortage = SpaceShortageFor(folder, DeclaredBytes(plan.extract, listing))) {
      TellNoRoom(packet, folder, *shortage);
      return true;
    }
  }
  std::vector<std::string> extracted, failed;
  if (!plan.extract.empty()) {
    progressView().setCaption("Attached File");
    BusyCursor busy;
    // One call extracts every planned name. Success is then judged per name by whether its file is
    // in the folder; the archive's result only goes into the message.
    const int result = ExtractNewArchiveFiles(packet, plan.extract, folder);
    for (const std::string& name : plan.extract)
      (FindFileNoCase(folder, name).empty() ? failed : extracted).push_back(name);
    if (!failed.empty()) showError(CouldNotExtractText(failed, folder, result));
  }
  bool deleted = true;
  // An entry leaves the packet only once its file is safely out, and only
  // when it is the one entry of that name.
  if (ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kAutoDeleteAttached, false)) {
    std::vector<std::string> deletable;
    // Only names extracted in this run are candidates, so a file already there from before never
    // causes its entry to be deleted.
    for (const std::string& name : extracted)
      if (listing.count(name) == 1) deletable.push_back(name);
    BusyCursor busy;
    // Nothing to delete counts as success, and one rewriting covers all the names.
    deleted = deletable.empty() || DeleteAttachedEntries(packet, deletable);
  }
  TellLeftOut(plan, folder);
  // The left-out box comes after any error messages. True needs every planned name to be out and
  // the deletion, when asked for, to succeed.
  return failed.empty() && deleted;
}

}  // namespace ov
