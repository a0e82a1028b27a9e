/*
 * Builds QWK index files as messages are laid out. For each message, add takes its header block
 * and appends a five-byte record made by indexRecord from that block and the low byte of the
 * conference. The record goes to the conference's file when the message is indexed and to
 * PERSONAL.NDX when it is personal. files then gives one PacketFile per conference that got a
 * record, plus PERSONAL.NDX if any, so add must be called for every message before files.
 */
#include "tools/IndexFiles.h"

#include <cstdio>

#include "tools/Mbf.h"

namespace ov::builder {

std::string ndxFileName(uint16_t conference) {
  char name[16];
  // Sixteen bytes fit the five digits of 65535 plus ".NDX". %03u pads to three digits, so 7 gives
  // 007.NDX.
  std::snprintf(name, sizeof name, "%03u.NDX", static_cast<unsigned>(conference));
  return name;
}

void IndexFiles::add(const Message& message, uint32_t headerBlock) {
  // Only the low byte of the conference is kept, so conference 300 is recorded as 44.
  const std::string record =
      indexRecord(headerBlock, static_cast<uint8_t>(message.conference & 0xFF));
  // A message can go into both files, either one or neither. A conference whose messages are all
  // unindexed gets no file.
  if (message.indexed) conferences_[message.conference] += record;
  if (message.personal) personal_ += record;
}

std::vector<PacketFile> IndexFiles::files() const {
  std::vector<PacketFile> files;
  for (const auto& [conference, records] : conferences_)
    files.push_back({ndxFileName(conference), records, {}});
  // PERSONAL.NDX comes after all conference files and only when at least one message was personal.
  if (!personal_.empty()) files.push_back({kPersonalNdx, personal_, {}});
  return files;
}

}  // namespace ov::builder
