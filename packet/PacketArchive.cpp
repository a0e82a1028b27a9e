/*
 * One archive object, built and bound to its event handlers on first use, serves every packet
 * operation here: listing, extracting (all, only new files, entries of one name apart, or to
 * memory), deleting and adding entries. Each operation sets the object's file name, masks and
 * options itself, since the values of the previous call stay on the shared object; those that swap
 * in handlers of their own put the earlier ones back afterwards. Before a packet is opened, the
 * entry listing is checked for oversized files and weighed against free disk space. Progress goes
 * to the progress window when it is shown, else to the status hook, with pending events let run so
 * the display keeps up.
 */
#include "packet/PacketArchive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "packet/ArchiveListing.h"
#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/ListCaches.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"
#include "platform/safefiles/FaultPoints.h"
#include "platform/safefiles/SafeReplace.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Raised by the skipping handler for an unsafe name or a link, cleared at the start of each
// extraction and read by LastExtractionSkippedUnsafeNames, so it tells of the latest extraction
// only.
bool unsafeSkipped = false;
// Set by SetFreeSpaceProbe; when it holds a function, FreeSpace asks it instead of the file
// system.
FreeSpaceProbe freeSpaceProbe;  // the file system's own answer when empty

// Files of the work folder that only the reader writes.
constexpr const char* kReaderWorkFiles[] = {"replies.ndx", "search.ndx"};
// Matched as name suffixes, so any file ending in one of these counts, whatever comes before it.
constexpr const char* kReaderWorkExtensions[] = {".lst", ".ctx"};

// Room always kept free beside what is written, so that no extraction
// fills a disk to its last byte.
constexpr uint64_t kSpareBytes = uint64_t{16} << 20;
// The archive library names an entry of 2 GiB or more by this size.
constexpr uint64_t kLargestListedSize = 0x7FFFFFFF;

// Why one file of a packet cannot be used (empty when it can).
std::string FileSizeProblem(const std::string& packetFile, const std::string& name, uint64_t size) {
  // The checks run in order and the first that applies is the answer: a too-large entry is refused
  // before the messages.dat or board-file tests.
  const std::string refused = "Packet " + packetFile + " was not opened: ";
  // The test is ">=", so an entry listed at exactly this size is refused too, as the library gives
  // that size for anything of 2 GiB or more.
  if (size >= kLargestListedSize) return refused + "its file " + name + " is 2 GB or larger.";
  if (name == kMessagesFileName && !NextBlockIndexable(size))
    return refused + "its messages.dat is too large for the message indexes.";
  if (IsBoardFile(name) && size > kMaxBoardFileSize)
    return refused + "its file " + name + " is " + std::to_string(size) +
           " bytes, more than a board ever sends.";
  return {};
}

// Setting the file percent to 0 keeps a new prompt from showing the bar of the file before it.
void ShowProgressText(const std::string& text) {
  if (packetState().Operation.ProgressWindowShown) {
    progressView().setFilePercent(0);
    progressView().setPrompt(text);
  } else {
    callHook(engineHooks().statusText, text);
  }
  letPendingEventsRun();
}

// A function-local static: one object for the whole program, whose handlers are bound on the first
// call only; later changes by callers persist on it.
TXceedZip& Configured() {
  static TXceedZip zip;
  static bool bound = false;
  if (!bound) {
    bound = true;
    zip.OnExtracting = UnQWKExtracting;
    zip.OnAdding = UnQWKAdding;
    zip.OnStatus = UnQWKStatus;
    // Counts entries as a listing reports them; UnQWKStatus divides by this count for the overall
    // percentage.
    zip.OnListing = [](TXceedZip&, const TXcdFileStats&) {
      ++packetState().Operation.ArchiveEntryCount;
    };
    // Other skip reasons leave the flag alone, so it answers only whether names or links were
    // refused.
    zip.OnSkippingFile = [](TXceedZip&, const TXcdSkipping& skipping) {
      if (skipping.Reason == XCD_SKIP_UNSAFE_NAME || skipping.Reason == XCD_SKIP_LINK)
        unsafeSkipped = true;
    };
    // Packet files go flat into their folder; each extraction says whether
    // it replaces what is there.
    zip.UsePaths = false;
  }
  return zip;
}

