#pragma once
// The packet engine's archive component: extraction, deletion, look-up and
// packing of the open packet's archives, with the component's progress shown
// in the progress window (or the main status line when it is hidden).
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
int ExtractArchiveFiles(const std::string& archive, const std::string& mask,
                        const std::string& destFolder);
int DeleteArchiveFiles(const std::string& archive, const std::string& mask);
// Packs the files (each stored under its own name) into the archive.
int AddArchiveFiles(const std::string& archive, const std::vector<std::string>& files);
bool GetArchiveEntryInfo(const std::string& archive, const std::string& name,
                         std::string& sizeText, std::size_t maxSize, std::string& dateText,
                         std::size_t maxDate);
// The names (lower case) and sizes of every entry; false when the archive
// cannot be listed.
struct ArchiveEntry {
  std::string name;
  int64_t size = 0;
};
bool ListArchive(const std::string& archive, std::vector<ArchiveEntry>& entries);

// Starts an external archiver in the folder and waits for it to end, letting
// events run meanwhile: the runs add to one archive or fill one folder, so
// each ends before the next starts. Nothing when it could not be started
// ("Could not execute <program>" shown); otherwise its exit code (-1 when
// it did not end normally).
std::optional<int> RunArchiver(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingDir);

// True when the last extraction skipped an entry whose name was unsafe or a
// link: a packet that tries to write outside its folder.
bool LastExtractionSkippedUnsafeNames();

// Progress handlers: "Extracting - " / "Adding - " and the gauges.
void UnQWKExtracting(TXceedZip& zip, const TXcdFileStats& stats);
void UnQWKAdding(TXceedZip& zip, const TXcdFileStats& stats);
void UnQWKStatus(TXceedZip& zip, const TXcdFileStats& stats);

}  // namespace ov
