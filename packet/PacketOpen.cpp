#include "packet/PacketOpen.h"

#include <algorithm>

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "components/NameSanitizer.h"
#include "components/ShellFileHelpers.h"
#include "packet/ArchiveListing.h"
#include "packet/AttachedFiles.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/ConferenceIndexes.h"
#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/DoorId.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketArchive.h"
#include "packet/PacketClose.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "packet/ReplyPacketTakeUp.h"
#include "packet/ReplyRescue.h"
#include "packet/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/ShellFileOps.h"
#include "platform/safefiles/FaultPoints.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Set by ExtractPacket when an entry tried to leave the work folder.
bool packetHadUnsafeNames = false;

bool WorkFileExists(const std::string& name) {
  return !FindFileNoCase(packetState().Settings.WorkDir, name).empty();
}

void Repaint() { callHook(engineHooks().repaint); }

void ShowProgressWindow(const std::string& caption) {
  progressView().setCaption(caption);
  progressView().showProgress();
  packetState().Operation.ProgressWindowShown = true;
}

void HideProgressWindow() {
  progressView().hideProgress();
  packetState().Operation.ProgressWindowShown = false;
}

// The failure tail of an open: nothing of the packet stays behind.
bool FailOpen() {
  PacketState& state = packetState();
  state.Packet.PacketOpen = false;
  CloseMessages();
  state.Packet.ReplyFile.close();
  ClearWorkDir(state.Settings.WorkDir);
  ResetPacketState();
  HideProgressWindow();
  return false;
}

bool FailOpen(const std::string& message) {
  showError(message);
  return FailOpen();
}

// Names in the work folder are lower case, whatever case the board used.
void LowerCaseWorkFiles() {
  std::error_code error;
  const fs::path work = packetState().Settings.WorkDir;
  for (fs::directory_iterator it(work, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const std::string lower = LowerCase(name);
    if (lower != name) {
      std::error_code renameError;
      fs::rename(it->path(), work / lower, renameError);
    }
  }
}

// The BBS ID taken from a packet's file name: the name less its last four
// characters, cut to 8.
std::string IdFromFileName(const std::string& path) {
  std::string name = FileNameOf(path);
  name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
  return name.substr(0, 8);
}

// Whether one of the kinds of packet files (by extension) came out as its
// own extraction would have: at least one entry of it, and every entry of
// it whole. An extraction that stopped on the way (a full disk, an archive
// that cannot be read) took none.
bool AnyKindExtractedWhole(const ExtractionRecord& extraction,
                           const std::vector<std::string>& extensions) {
  switch (extraction.result) {
    case XCD_OK: case XCD_NO_MATCH: case XCD_NOTHING_CHANGED: case XCD_FILES_SKIPPED:
    case XCD_ENTRY_CORRUPT: break;
    default: return false;
  }
  auto ofKind = [](const std::vector<std::string>& names, const std::string& extension) {
    return std::count_if(names.begin(), names.end(),
                         [&](const std::string& name) { return name.ends_with(extension); });
  };
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
    return ofKind(extraction.whole, extension) > 0 && ofKind(extraction.skipped, extension) == 0;
  });
}

bool UnsafePacketMessage(const std::string& path) {
  return FailOpen("Packet " + path +
                  " holds files that would be written outside the work folder; it was not "
                  "opened.");
}

// The packet's files in the work folder, within the bounds a packet is
// held to, and none of the reader's own work files among them.
bool ExtractPacketFiles(const std::string& path) {
  PacketState& state = packetState();
  const std::string& workDir = state.Settings.WorkDir;
  const bool replyPacket = HasExtension(path, ".REP");
  int filesToExtract = -1;
  // The one listing of the open: the bounds, the gauge's total and every
  // attached file come from it. A packet that cannot be listed is left to
  // the extraction itself.
  ArchiveListing listing;
  const bool listed = listing.load(path);
  if (listed) {
    if (const std::string problem =
            ExtractionBoundsProblem(listing.entries(), path, workDir, replyPacket,
                                    !state.Settings.InternalZip, &filesToExtract);
        !problem.empty())
      return FailOpen(problem);
  }
  if (state.Settings.InternalZip) {
    // A reply packet that cannot be read whole is read as far as it goes
    // by the take-up of its replies, which tells the user what it lacks.
    if (!ExtractPacket(path,
                       filesToExtract >= 0 ? std::optional<int>(filesToExtract) : std::nullopt,
                       listed ? &listing : nullptr) &&
        !replyPacket)
      return FailOpen("File " + path + " does not contain any messages.");
    if (packetHadUnsafeNames) return UnsafePacketMessage(path);
  } else {
    if (!ExtractWithPkunzip(path)) return FailOpen("Could not open packet " + path);
    LowerCaseWorkFiles();
    RemoveReaderWorkFiles(workDir, replyPacket);
    // The unpacker wrote the whole packet over the note of the open.
    if (replyPacket) NoteReplyPacket(ReplyPacketTargetFor(path));
  }
  // The archive library writes no entry past the size the listing checked;
  // what an external unpacker wrote, or a packet that could not be listed,
  // is checked in the folder.
  if (!state.Settings.InternalZip || filesToExtract < 0)
    if (const std::string problem = WorkFolderBoundsProblem(path, workDir, replyPacket);
        !problem.empty())
      return FailOpen(problem);
  // Indexes extracted as files are the store's too.
  TakeIndexFiles(workDir);
  FaultPoint("open:extracted");
  return true;
}

