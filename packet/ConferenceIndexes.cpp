#include "packet/ConferenceIndexes.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/ReaderUtils.h"
#include "packet/SequentialHeaders.h"
#include "platform/Cp437.h"
#include "platform/Progress.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kPersonalIndexName = "personal.ndx";

struct IndexName {
  int32_t conference;
  std::string name;
};

// The conference indexes of the folder, by conference, then by name.
std::vector<IndexName> ConferenceIndexFiles(const std::string& workDir) {
  std::vector<IndexName> found;
  std::error_code error;
  for (fs::directory_iterator it(workDir, error), end; !error && it != end; it.increment(error)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const std::string name = it->path().filename().string();
    if (const auto conference = ConferenceOfIndexName(name)) found.push_back({*conference, name});
  }
  std::sort(found.begin(), found.end(), [](const IndexName& a, const IndexName& b) {
    return a.conference != b.conference ? a.conference < b.conference : a.name < b.name;
  });
  return found;
}

bool AnyIndexFile(const std::string& workDir) {
  std::error_code error;
  for (fs::directory_iterator it(workDir, error), end; !error && it != end; it.increment(error)) {
    if (LowerCase(it->path().filename().string()).ends_with(".ndx")) return true;
  }
  return false;
}

// The Blocks field of a real header is a number of at least 1.
bool LooksLikeHeader(const QwkHeader& header) { return HeaderBlockCount(header) >= 1; }

// A name as the board compares it with a To field: upper case, without
// surrounding blanks.
std::string ComparedName(std::string_view name) { return UpperCase(TrimCh(name, ' ')); }

// The user's names as code page 437 bytes, compared as the board does;
// blank names are left out.
std::vector<std::string> ComparedNames(const std::vector<std::string>& userNames) {
  std::vector<std::string> names;
  for (const std::string& name : userNames) {
    std::string compared = ComparedName(ToCp437(QString::fromStdString(name)));
    if (!compared.empty()) names.push_back(std::move(compared));
  }
  return names;
}

bool AddressedTo(const QwkHeader& header, const std::vector<std::string>& names) {
  const std::string field = GetField(header, QwkField::To);
  const std::string to = ComparedName(std::string_view(field).substr(0, field.find('\0')));
  return std::find(names.begin(), names.end(), to) != names.end();
}

void AppendRecord(std::string& records, int32_t block, const QwkHeader& header) {
  const auto record = EncodeIndexRecord(block, header[kConferenceLowOffset]);
  records.append(reinterpret_cast<const char*>(record->data()), record->size());
}

// The indexes a walk over the headers of messages.dat writes.
struct IndexesToBuild {
  bool conferences = false;
  std::vector<std::string> personalNames;  // compared as the board does; none: no personal index
};

bool BuildIndexesFromMessages(const std::string& workDir, const IndexesToBuild& wanted) {
  const std::string path = FindFileNoCase(workDir, kMessagesFileName);
  BlockFile messages;
  if (path.empty() || !messages.openExisting(path)) return true;  // the open reports it
  SequentialHeaderReader headers(messages);
  const int32_t last = std::min(headers.lastBlock(), kMaxIndexedBlock);
  std::map<uint16_t, std::string> records;
  std::string personal;
  QwkHeader header{};
  for (int32_t block = 2; block <= last;) {
    if (!headers.read(block, header) || !LooksLikeHeader(header)) {
      ++block;
      continue;
    }
    if (wanted.conferences) AppendRecord(records[HeaderConference(header)], block, header);
    if (!wanted.personalNames.empty() && AddressedTo(header, wanted.personalNames))
      AppendRecord(personal, block, header);
    block += std::min(HeaderBlockCount(header), last - block + 1);
    letPendingEventsRun();
  }
  for (const auto& [conference, bytes] : records) {
    if (!RewriteIndexFile((fs::path(workDir) / ConferenceIndexName(conference)).string(), bytes))
      return false;
  }
  return personal.empty() ||
         RewriteIndexFile((fs::path(workDir) / kPersonalIndexName).string(), personal);
}

}  // namespace

void NormalizeIndexNames(const std::string& workDir) {
  const std::vector<IndexName> files = ConferenceIndexFiles(workDir);
  const fs::path folder(workDir);
  for (std::size_t first = 0; first < files.size();) {
    std::size_t end = first;
    while (end < files.size() && files[end].conference == files[first].conference) ++end;
    const std::string wanted = ConferenceIndexName(files[first].conference);
    std::size_t keep = first;
    for (std::size_t i = first; i < end; ++i)
      if (files[i].name == wanted) keep = i;
    std::error_code error;
    for (std::size_t i = first; i < end; ++i)
      if (i != keep) fs::remove(folder / files[i].name, error);
    if (files[keep].name != wanted) fs::rename(folder / files[keep].name, folder / wanted, error);
    first = end;
  }
}

bool PrepareConferenceIndexes(const std::string& workDir,
                              const std::vector<std::string>& userNames) {
  NormalizeIndexNames(workDir);
  IndexesToBuild wanted;
  wanted.conferences = !AnyIndexFile(workDir);
  if (FindFileNoCase(workDir, kPersonalIndexName).empty())
    wanted.personalNames = ComparedNames(userNames);
  if (!wanted.conferences && wanted.personalNames.empty()) return true;
  return BuildIndexesFromMessages(workDir, wanted);
}

}  // namespace ov
