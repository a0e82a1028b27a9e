#include "packet/AttachedFiles.h"

#include <map>
#include <optional>

#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/PacketArchive.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

std::string FieldUpToNul(const QwkHeader& header, HeaderField field) {
  std::string text = GetField(header, field);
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
  const std::string path =
      FindFileNoCase(state.Settings.WorkDir, Pad3(std::to_string(conference)) + ".ndx");
  IndexFile index;
  if (path.empty() || !index.load(path)) return;
  for (int32_t record = 1; record <= index.count() && !waiting.empty(); ++record) {
    QwkHeader header;
    int32_t blocks = 0;
    if (ReadHeaderAt(state.Packet.MessagesFile, index.block(record), header, blocks) !=
        HeaderRead::Ok)
      continue;
    const auto number = MessageNumber(HeaderNumberText(header));
    if (!number) continue;
    const auto [first, last] = waiting.equal_range(*number);
    for (auto it = first; it != last; ++it) {
      it->second->from = FieldUpToNul(header, QwkField::From);
      it->second->subject = FieldUpToNul(header, QwkField::Subject);
    }
    waiting.erase(first, last);
  }
}

std::string ArchiveError(int result) { return " (archive error " + std::to_string(result) + ")"; }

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
    if (slot.Conference == conference && slot.MessageNumber == *number) name = slot.FileName;
  }
  return name;
}

std::vector<ExplorerAttachment> ExplorerAttachments(const PacketState& state) {
  std::vector<ExplorerAttachment> entries;
  std::vector<int32_t> conferences;
  for (const AttachedFileSlot& slot : state.Packet.AttachedFiles) {
    if (slot.FileName.empty()) break;
    entries.push_back({std::to_string(slot.MessageNumber),
                       FindConference(state.Packet.AllConferences, slot.Conference),
                       slot.FileName, {}, {}});
    conferences.push_back(slot.Conference);
  }
  std::map<int32_t, Waiting> byConference;
  for (std::size_t i = 0; i < entries.size(); ++i)
    byConference[conferences[i]].emplace(state.Packet.AttachedFiles[i].MessageNumber, &entries[i]);
  for (auto& [conference, waiting] : byConference) FillFromIndex(state, conference, waiting);
  return entries;
}

bool ExtractAttachedEntry(const std::string& packet, const std::string& name,
                          const std::string& folder) {
  const int result = ExtractArchiveFiles(packet, name, folder);
  if (result == XCD_OK && !LastExtractionSkippedUnsafeNames() &&
      !FindFileNoCase(folder, name).empty())
    return true;
  showError("Could not extract " + Cp437ToUtf8(name) + " to " + folder + ArchiveError(result));
  return false;
}

bool DeleteAttachedEntry(const std::string& packet, const std::string& name) {
  const int result = DeleteArchiveFiles(packet, name);
  if (result == XCD_OK) return true;
  showError("Could not delete " + Cp437ToUtf8(name) + " from the mail packet " + packet +
            ArchiveError(result));
  return false;
}

}  // namespace ov
