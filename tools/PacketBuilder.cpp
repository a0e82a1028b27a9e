/*
 * Builds the file list of a .QWK or .REP packet in memory and hands it to writeZip. packetFiles
 * appends each message to an in-memory messages.dat and passes the returned header block to the
 * index collector. It then adds the optional text files and the attachments. The list passes
 * through withExtras last. replyPacketFiles follows the same pattern with a single reply file and
 * no indexes.
 */
#include "tools/PacketBuilder.h"

#include <algorithm>
#include <sstream>

namespace ov::builder {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  // Names are compared in their upper-cased ASCII form, so "control.dat" matches "CONTROL.DAT".
  return entryName(a, NameCase::Upper) == entryName(b, NameCase::Upper);
}

void addTextFile(std::vector<PacketFile>& files, const char* name,
                 const std::vector<std::string>& lines) {
  // An empty line list gives no file at all. An empty file can only come in through extraFiles.
  if (!lines.empty()) files.push_back({name, crlfText(lines), {}});
}

}  // namespace

std::vector<PacketFile> packetFiles(const Packet& packet) {
  std::ostringstream messagesDat;
  MessagesDatWriter writer(messagesDat, packet.board.packetHeader);
  IndexFiles indexes;
  // append runs first because the header block number it returns is the value stored in the
  // message's index record.
  for (const Message& message : packet.messages) indexes.add(message, writer.append(message));

  std::vector<PacketFile> files = {
      {kControlDat,
       crlfText(controlDatLines(packet.board, packet.conferences, packet.messages.size())),
       {}},
      {kMessagesDat, std::move(messagesDat).str(), {}},
  };
  for (PacketFile& index : indexes.files()) files.push_back(std::move(index));
  addTextFile(files, kDoorId, doorIdLines(packet.doorId));
  addTextFile(files, kToReaderExt, packet.toReaderExt);
  addTextFile(files, kNewFilesDat, newFilesLines(packet.newFiles));
  files.insert(files.end(), packet.attachments.begin(), packet.attachments.end());
  // Omissions are applied before extras, so an extra file whose name is also omitted is still
  // added.
  return withExtras(std::move(files), packet.extraFiles, packet.omittedFiles);
}

std::string replyFileName(const ReplyPacket& reply) { return reply.bbsId + ".MSG"; }

std::vector<PacketFile> replyPacketFiles(const ReplyPacket& reply) {
  // The reply file begins with one block holding the BBS ID, followed by each reply whose Number
  // field carries its conference.
  std::string replyFile = paddedBlock(reply.bbsId);
  for (const Message& message : reply.replies) replyFile += encodeReply(message);
  std::vector<PacketFile> files = {{replyFileName(reply), std::move(replyFile), {}}};
  addTextFile(files, kToDoorExt, reply.toDoorExt);
  return withExtras(std::move(files), reply.extraFiles, reply.omittedFiles);
}

std::vector<PacketFile> withExtras(std::vector<PacketFile> files,
                                   const std::vector<PacketFile>& extras,
                                   const std::vector<std::string>& omitted) {
  // Every generated file whose name matches any omitted name, ignoring case, is removed, including
  // duplicates.
  std::erase_if(files, [&](const PacketFile& file) {
    return std::any_of(omitted.begin(), omitted.end(),
                       [&](const std::string& name) { return sameName(name, file.name); });
  });
  for (const PacketFile& extra : extras) {
    auto same = std::find_if(files.begin(), files.end(), [&](const PacketFile& file) {
      return sameName(file.name, extra.name);
    });
    // Only the first file with a matching name is replaced. The replacement brings its own name
    // and bytes, so the case of the generated name is lost.
    if (same != files.end())
      *same = extra;
    else
      files.push_back(extra);
  }
  return files;
}

void writeQwk(const Packet& packet, const std::filesystem::path& qwkFile,
              const ZipOptions& options) {
  writeZip(packetFiles(packet), qwkFile, options);
}

void writeRep(const ReplyPacket& reply, const std::filesystem::path& repFile,
              const ZipOptions& options) {
  writeZip(replyPacketFiles(reply), repFile, options);
}

}  // namespace ov::builder