bool MessagesFilePresent() {
  const std::string found = FindFileNoCase(packetState().Settings.WorkDir, kMessagesFileName);
  std::error_code error;
  return !found.empty() && fs::file_size(found, error) > 0 && !error;
}

std::string CorruptedMessage(const std::string& path) {
  return "Mail packet \"" + path + "\" appears to be corrupted.";
}

// The replies and door commands of the old reply packet go on in this one.
ReplyPacketReading ExtractOldReplies(const std::string& repFile) {
  PacketState& state = packetState();
  state.Operation.ArchiveEntryCount = 0;
  state.Operation.ArchiveStatusCount = 0;
  ListArchiveEntries(repFile, {"*.*"});
  progressView().setPrompt("");
  progressView().setCaption("Opening replies - " + FileNameOf(repFile));
  progressView().setFilePercent(0);
  Repaint();
  ReplyPacketReading reading = TakeUpReplyPacket(repFile, KeepAside::ByRenaming);
  Repaint();
  return reading;
}

// An old reply packet of the same board, dealt with as the setting says;
// what was read of it when it was taken up.
std::optional<ReplyPacketReading> HandleOldReplies() {
  PacketState& state = packetState();
  const std::string repFile =
      FindFileNoCase(state.Settings.RepliesDir, state.Packet.BbsId + ".rep");
  if (repFile.empty()) return std::nullopt;
  switch (state.Settings.HandleReplies) {
    case 2:
      ShellDeleteFileSilent(repFile);
      return std::nullopt;
    case 1:
      return ExtractOldReplies(repFile);
    default: {
      std::string sizeText, dateText;
      FileInfo(repFile, sizeText, dateText);
      const std::string question = "Old reply packet found.\r\n\r\n" + repFile + "     " +
                                   dateText + "\r\n\r\nDo you wish to delete the old replies?";
      // Enter keeps the replies: only a Yes chosen on purpose deletes them.
      if (!askYesNoEnterNo(question)) return ExtractOldReplies(repFile);
      ShellDeleteFileSilent(repFile);
      return std::nullopt;
    }
  }
}

// The reply file opened, taking up the replies of the reply packet read
// before; then a packet that could not be read whole is kept aside and the
// user told what of it could not be read.
void OpenReplyFileAfter(std::optional<ReplyPacketReading> reading) {
  OpenReplyFile();
  HideProgressWindow();
  if (reading) KeepAsideAndReport(*reading);
}

// Conferences whose index is in the packet but that control.dat does not
// list (some doors write names without their numbers): their mail is shown
// under a plain name instead of being hidden.
void AddUnlistedIndexedConferences() {
  PacketState& state = packetState();
  std::vector<int32_t> numbers;
  for (const std::string& name : state.Packet.Indexes.names()) {
    if (const auto number = ConferenceOfIndexName(name + ".ndx")) numbers.push_back(*number);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  // Looked up once per index file: a packet may have thousands of both.
  std::unordered_set<std::string> listedWords;
  for (const auto& line : state.Packet.MailConferences) listedWords.insert(FirstWord(line));
  std::unordered_set<int32_t> allNumbers;
  for (const auto& line : state.Packet.AllConferences) {
    if (const auto number = ParseUnsigned(RemoveBlanks(FirstWord(TrimLeftCh(line, ' '))),
                                          kMaxConferenceNumber))
      allNumbers.insert(*number);
  }
  for (int32_t number : numbers) {
    const std::string text = std::to_string(number);
    if (listedWords.contains(Pad3(text))) continue;
    const std::string name = "Conference " + text;
    state.Packet.MailConferences.push_back(MailConferenceLine(text, name));
    if (!allNumbers.contains(number)) state.Packet.AllConferences.push_back(text + " " + name);
  }
}

bool ReadBoardFiles(const std::string& path) {
  if (!ReadControlDat(path)) return FailOpen();
  AddUnlistedIndexedConferences();
  if (WorkFileExists("door.id")) ReadDoorId();
  if (!OpenMessages()) return FailOpen(CorruptedMessage(path));
  return true;
}

}  // namespace