// Every property the extraction depends on is set here, since masks or folders from an earlier
// call would otherwise still apply.
int RunExtraction(const std::string& archive, std::vector<std::string> masks,
                  const std::string& destFolder, TXcdOverwrite overwrite) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.ExtractDirectory = destFolder;
  zip.FilesToProcess = std::move(masks);
  zip.Overwrite = overwrite;
  // Packet files enter the work folder under lower-case names; attached
  // files keep the names the board gave them.
  zip.LowerCaseNames = destFolder == packetState().Settings.WorkDir;
  // Cleared just before the run so a skip from an earlier extraction is not reported for this one.
  unsafeSkipped = false;
  return zip.Unzip(xcdKindAdd);
}

// An entry's time: days since 30 December 1899, local time.
QDateTime EntryDateTime(double days) {
  // Example: days = 1.5 gives 31 December 1899, 12:00; the added 0.5 rounds the product to the
  // nearest millisecond for non-negative days.
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  return base.addMSecs(static_cast<qint64>(days * 86400000.0 + 0.5));
}

std::optional<uint64_t> FreeSpace(const std::string& folder) {
  if (freeSpaceProbe) return freeSpaceProbe(folder);
  std::error_code error;
  const fs::space_info space = fs::space(folder, error);
  // An unknown free space yields nothing, which SpaceShortageFor treats as no shortage.
  if (error) return std::nullopt;
  return space.available;
}

// Keeps the first max bytes; a shorter text is returned unchanged.
std::string Cut(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

}  // namespace

TXceedZip& packetZip() { return Configured(); }

void SetPacketZipLibraries(const std::string& zipLibrary, const std::string& unzipLibrary) {
  Configured().SetLibraryFiles(zipLibrary, unzipLibrary);
}

// Entries matched by the masks are reported through OnListing, which adds each to
// ArchiveEntryCount; the library's result code is returned as is.
int ListArchiveEntries(const std::string& archive, const std::vector<std::string>& masks) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess = masks;
  return zip.List();
}

int ExtractArchiveFiles(const std::string& archive, const std::string& mask,
                        const std::string& destFolder, const std::vector<std::string>& excluded) {
  // Each excluded name follows the include mask as a mask of its own, prefixed with "<".
  std::vector<std::string> masks = {mask};
  for (const auto& exclusion : excluded) masks.push_back("<" + exclusion);
  // The work folder is emptied before every open: its files are replaced.
  return RunExtraction(archive, std::move(masks), destFolder, xowAlways);
}

// The lambdas below capture record, status and skipping by reference; Restore puts the saved
// handlers back and clears the memory settings when the function leaves, even by an exception, and
// it is declared after the saved copies, so it is destroyed first while they still exist.
ExtractionRecord ExtractArchiveEntries(const std::string& archive,
                                       const std::vector<std::string>& masks,
                                       const std::string& destFolder,
                                       const std::vector<std::string>& excluded,
                                       const std::vector<std::string>& memoryMasks,
                                       const TXcdEntryDataEvent& take) {
  TXceedZip& zip = packetZip();
  ExtractionRecord record;
  std::vector<std::string> lines = masks;
  for (const auto& exclusion : excluded) lines.push_back("<" + exclusion);
  const TXcdFileStatsEvent status = zip.OnStatus;
  const TXcdSkippingEvent skipping = zip.OnSkippingFile;
  zip.OnStatus = [&](TXceedZip& self, const TXcdFileStats& stats) {
    if (status) status(self, stats);
    // A file is recorded as whole once its status reaches 100 percent; one that stops short is
    // left out.
    if (stats.Percent == 100) record.whole.push_back(stats.FileName);
  };
  zip.OnSkippingFile = [&](TXceedZip& self, const TXcdSkipping& skipped) {
    if (skipping) skipping(self, skipped);
    // Every skipped entry is recorded here, whatever its reason.
    record.skipped.push_back(skipped.FileName);
  };
  zip.ExtractToMemory = memoryMasks;
  zip.OnEntryData = take;
  struct Restore {
    TXceedZip& zip;
    const TXcdFileStatsEvent& status;
    const TXcdSkippingEvent& skipping;
    ~Restore() {
      zip.OnStatus = status;
      zip.OnSkippingFile = skipping;
      zip.ExtractToMemory.clear();
      zip.OnEntryData = nullptr;
    }
  } restore{zip, status, skipping};
  record.result = RunExtraction(archive, std::move(lines), destFolder, xowAlways);
  return record;
}

