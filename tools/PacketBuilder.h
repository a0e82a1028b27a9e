#pragma once
// The packet builder: turns a description of a mail packet (.QWK) or a reply
// packet (.REP) into its files and writes them into a folder or a zip.
//
//   Packet packet;
//   packet.conferences = {{1, "General"}};
//   packet.messages.push_back({.conference = 1, .number = 1, .subject = "Hi", .lines = {"Hello"}});
//   writeQwk(packet, dir / "OVRIK.QWK");
#include <filesystem>
#include <string>
#include <vector>

#include "tools/IndexFiles.h"
#include "tools/Mbf.h"
#include "tools/MessageEncoder.h"
#include "tools/MessagesDatWriter.h"
#include "tools/PacketFileWriter.h"
#include "tools/PacketDescription.h"
#include "tools/TextFiles.h"

namespace ov::builder {

// Names of the files the builder makes, as boards send them.
inline constexpr const char* kControlDat = "CONTROL.DAT";
inline constexpr const char* kMessagesDat = "MESSAGES.DAT";
inline constexpr const char* kDoorId = "DOOR.ID";
inline constexpr const char* kToReaderExt = "TOREADER.EXT";
inline constexpr const char* kToDoorExt = "TODOOR.EXT";
inline constexpr const char* kNewFilesDat = "NEWFILES.DAT";

// The files of the packet: CONTROL.DAT, MESSAGES.DAT, the .NDX files, then
// DOOR.ID, TOREADER.EXT, NEWFILES.DAT when they have content, the
// attachments, then the omissions and extra files applied.
std::vector<PacketFile> packetFiles(const Packet& packet);

// <BBSID>.MSG (block 1 the BBS ID padded with blanks, then the replies) and
// TODOOR.EXT when it has lines, then the omissions and extra files applied.
std::vector<PacketFile> replyPacketFiles(const ReplyPacket& reply);
std::string replyFileName(const ReplyPacket& reply);

// Leaves out the omitted names, replaces files that an extra file names
// (without regard to case) and appends the other extra files.
std::vector<PacketFile> withExtras(std::vector<PacketFile> files,
                                   const std::vector<PacketFile>& extras,
                                   const std::vector<std::string>& omitted);

void writeQwk(const Packet& packet, const std::filesystem::path& qwkFile,
              const ZipOptions& options = {});
void writeRep(const ReplyPacket& reply, const std::filesystem::path& repFile,
              const ZipOptions& options = {});

}  // namespace ov::builder

#include "tools/DemoPacket.h"
#include "tools/PacketGenerator.h"
