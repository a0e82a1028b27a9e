#pragma once
// Info-ZIP's unzip as an independent reader of the archives the builder
// writes.
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

namespace ov::test {

struct UnzipResult {
  int exitCode = -1;
  std::string output;
};

inline UnzipResult runUnzip(const QStringList& arguments) {
  QProcess unzip;
  unzip.setProcessChannelMode(QProcess::MergedChannels);
  unzip.start("unzip", arguments);
  unzip.waitForFinished(60000);
  return {unzip.exitCode(), unzip.readAll().toStdString()};
}

// The entry names that "unzip -l" lists, in archive order.
inline std::vector<std::string> unzipListNames(const std::filesystem::path& zip) {
  const UnzipResult result = runUnzip({"-l", QString::fromStdString(zip.string())});
  std::vector<std::string> names;
  std::size_t nameColumn = std::string::npos;
  bool inTable = false;
  std::size_t start = 0;
  while (start < result.output.size()) {
    std::size_t end = result.output.find('\n', start);
    if (end == std::string::npos) end = result.output.size();
    const std::string line = result.output.substr(start, end - start);
    start = end + 1;
    if (line.rfind("---------", 0) == 0) {
      if (inTable) break;
      inTable = true;
      nameColumn = line.rfind(' ') + 1;
    } else if (inTable && line.size() > nameColumn) {
      names.push_back(line.substr(nameColumn));
    }
  }
  return names;
}

// The bytes of one entry as "unzip -p" extracts them.
inline std::string unzipEntry(const std::filesystem::path& zip, const std::string& entry) {
  QProcess unzip;
  unzip.start("unzip", {"-p", QString::fromStdString(zip.string()), QString::fromStdString(entry)});
  unzip.waitForFinished(60000);
  const QByteArray bytes = unzip.readAllStandardOutput();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace ov::test