int ExtractNewArchiveFiles(const std::string& archive, const std::vector<std::string>& names,
                           const std::string& destFolder) {
  // xowNever keeps any file already in the folder, so only names not yet there are written.
  return RunExtraction(archive, names, destFolder, xowNever);
}

SeparateExtraction ExtractEntriesApart(const std::string& archive, const std::string& name,
                                       const std::string& destFolder) {
  TXceedZip& zip = packetZip();
  SeparateExtraction extraction;
  const std::string lower = LowerCase(name);
  int entries = 1;
  const TXcdSkippingEvent skipping = zip.OnSkippingFile;
  const TXcdReplaceEvent replacing = zip.OnReplace;
  const TXcdOverwrite overwrite = zip.Overwrite;
  zip.OnSkippingFile = [&](TXceedZip& self, const TXcdSkipping& skipped) {
    if (skipping) skipping(self, skipped);
    extraction.skipped.push_back({skipped.FileName, skipped.Reason});
  };
  // A later entry that would land on an earlier one's file is given a name
  // of its own instead of replacing it.
  zip.OnReplace = [&](TXceedZip&, TXcdReplace& replace) {
    replace.Replace = true;
    replace.NewName = lower + "." + std::to_string(++entries);
  };
  // xowAsk makes the library call OnReplace for each collision instead of deciding itself.
  zip.Overwrite = xowAsk;
  zip.ZipFileName = archive;
  zip.ExtractDirectory = destFolder;
  zip.FilesToProcess = {name, "*/" + name, "*\\" + name};
  zip.LowerCaseNames = true;
  unsafeSkipped = false;
  extraction.result = zip.Unzip(xcdKindAdd);
  // The saved overwrite mode and handlers go back before the files are gathered.
  zip.Overwrite = overwrite;
  zip.OnReplace = replacing;
  zip.OnSkippingFile = skipping;
  std::error_code error;
  // Only names that exist as regular files are returned, so an entry that was skipped leaves no
  // path.
  for (int entry = 1; entry <= entries; ++entry) {
    const fs::path file =
        fs::path(destFolder) / (entry == 1 ? lower : lower + "." + std::to_string(entry));
    if (fs::is_regular_file(file, error)) extraction.files.push_back(file.string());
  }
  return extraction;
}

int DeleteArchiveFiles(const std::string& archive, const std::string& mask) {
  return DeleteArchiveFiles(archive, std::vector<std::string>{mask});
}

int DeleteArchiveFiles(const std::string& archive, const std::vector<std::string>& names) {
  // The packet is rewritten beside itself and put in place whole: a failure
  // or a crash on the way leaves it as it was.
  SafeReplacement replacement(archive);
  std::error_code error;
  fs::copy_file(archive, replacement.pendingPath(), error);
  // A failed copy leaves the original archive unchanged and is reported as a file access failure.
  if (error) return XCD_FILE_ACCESS;
  TXceedZip& zip = packetZip();
  zip.ZipFileName = replacement.pendingPath();
  zip.FilesToProcess = names;
  const int result = zip.Delete();
  // The shared object points back at the packet itself, so later calls do not work on the pending
  // copy.
  zip.ZipFileName = archive;
  if (result != XCD_OK) return result;
  // Only a successful commit gives XCD_OK; a failed commit reports a file access failure.
  return replacement.commit().ok ? XCD_OK : XCD_FILE_ACCESS;
}

int AddArchiveFiles(const std::string& archive, const std::vector<std::string>& files) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess = files;
  return zip.Zip(xcdKindAdd);
}

