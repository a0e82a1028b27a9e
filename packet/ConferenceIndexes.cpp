#include "packet/ConferenceIndexes.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "packet/ConferenceIndexStore.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/ReaderUtils.h"
#include "packet/SequentialHeaders.h"
#include "platform/Cp437.h"
#include "platform/Progress.h"

namespace ov {
namespace {

constexpr const char* kPersonalIndexName = "personal.ndx";

// The Blocks field of a real header is a number of at least 1.
bool LooksLikeHeader(const QwkHeader& header) { return HeaderBlockCount(header) >= 1; }

// A name as the board compares it with a To field: upper case (of code
// page 437: "m\x81ller" is "M\x9ALLER"), without surrounding blanks.
std::string ComparedName(std::string_view name) { return Cp437Upper(TrimCh(name, ' ')); }

// The user's names as code page 437 bytes, compared as the board does;
// blank names are left out.
std::vector<std::string> ComparedNames(const std::vector<std::string>& userNames,
                                       const std::string& packetUserName) {
  std::vector<std::string> names;
  for (const std::string& name : userNames)
    names.push_back(ComparedName(ToCp437(QString::fromStdString(name))));
  names.push_back(ComparedName(packetUserName));
  std::erase(names, std::string());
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

void BuildIndexesFromMessages(const std::string& workDir, const IndexesToBuild& wanted) {
  const std::string path = FindFileNoCase(workDir, kMessagesFileName);
  BlockFile messages;
  if (path.empty() || !messages.openExisting(path)) return;  // the open reports it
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
  ConferenceIndexStore& store = conferenceIndexes();
  for (auto& [conference, bytes] : records)
    store.take(ConferenceIndexName(conference), std::move(bytes));
  if (!personal.empty()) store.take(kPersonalIndexName, std::move(personal));
}

}  // namespace

void PrepareConferenceIndexes(const std::string& workDir,
                              const std::vector<std::string>& userNames,
                              const std::string& packetUserName) {
  ConferenceIndexStore& store = conferenceIndexes();
  store.normalizeNames();
  IndexesToBuild wanted;
  wanted.conferences = store.empty();
  if (!store.holds("personal")) wanted.personalNames = ComparedNames(userNames, packetUserName);
  if (wanted.conferences || !wanted.personalNames.empty())
    BuildIndexesFromMessages(workDir, wanted);
}

}  // namespace ov
