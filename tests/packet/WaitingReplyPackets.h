#pragma once
// Reply packets as a user may find them waiting in the replies folder:
// built by the packet builder (entries stored, so that a damaged byte is
// where the test puts it), then damaged in a few bytes. Seven replies
// ("Reply 1" to "Reply 7") in <BBSID>.MSG, then TODOOR.EXT; the case twins
// add ovrik.msg with one more reply ("Twin reply") and a todoor.ext that
// repeats a command of the first and adds one.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "packet/FileNames.h"
#include "packet/MessageBase.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketBuilder.h"

namespace ov::test {

enum class WaitingShape {
  Whole,
  CutShort,             // ends inside the data of TODOOR.EXT
  BadCentralDirectory,  // every central directory header's signature broken
  // The same, written by an archiver writing to a pipe: deflated, the sizes
  // of each entry after its data.
  StreamedBadCentralDirectory,
  // A central directory the zip library reads, naming <BBSID>.MSX where the
  // local header names <BBSID>.MSG.
  MisnamedInCentralDirectory,
  CrcError,             // one byte of a reply's text changed in <BBSID>.MSG
  UnknownMethod,        // <BBSID>.MSG marked with compression method 42 (none has it)
  NotAZip,              // a text file
  CaseTwins,            // <BBSID>.MSG and <bbsid>.msg, TODOOR.EXT and todoor.ext
  AppendedTwice,        // <BBSID>.MSG, TODOOR.EXT, then <BBSID>.MSG again, as an archiver
                        // that appends leaves it
  CountTooLarge,        // the Blocks field of Reply 7 counts two blocks it does not have
  EqualFirstReplies,    // Reply 1 twice, one after the other (posted twice in one minute)
};

inline const std::vector<std::string> kWaitingDoorCommands = {"AREA 1 D", "REQUEST FOO.ZIP"};

// "Reply <n>" of the waiting packet, an answer to message 100 + n.
inline builder::Message WaitingReply(int n) {
  return {.conference = 1, .to = "SAM", .from = "JOHN READER",
          .subject = "Reply " + std::to_string(n), .reference = static_cast<uint32_t>(100 + n),
          .lines = {"Text of reply " + std::to_string(n)}};
}

// The one reply of the case twins' ovrik.msg.
inline builder::Message TwinReply() {
  return {.conference = 1, .to = "ANN", .from = "JOHN READER", .subject = "Twin reply",
          .lines = {"Written by another reader"}};
}

inline builder::ReplyPacket WaitingReplies(const std::string& bbsId = "OVRIK") {
  builder::ReplyPacket reply;
  reply.bbsId = bbsId;
  for (int n = 1; n <= 7; ++n) reply.replies.push_back(WaitingReply(n));
  reply.toDoorExt = {kWaitingDoorCommands[0]};
  return reply;
}

// Offsets of the local headers of a zip archive's entries, in file order.
inline std::vector<std::size_t> LocalHeaders(const std::string& zip) {
  std::vector<std::size_t> offsets;
  const std::string signature("PK\x03\x04", 4);
  for (auto at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 4))
    offsets.push_back(at);
  return offsets;
}

inline std::size_t DataStart(const std::string& zip, std::size_t header) {
  auto read16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<uint8_t>(zip[at]) |
                                    static_cast<uint8_t>(zip[at + 1]) << 8);
  };
  return header + 30 + read16(header + 26) + read16(header + 28);
}

// A zip archive of stored entries written byte by byte, as an archiver that
// appends may leave one: names may repeat, and the central directory may
// name an entry twice (directoryTwice: the index of that entry).
struct RawEntry {
  std::string name;
  std::string bytes;
};

inline uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline std::string RawStoredZip(const std::vector<RawEntry>& entries, int directoryTwice = -1) {
  auto put16 = [](std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
  };
  auto put32 = [&](std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
  };
  std::string zip;
  std::string directory;
  int named = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& entry = entries[i];
    const auto offset = static_cast<uint32_t>(zip.size());
    const uint32_t crc = Crc32(entry.bytes);
    const auto size = static_cast<uint32_t>(entry.bytes.size());
    zip += std::string("PK\x03\x04", 4);
    put16(zip, 10);  // version needed
    put32(zip, 0);   // flags, method
    put32(zip, 0);   // time, date
    put32(zip, crc);
    put32(zip, size);
    put32(zip, size);
    put16(zip, static_cast<uint32_t>(entry.name.size()));
    put16(zip, 0);
    zip += entry.name + entry.bytes;
    for (int copy = 0; copy < (static_cast<int>(i) == directoryTwice ? 2 : 1); ++copy, ++named) {
      directory += std::string("PK\x01\x02", 4);
      put16(directory, 20);
      put16(directory, 10);
      put32(directory, 0);
      put32(directory, 0);
      put32(directory, crc);
      put32(directory, size);
      put32(directory, size);
      put16(directory, static_cast<uint32_t>(entry.name.size()));
      directory.append(12, '\0');
      put32(directory, offset);
      directory += entry.name;
    }
  }
  const auto directoryAt = static_cast<uint32_t>(zip.size());
  zip += directory;
  zip += std::string("PK\x05\x06", 4);
  put32(zip, 0);
  put16(zip, static_cast<uint32_t>(named));
  put16(zip, static_cast<uint32_t>(named));
  put32(zip, static_cast<uint32_t>(directory.size()));
  put32(zip, directoryAt);
  put16(zip, 0);
  return zip;
}

