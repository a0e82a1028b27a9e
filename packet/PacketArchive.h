#pragma once
// The packet engine's archive component: extraction, deletion, look-up and
// packing of the open packet's archives, with the component's progress shown
// in the progress window (or the main status line when it is hidden).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/XcdZip32.h"

namespace ov {

// The one archive component of the engine, its handlers bound.
TXceedZip& packetZip();

// Lets tests and the start-up code name the zip libraries to load.
void SetPacketZipLibraries(const std::string& zipLibrary, const std::string& unzipLibrary);

// Counts the entries that match the masks into ArchiveEntryCount, so that
// the overall gauge has its total.
int ListArchiveEntries(const std::string& archive, const std::vector<std::string>& masks);
// Extracts the entries that match the mask and none of the excluded masks.
int ExtractArchiveFiles(const std::string& archive, const std::string& mask,
                        const std::string& destFolder,
                        const std::vector<std::string>& excluded = {});
// What one extraction did: its result, and the entries (as stored, lower
// case) it took whole, written or handed over, and those it skipped.
struct ExtractionRecord {
  int result = XCD_OK;
  std::vector<std::string> whole;
  std::vector<std::string> skipped;
};
// Extracts the entries that match one of the masks and none of the excluded
// masks in one reading of the archive, replacing the folder's files; an
// entry that also matches one of the memory masks is handed to take
// instead of being written.
ExtractionRecord ExtractArchiveEntries(const std::string& archive,
                                       const std::vector<std::string>& masks,
                                       const std::string& destFolder,
                                       const std::vector<std::string>& excluded,
                                       const std::vector<std::string>& memoryMasks,
                                       const TXcdEntryDataEvent& take);
// Extracts the entries of those names in one reading of the archive; a file
// already in the folder is never replaced.
int ExtractNewArchiveFiles(const std::string& archive, const std::vector<std::string>& names,
                           const std::string& destFolder);
int DeleteArchiveFiles(const std::string& archive, const std::string& mask);
// Deletes the entries of those names in one rewriting of the archive.
int DeleteArchiveFiles(const std::string& archive, const std::vector<std::string>& names);
// Packs the files (each stored under its own name) into the archive.
int AddArchiveFiles(const std::string& archive, const std::vector<std::string>& files);
// Every entry of the archive, in its order; false when the archive cannot
// be listed.
struct ArchiveEntry {
  std::string name;          // without folders, lower case
  int64_t size = 0;
  std::string storedName{};  // as stored, folders included, lower case
  double dateTime = 0;       // days since 30 December 1899, local time
};
bool ListArchive(const std::string& archive, std::vector<ArchiveEntry>& entries);
// Looks the entry up by name (case ignored; the last of several wins) in one
// listing of the archive and gives its "Size <n> bytes" and "Date <date>
// Time <time>" texts, each cut to its maximum length; false when there is
// none.
bool GetArchiveEntryInfo(const std::string& archive, const std::string& name,
                         std::string& sizeText, std::size_t maxSize, std::string& dateText,
                         std::size_t maxDate);

// The files the reader itself writes into the work folder: the replies and
// search indexes, the list caches, the posting scratch files and, beside a
// mail packet, the reply file and todoor.ext. A packet never brings them:
// the board's would become the user's replies or door commands.
bool IsReaderWorkFile(const std::string& name, bool replyPacket);
// Masks that keep them out of an extraction (entry names with folders too).
std::vector<std::string> ReaderWorkFileExclusions(bool replyPacket);
// Removes them, and anything that is not a plain file, from a folder an
// external unpacker filled.
void RemoveReaderWorkFiles(const std::string& folder, bool replyPacket);

// What the open of a packet may extract: the files with these extensions
// (a reply packet brings .msg in place of .dat).
bool IsPacketFileToExtract(const std::string& name, bool replyPacket);

// Files of that many bytes written into the folder, with room to spare kept
// free beside them: what they need and what is free, when they do not fit.
// Nothing when they fit or the free space cannot be told.
struct SpaceShortage {
  uint64_t needed = 0;
  uint64_t available = 0;
};
std::optional<SpaceShortage> SpaceShortageFor(const std::string& folder, uint64_t bytes);
// What tells the bytes free to files in a folder's file system (nothing
// when that cannot be told): tests put a probe of their own in place of the
// file system's answer, and nullptr gives it back.
using FreeSpaceProbe = std::function<std::optional<uint64_t>(const std::string& folder)>;
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// Why the packet's files cannot be extracted, judged from the sizes its
// listed entries declare before anything is written; empty when they can.
// An entry of 2 GiB or more, a messages.dat too large for the indexes, a
// board text file above its bound, and files that would not fit in the work
// folder's free space with room to spare (and with the list caches the
// packet can need) are refused (wholePacket: every entry and a copy of the
// packet, as the external unpacker needs). filesToExtract, when given,
// receives how many entries the open extracts.
std::string ExtractionBoundsProblem(const std::vector<ArchiveEntry>& entries,
                                    const std::string& packetFile, const std::string& workDir,
                                    bool replyPacket, bool wholePacket,
                                    int* filesToExtract = nullptr);
// The same limits on the packet's files already in the work folder.
std::string WorkFolderBoundsProblem(const std::string& packetFile, const std::string& workDir,
                                    bool replyPacket);

// Starts an external archiver in the folder and waits for it to end, letting
// events run meanwhile: the runs add to one archive or fill one folder, so
// each ends before the next starts. Nothing when it could not be started
// ("Could not execute <program>" shown); otherwise its exit code (-1 when
// it did not end normally).
std::optional<int> RunArchiver(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingDir);

// An entry an extraction left out, and why (XCD_SKIP_*).
struct SkippedEntry {
  std::string name;
  uint8_t reason = 0;
};
struct SeparateExtraction {
  int result = 0;                     // the archive result code
  std::vector<std::string> files;     // the files written, in archive order
  std::vector<SkippedEntry> skipped;  // the entries that could not be extracted
};
// Extracts every entry that lands on the file name in a folder (the name in
// any case, also inside folders) into the folder, each into a file of its
// own: the first as the name in lower case, the next ones as that name
// followed by ".2", ".3", ... in archive order. Two entries of a packet
// never land on one file.
SeparateExtraction ExtractEntriesApart(const std::string& archive, const std::string& name,
                                       const std::string& destFolder);

// True when the last extraction skipped an entry whose name was unsafe or a
// link: a packet that tries to write outside its folder.
bool LastExtractionSkippedUnsafeNames();

// Progress handlers: "Extracting - " / "Adding - " and the gauges.
void UnQWKExtracting(TXceedZip& zip, const TXcdFileStats& stats);
void UnQWKAdding(TXceedZip& zip, const TXcdFileStats& stats);
void UnQWKStatus(TXceedZip& zip, const TXcdFileStats& stats);

}  // namespace ov
