#include "packet/PacketArchive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>

#include <filesystem>
#include <system_error>

#include "packet/EngineHooks.h"
#include "packet/FileNames.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/MessageService.h"
#include "platform/Progress.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

bool unsafeSkipped = false;

void ShowProgressText(const std::string& text) {
  if (packetState().Operation.ProgressWindowShown) {
    progressView().setFilePercent(0);
    progressView().setPrompt(text);
  } else {
    callHook(engineHooks().statusText, text);
  }
  letPendingEventsRun();
}

std::string BaseName(const std::string& name) {
  const auto cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

TXceedZip& Configured() {
  static TXceedZip zip;
  static bool bound = false;
  if (!bound) {
    bound = true;
    zip.OnExtracting = UnQWKExtracting;
    zip.OnAdding = UnQWKAdding;
    zip.OnStatus = UnQWKStatus;
    zip.OnListing = [](TXceedZip&, const TXcdFileStats&) {
      ++packetState().Operation.ArchiveEntryCount;
    };
    zip.OnSkippingFile = [](TXceedZip&, const TXcdSkipping& skipping) {
      if (skipping.Reason == XCD_SKIP_UNSAFE_NAME || skipping.Reason == XCD_SKIP_LINK)
        unsafeSkipped = true;
    };
    // Packet files go flat into their folder, replacing what is there: the
    // work folder is emptied before every open.
    zip.UsePaths = false;
    zip.Overwrite = xowAlways;
  }
  return zip;
}

// An entry's time: days since 30 December 1899, local time.
QDateTime EntryDateTime(double days) {
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  return base.addMSecs(static_cast<qint64>(days * 86400000.0 + 0.5));
}

std::string Cut(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

}  // namespace

TXceedZip& packetZip() { return Configured(); }

void SetPacketZipLibraries(const std::string& zipLibrary, const std::string& unzipLibrary) {
  Configured().SetLibraryFiles(zipLibrary, unzipLibrary);
}

int ListArchiveEntries(const std::string& archive, const std::vector<std::string>& masks) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess = masks;
  return zip.List();
}

int ExtractArchiveFiles(const std::string& archive, const std::string& mask,
                        const std::string& destFolder) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.ExtractDirectory = destFolder;
  zip.FilesToProcess = {mask};
  // Packet files enter the work folder under lower-case names; attached
  // files keep the names the board gave them.
  zip.LowerCaseNames = destFolder == packetState().Settings.WorkDir;
  unsafeSkipped = false;
  return zip.Unzip(xcdKindAdd);
}

int DeleteArchiveFiles(const std::string& archive, const std::string& mask) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess = {mask};
  return zip.Delete();
}

int AddArchiveFiles(const std::string& archive, const std::vector<std::string>& files) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess = files;
  return zip.Zip(xcdKindAdd);
}

bool ListArchive(const std::string& archive, std::vector<ArchiveEntry>& entries) {
  entries.clear();
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess.clear();
  const int32_t count = zip.GetEntryCount();
  if (count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    TXcdFileStats stats;
    zip.GetEntryInfo(i, stats);
    entries.push_back({LowerCase(BaseName(stats.FileName)), stats.Size});
  }
  return true;
}

bool GetArchiveEntryInfo(const std::string& archive, const std::string& name,
                         std::string& sizeText, std::size_t maxSize, std::string& dateText,
                         std::size_t maxDate) {
  TXceedZip& zip = packetZip();
  zip.ZipFileName = archive;
  zip.FilesToProcess.clear();
  const int32_t count = zip.GetEntryCount();
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    TXcdFileStats stats;
    zip.GetEntryInfo(i, stats);
    if (UpperCase(stats.FileName) != UpperCase(name)) continue;
    found = true;
    sizeText = Cut(SizeText(stats.Size), maxSize);
    dateText = Cut(DateTimeText(EntryDateTime(stats.DateTime)), maxDate);
  }
  return found;
}

bool LastExtractionSkippedUnsafeNames() { return unsafeSkipped; }

std::optional<int> RunArchiver(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingDir) {
  QProcess process;
  process.setWorkingDirectory(QString::fromStdString(workingDir));
  process.setProgram(QString::fromStdString(program));
  QStringList arguments;
  for (const auto& arg : args) arguments << QString::fromStdString(arg);
  process.setArguments(arguments);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start();
  if (!process.waitForStarted()) {
    showError("Could not execute " + program);
    return std::nullopt;
  }
  while (!process.waitForFinished(50)) {
    letPendingEventsRunNow();
    if (QCoreApplication::closingDown()) return -1;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void UnQWKExtracting(TXceedZip&, const TXcdFileStats& stats) {
  ShowProgressText("Extracting - " + BaseName(stats.FileName));
}

void UnQWKAdding(TXceedZip&, const TXcdFileStats& stats) {
  ShowProgressText("Adding - " + BaseName(stats.FileName));
}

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