inline void WriteWaitingReplyPacket(const std::filesystem::path& repFile, WaitingShape shape,
                                    const builder::ReplyPacket& reply = WaitingReplies()) {
  const builder::ZipOptions stored{.names = builder::NameCase::AsGiven, .compressionLevel = 0};
  if (shape == WaitingShape::NotAZip) return writeFileBytes(repFile, "Not a zip archive\r\n");
  builder::ReplyPacket written = reply;
  if (shape == WaitingShape::EqualFirstReplies)
    written.replies.insert(written.replies.begin(), written.replies.front());
  std::vector<builder::PacketFile> files = builder::replyPacketFiles(written);
  if (shape == WaitingShape::AppendedTwice) {
    std::vector<RawEntry> entries;
    for (const auto& file : files) entries.push_back({file.name, file.bytes});
    entries.push_back(entries.front());
    return writeFileBytes(repFile, RawStoredZip(entries));
  }
  if (shape == WaitingShape::CountTooLarge) {
    std::string& replyFile = files.front().bytes;
    std::size_t last = kBlockSize;
    for (std::size_t at = kBlockSize; at < replyFile.size();) {
      last = at;
      at += static_cast<std::size_t>(std::stoi(replyFile.substr(at + 116, 6))) * kBlockSize;
    }
    const int counted = std::stoi(replyFile.substr(last + 116, 6)) + 2;
    std::string field = std::to_string(counted);
    field.resize(6, ' ');
    replyFile.replace(last + 116, 6, field);
  }
  if (shape == WaitingShape::CaseTwins) {
    builder::ReplyPacket twin;
    twin.bbsId = reply.bbsId;
    twin.replies = {TwinReply()};
    const std::string twinFile = builder::replyPacketFiles(twin)[0].bytes;
    files.insert(files.begin() + 1,
                 builder::PacketFile{LowerCase(builder::replyFileName(reply)), twinFile});
    std::string toDoor;
    for (const auto& line : kWaitingDoorCommands) toDoor += line + "\r\n";
    files.push_back(builder::PacketFile{"todoor.ext", toDoor});
  }
  if (shape == WaitingShape::StreamedBadCentralDirectory) {
    const std::filesystem::path folder = repFile.parent_path() / "streamed";
    builder::writeFolder(files, folder, builder::NameCase::AsGiven);
    std::string names;
    for (const auto& file : files) names += " '" + file.name + "'";
    const std::string command = "cd '" + folder.string() + "' && zip -q -" + names + " | cat > '" +
                                std::filesystem::absolute(repFile).string() + "'";
    if (std::system(command.c_str()) != 0) throw builder::BuildError("zip failed: " + command);
    std::filesystem::remove_all(folder);
  } else {
    builder::writeZip(files, repFile, stored);
  }
  std::string zip = readFileBytes(repFile);
  const std::vector<std::size_t> headers = LocalHeaders(zip);
  switch (shape) {
    case WaitingShape::CutShort:
      zip.resize(DataStart(zip, headers.back()) + 3);
      break;
    case WaitingShape::BadCentralDirectory:
    case WaitingShape::StreamedBadCentralDirectory:
      for (auto at = zip.find("PK\x01\x02"); at != std::string::npos;
           at = zip.find("PK\x01\x02", at))
        zip.replace(at, 2, "XX");
      break;
    case WaitingShape::CrcError:
      zip[DataStart(zip, headers.front()) + 2 * kBlockSize + 5] ^= 0x20;
      break;
    case WaitingShape::MisnamedInCentralDirectory: {
      const std::size_t directory = zip.find("PK\x01\x02");
      zip[directory + 46 + builder::replyFileName(reply).size() - 1] = 'X';
      break;
    }
    case WaitingShape::UnknownMethod:
      zip[headers.front() + 8] = 42;
      zip[zip.find("PK\x01\x02") + 10] = 42;
      break;
    default:
      break;
  }
  writeFileBytes(repFile, zip);
}

}  // namespace ov::test