bool ExtractPacket(const std::string& packetFile, std::optional<int> filesToExtract,
                   const ArchiveListing* listing) {
  PacketState& state = packetState();
  state.Operation.ArchiveEntryCount = 0;
  state.Operation.ArchiveStatusCount = 0;
  state.Packet.ZipFileName = packetFile;
  // The gauge's total: counted from the listing the open has made, or by
  // listing the archive.
  if (filesToExtract)
    state.Operation.ArchiveEntryCount = *filesToExtract;
  else
    ListArchiveEntries(packetFile, {"*.msg", "*.dat", "*.ndx", "*.id", "*.ext"});
  progressView().setPrompt("");
  progressView().setCaption("Opening packet - " + FileNameOf(fs::absolute(packetFile).string()));
  progressView().setTotalPercent(0);
  Repaint();
  const bool replyPacket = HasExtension(packetFile, ".REP");
  const std::vector<std::string> extensions = {".ndx", ".id", ".ext",
                                               replyPacket ? ".msg" : ".dat"};
  std::vector<std::string> masks;
  for (const std::string& extension : extensions) masks.push_back("*" + extension);
  // The indexes go into the store rather than into a file each, when the
  // listing shows that they fit.
  const bool indexesInMemory = listing && IndexesFitInMemory(listing->entries());
  ConferenceIndexStore& store = state.Packet.Indexes;
  const ExtractionRecord extraction = ExtractArchiveEntries(
      packetFile, masks, state.Settings.WorkDir, ReaderWorkFileExclusions(replyPacket),
      indexesInMemory ? std::vector<std::string>{"*.ndx"} : std::vector<std::string>{},
      [&store](TXceedZip&, const TXcdEntryData& entry) {
        store.take(entry.FileName, std::string(entry.Bytes));
      });
  packetHadUnsafeNames = LastExtractionSkippedUnsafeNames();
  if (!replyPacket && !packetHadUnsafeNames) ExtractAttachedFiles(packetFile, listing);
  return AnyKindExtractedWhole(extraction, extensions);
}

bool ExtractWithPkunzip(const std::string& packetFile) {
  const PacketState& state = packetState();
  const std::string copy = (fs::path(state.Settings.WorkDir) / FileNameOf(packetFile)).string();
  ShellOptions options;
  options.confirm = false;
  if (ShellFileCopy(packetFile, copy, options) != ShellResult::Done) return false;
  const std::string program = (fs::path(state.Settings.ZipDir) / "pkunzip").string();
  // Started, it counts as done: what it unpacked is judged by the open.
  return RunArchiver(program, {fs::absolute(copy).string()}, state.Settings.WorkDir).has_value();
}

void ExtractAttachedFiles(const std::string& packetFile, const ArchiveListing* listing) {
  PacketState& state = packetState();
  callHook(engineHooks().statusText, std::string());
  state.Packet.AttachedFileCount = 0;
  if (!WorkFileExists("toreader.ext")) return;
  state.Packet.QwkeMode = true;
  state.Packet.Downloads = DownloadList{};
  LoadAttachedFiles();
  if (state.Settings.AutoExtractAttached) {
    ArchiveListing ownListing;
    if (!listing) {
      ownListing.load(packetFile);
      listing = &ownListing;
    }
    // The open goes on: the files can still be taken out by hand.
    if (!AutoExtractAttachedFiles(packetFile, *listing))
      showError(
          "Error occurred trying to auto extract attached files. OvrikZipper's thread may have "
          "been busy. Please use Attached file manager.");
  }
  Repaint();
}