// The counting handler is set aside during this listing, so these entries do not raise
// ArchiveEntryCount, and is put back afterwards.
bool ListArchive(const std::string& archive, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess.clear();
  // One pass over the archive's directory: a packet may hold thousands of
  // entries.
  const TXcdFileStatsEvent counting = zip.OnListing;
  zip.OnListing = [&entries](TXceedZip&, const TXcdFileStats& stats) {
    const std::string stored = LowerCase(stats.FileName);
    // Each entry carries its lower-cased base name, size, lower-cased stored path and the
    // library's date value.
    entries.push_back({LowerCase(EntryBaseName(stored)), stats.Size, stored, stats.DateTime});
  };
  const int result = zip.List();
  zip.OnListing = counting;
  // XCD_NO_MATCH also counts as success: an archive with no entries gives an empty list.
  return result == XCD_OK || result == XCD_NO_MATCH;
}

bool GetArchiveEntryInfo(const std::string& archive, const std::string& name,
                         std::string& sizeText, std::size_t maxSize, std::string& dateText,
                         std::size_t maxDate) {
  ArchiveListing listing;
  listing.load(archive);
  const ArchiveEntry* entry = listing.find(name);
  // An unknown name leaves both texts untouched and answers false.
  if (!entry) return false;
  sizeText = Cut(SizeText(entry->size), maxSize);
  dateText = Cut(DateTimeText(EntryDateTime(entry->dateTime)), maxDate);
  return true;
}

bool LastExtractionSkippedUnsafeNames() { return unsafeSkipped; }

// Case is ignored. Example: "REPLIES.NDX" is a work file; "foo.msg" is one for a downloaded packet
// but not for a reply packet.
bool IsReaderWorkFile(const std::string& name, bool replyPacket) {
  const std::string lower = LowerCase(name);
  for (const char* own : kReaderWorkFiles)
    if (lower == own) return true;
  for (const char* extension : kReaderWorkExtensions)
    if (lower.ends_with(extension)) return true;
  return !replyPacket && (lower == kToDoorFileName || lower.ends_with(".msg"));
}

std::vector<std::string> ReaderWorkFileExclusions(bool replyPacket) {
  std::vector<std::string> names(std::begin(kReaderWorkFiles), std::end(kReaderWorkFiles));
  for (const char* extension : kReaderWorkExtensions) names.push_back(std::string("*") + extension);
  if (!replyPacket) names.insert(names.end(), {kToDoorFileName, "*.msg"});
  std::vector<std::string> masks;
  // The extraction drops folders: "sub/replies.ndx" lands as replies.ndx.
  for (const auto& name : names) masks.insert(masks.end(), {name, "*/" + name, "*\\" + name});
  return masks;
}

// Besides the reader's own files, anything that is not a plain regular file, such as a folder or a
// link, is removed too.
void RemoveReaderWorkFiles(const std::string& folder, bool replyPacket) {
  std::error_code error;
  std::vector<fs::path> unwanted;
  // Paths are gathered first and removed afterwards, so the removals do not disturb the directory
  // iteration; an iteration error ends the scan early.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || it->is_symlink(entryError) ||
        IsReaderWorkFile(it->path().filename().string(), replyPacket))
      unwanted.push_back(it->path());
  }
  // Removal errors are ignored and the remaining paths are still tried.
  for (const auto& path : unwanted) fs::remove_all(path, error);
}

// Example: "sub/Foo.NDX" is a packet file; "replies.ndx" ends in ".ndx" but is the reader's own,
// so it is not.
bool IsPacketFileToExtract(const std::string& name, bool replyPacket) {
  const std::string lower = LowerCase(EntryBaseName(name));
  for (const char* extension : {".ndx", ".id", ".ext", replyPacket ? ".msg" : ".dat"})
    if (lower.ends_with(extension)) return !IsReaderWorkFile(lower, replyPacket);
  return false;
}

void SetFreeSpaceProbe(FreeSpaceProbe probe) { freeSpaceProbe = std::move(probe); }

// Example: 10 MiB to write with 20 MiB free needs 26 MiB including the 16 MiB spare, so the answer
// is a shortage of needed 26 MiB against 20 MiB available.
std::optional<SpaceShortage> SpaceShortageFor(const std::string& folder, uint64_t bytes) {
  const std::optional<uint64_t> available = FreeSpace(folder);
  const uint64_t needed = bytes + kSpareBytes;
  if (!available || needed <= *available) return std::nullopt;
  return SpaceShortage{needed, *available};
}