bool OpenPacket(const std::string& packetFile) {
  if (HasExtension(packetFile, ".REP")) return OpenReplyPacket(packetFile);
  PacketState& state = packetState();
  Repaint();
  ResetPacketState();
  BusyCursor busy;
  state.Packet.ZipFileName = packetFile;
  ShowProgressWindow("Opening packet");
  if (!ExtractPacketFiles(packetFile)) return false;
  Repaint();
  if (!WorkFileExists(kControlFileName)) {
    state.Packet.BbsId = IdFromFileName(packetFile);
    if (!SafeBoardId(state.Packet.BbsId) || !RestoreBoardFiles())
      return FailOpen("No ID contained in " + FileNameOf(packetFile));
  }
  if (!WorkFileExists(kControlFileName)) {
    state.Packet.QwkeMode = false;
    return FailOpen("Packet corrupted! Could not read control.dat");
  }
  if (!MessagesFilePresent()) return FailOpen(CorruptedMessage(packetFile));
  PrepareConferenceIndexes(state.Settings.WorkDir,
                           {state.Settings.UserName, state.Settings.UserAlias},
                           ControlDatUserName(state.Settings.WorkDir));
  if (!ReadBoardFiles(packetFile)) return false;
  CacheMessageLists();
  state.Packet.PacketFileName = packetFile;
  SaveBoardFilesLater();
  state.Position.CurrentConference = 1;
  state.Position.CurrentMessage = 1;
  OpenReplyFileAfter(HandleOldReplies());
  if (!state.Settings.AutoExtractAttached) callHook(engineHooks().selectDownloads);
  return true;
}

bool OpenReplyPacket(const std::string& replyFile) {
  PacketState& state = packetState();
  Repaint();
  ResetPacketState();
  BusyCursor busy;
  state.Packet.ZipFileName = replyFile;
  state.Packet.BbsId = IdFromFileName(replyFile);
  ShowProgressWindow("Opening packet");
  if (!SafeBoardId(state.Packet.BbsId))
    return FailOpen("No ID contained in " + FileNameOf(replyFile));
  // Noted before its replies reach the work folder: after a crash from here
  // on, the rescue finds them in this packet and does not save them twice.
  NoteReplyPacket(ReplyPacketTargetFor(replyFile));
  // A reply packet of door commands only has no reply file: the open
  // starts a new one.
  if (!ExtractPacketFiles(replyFile)) return false;
  Repaint();
  if (!RestoreBoardFiles()) return FailOpen("Could not open packet " + replyFile);
  if (!WorkFileExists(kControlFileName)) {
    state.Packet.QwkeMode = false;
    return FailOpen("Packet corrupted! Could not read control.dat");
  }
  state.Packet.QwkeMode = WorkFileExists("toreader.ext");
  const std::string bbsId = state.Packet.BbsId;
  if (!ReadBoardFiles(replyFile)) return false;
  // The reply file carries the name the packet was given, in the board's
  // own spelling when the two differ only in case.
  if (UpperCase(state.Packet.BbsId) != UpperCase(bbsId)) state.Packet.BbsId = bbsId;
  CacheMessageLists();
  state.Packet.PacketFileName = replyFile;
  state.Position.CurrentConference = 1;
  state.Position.CurrentMessage = 1;
  // Read again entry by entry: the extraction above lands every entry of
  // one name on one file. The close writes over the packet opened.
  OpenReplyFileAfter(TakeUpReplyPacket(replyFile, KeepAside::ByCopying));
  return true;
}

bool StartNewReplyPacket(const std::string& bbsId) {
  PacketState& state = packetState();
  ResetPacketState();
  const std::string id = bbsId.substr(0, 8);
  BusyCursor busy;
  state.Packet.BbsId = id;
  state.Packet.PacketFileName = UpperCase(id) + ".REP";
  state.Packet.ZipFileName = state.Packet.PacketFileName;
  ShowProgressWindow("Opening packet");
  if (!SafeBoardId(id) || !RestoreBoardFiles())
    return FailOpen("Could not create new reply packet " + UpperCase(id) + ".REP");
  if (!WorkFileExists(kControlFileName))
    return FailOpen("Packet corrupted! Could not read control.dat");
  state.Packet.QwkeMode = WorkFileExists("toreader.ext");
  if (!ReadBoardFiles(state.Packet.ZipFileName)) return false;
  state.Packet.BbsId = id;
  CacheMessageLists();
  state.Packet.PacketFileName = state.Packet.ZipFileName;
  state.Position.CurrentConference = 1;
  state.Position.CurrentMessage = 1;
  OpenReplyFileAfter(HandleOldReplies());
  return true;
}

}  // namespace ov