std::string ExtractionBoundsProblem(const std::vector<ArchiveEntry>& entries,
                                    const std::string& packetFile, const std::string& workDir,
                                    bool replyPacket, bool wholePacket, int* filesToExtract) {
  // The count covers packet files only, and it is set before any size check can return a problem.
  if (filesToExtract)
    *filesToExtract = static_cast<int>(std::count_if(
        entries.begin(), entries.end(),
        [&](const ArchiveEntry& entry) { return IsPacketFileToExtract(entry.name, replyPacket); }));
  std::error_code error;
  // The external unpacker works on a copy of the packet and unpacks it all.
  const uint64_t packetSize = fs::file_size(packetFile, error);
  // A packet whose size cannot be read adds nothing.
  uint64_t total = wholePacket && !error ? packetSize : 0;
  for (const auto& entry : entries) {
    // A negative listed size counts as 0.
    const auto size = static_cast<uint64_t>(std::max<int64_t>(entry.size, 0));
    if (!IsPacketFileToExtract(entry.name, replyPacket)) {
      if (wholePacket) total += size;
      continue;
    }
    if (const std::string problem = FileSizeProblem(packetFile, entry.name, size); !problem.empty())
      return problem;
    total += size;
  }
  // The replies and the search hits grow beside the packet's files and list
  // caches.
  const auto shortage = SpaceShortageFor(workDir, total + total / 4 + ListCacheBytesBound(entries));
  if (!shortage) return {};
  return "Not enough disk space to open packet " + packetFile + ": its files need " +
         std::to_string(shortage->needed) + " bytes and " + std::to_string(shortage->available) +
         " bytes are free in " + workDir + ".";
}

// Runs the same per-file size checks on files already in the work folder; a non-regular entry
// counts as size 0, and one whose size cannot be read is passed over.
std::string WorkFolderBoundsProblem(const std::string& packetFile, const std::string& workDir,
                                    bool replyPacket) {
  std::error_code error;
  for (fs::directory_iterator it(workDir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = LowerCase(it->path().filename().string());
    if (!IsPacketFileToExtract(name, replyPacket)) continue;  // attached files may be large
    std::error_code sizeError;
    const uint64_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
    if (sizeError) continue;
    if (const std::string problem = FileSizeProblem(packetFile, name, size); !problem.empty())
      return problem;
  }
  return {};
}

std::optional<int> RunArchiver(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingDir) {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(workingDir));
  process.setProgram(QString::fromStdString(program));
  QStringList arguments;
  for (const auto& arg : args) arguments << QString::fromStdString(arg);
  process.setArguments(arguments);
  // Only the error channel is forwarded; standard output stays with the QProcess.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start();
  if (!process.waitForStarted()) {
    showError("Could not execute " + program);
    return std::nullopt;
  }
  // Polls every 50 ms so the interface keeps handling events while the archiver runs.
  while (!process.waitForFinished(50)) {
    letPendingEventsRunNow();
    // Returning destroys the QProcess, which ends the still-running archiver.
    if (QCoreApplication::closingDown()) return -1;
  }
  // A crash gives -1; a normal exit gives the program's own exit code.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void UnQWKExtracting(TXceedZip&, const TXcdFileStats& stats) {
  ShowProgressText("Extracting - " + EntryBaseName(stats.FileName));
}

void UnQWKAdding(TXceedZip&, const TXcdFileStats& stats) {
  FaultPoint("archive:adding");
  ShowProgressText("Adding - " + EntryBaseName(stats.FileName));
}

// Nothing is shown without the progress window; the total is the count of finished files over
// ArchiveEntryCount, which the listing handler raises.
void UnQWKStatus(TXceedZip&, const TXcdFileStats& stats) {
  PacketState& state = packetState();
  if (!state.Operation.ProgressWindowShown) return;
  progressView().setFilePercent(stats.Percent);
  if (stats.Percent == 100) ++state.Operation.ArchiveStatusCount;
  progressView().setTotalPercent(
      RoundedPercent(state.Operation.ArchiveStatusCount, state.Operation.ArchiveEntryCount));
  letPendingEventsRun();
}

}  // namespace ov
