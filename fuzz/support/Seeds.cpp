// ovfuzzseeds <folder>: writes the seed inputs of every fuzz target into
// <folder>/<target>, made with the packet builder.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "fuzz/support/FuzzWorld.h"
#include "tools/PacketBuilder.h"

namespace fs = std::filesystem;
using namespace ov;

namespace {

std::string fileOf(const std::vector<builder::PacketFile>& files, const std::string& name) {
  for (const auto& file : files)
    if (file.name == name) return file.bytes;
  return {};
}

void writeSeeds(const fs::path& folder, const std::string& target,
                const std::vector<std::string>& seeds) {
  const fs::path dir = folder / target;
  fs::create_directories(dir);
  for (std::size_t i = 0; i < seeds.size(); ++i)
    fuzz::writeFile(dir / ("seed-" + std::to_string(i)), seeds[i]);
}

std::string zipBytes(const std::vector<builder::PacketFile>& files, const fs::path& scratch,
                     int compressionLevel) {
  const fs::path zip = scratch / "seed.zip";
  builder::writeZip(files, zip, {.compressionLevel = compressionLevel});
  std::string bytes(fs::file_size(zip), '\0');
  FILE* file = std::fopen(zip.c_str(), "rb");
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  fs::remove(zip);
  bytes.resize(got);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ovfuzzseeds <folder>\n";
    return 2;
  }
  const fs::path folder = argv[1];
  fs::create_directories(folder);
  const auto sample = builder::packetFiles(fuzz::samplePacket());
  builder::Packet plain = fuzz::samplePacket();
  plain.toReaderExt.clear();
  plain.doorId.clear();
  plain.attachments.clear();
  const auto plainFiles = builder::packetFiles(plain);

  writeSeeds(folder, "ControlDat", {fileOf(sample, builder::kControlDat)});
  writeSeeds(folder, "DoorId", {fileOf(sample, builder::kDoorId)});
  writeSeeds(folder, "ToReaderExt", {fileOf(sample, builder::kToReaderExt)});
  writeSeeds(folder, "MessagesDat", {fileOf(sample, builder::kMessagesDat)});
  // The sample packet with more attached files, one of them named unsafely.
  builder::Packet attached = fuzz::samplePacket();
  attached.toReaderExt.push_back(builder::attachLine("NOTES.TXT", 2, 12));
  attached.attachments.push_back({.name = "NOTES.TXT", .bytes = "notes\r\n"});
  attached.extraFiles.push_back({.name = "../ESCAPE.TXT", .bytes = "out\r\n"});
  // Attached files named like the reader's packets (in any case), like the
  // packet itself, as an archive mask, to leave the folder, as case twins
  // and twice over.
  builder::Packet hostile = fuzz::samplePacket();
  for (const char* name : {"SENTINEL.REP", "sentinel.Qwk", "OVRIK.REP", "ovrik.rep", "FUZZ.QWK",
                           "<ATTACH.TXT", "../UP.TXT", "/tmp/ABS.TXT", "TWIN.TXT", "twin.txt",
                           "TWIN.TXT", "ATTACH.TXT"})
    hostile.toReaderExt.push_back(builder::attachLine(name, 1, 10));
  hostile.toReaderExt.push_back("FILE OVRIK.QWK");
  for (const char* name : {"SENTINEL.REP", "sentinel.Qwk", "OVRIK.REP", "ovrik.rep", "FUZZ.QWK",
                           "OVRIK.QWK", "<ATTACH.TXT", "../UP.TXT", "/tmp/ABS.TXT", "TWIN.TXT",
                           "twin.txt"})
    hostile.extraFiles.push_back({.name = name, .bytes = "board text\r\n"});
  writeSeeds(folder, "Attachments", {fuzz::joinPacketFiles(builder::packetFiles(attached)),
                                     zipBytes(sample, folder, 6),
                                     fuzz::joinPacketFiles(builder::packetFiles(hostile))});
  // A plain QWK packet whose door takes control messages.
  builder::Packet markMail = plain;
  markMail.doorId = {{"DOOR", "MarkMail"}, {"CONTROLNAME", "MARKMAIL"}, {"CONTROLTYPE", "ADD"}};
  writeSeeds(folder, "DoorCommands",
             {fuzz::joinPacketFiles(sample) + "\x05",
              fuzz::joinPacketFiles(builder::packetFiles(markMail)) + "\x01"});
  writeSeeds(folder, "TextSearch",
             {"Hello\n" + fileOf(sample, builder::kMessagesDat),
              "quoted\n" + fileOf(sample, builder::kMessagesDat)});
  writeSeeds(folder, "IndexFile", {fileOf(sample, "001.NDX"), fileOf(sample, "002.NDX"),
                                   fileOf(sample, "PERSONAL.NDX")});
  writeSeeds(folder, "Uucoder",
             {"begin 644 a.txt\r\n#86)C\r\n`\r\nend\r\n",
              "begin-base64 644 b.bin\r\nQUJDREVG\r\nR0g=\r\n====\r\n",
              "\r\nQUJD\r\nREVGR0\r\n\r\n--=_boundary\r\nContent-Type: text/plain\r\n"});
  writeSeeds(folder, "OpenPacket",
             {fuzz::joinPacketFiles(sample), fuzz::joinPacketFiles(plainFiles),
              zipBytes(sample, folder, 0)});
  builder::ReplyPacket replies;
  replies.replies = {
      {.conference = 1, .to = "SAM", .from = "JOHN READER", .subject = "Re: Hello",
       .lines = {"A reply", "SA> quoted"}},
      {.conference = 2, .to = "ALL", .from = "JOHN READER", .subject = "Gone",
       .lines = {"killed"}, .active = false},
      {.conference = 2, .to = "BOB", .from = "JOHN READER", .subject = "Long",
       .lines = std::vector<std::string>(30, std::string(70, 'x'))},
      {.conference = 1, .to = "ANN", .from = "JOHN READER", .subject = "Bad count",
       .lines = {"one", "two"}, .blocksField = "9"}};
  replies.toDoorExt = {"AREA 1 D", "ADD KEYWORD OVRIK"};
  const auto replyFiles = builder::replyPacketFiles(replies);
  // With a second reply file and todoor.ext whose names differ only in
  // case: the replies of the first again, and a copy in a folder.
  std::vector<builder::PacketFile> twins = replyFiles;
  twins.push_back({.name = "ovrik.msg", .bytes = fileOf(replyFiles, "OVRIK.MSG")});
  twins.push_back({.name = "todoor.ext", .bytes = "AREA 2 D\r\nAREA 1 D\r\n"});
  twins.push_back({.name = "old/OVRIK.MSG", .bytes = fileOf(replyFiles, "OVRIK.MSG")});
  writeSeeds(folder, "ReplyPacket",
             {fuzz::joinPacketFiles(replyFiles), zipBytes(replyFiles, folder, 6),
              fuzz::joinPacketFiles(twins)});
  // The same waiting beside a mail packet of its board: whole, cut short,
  // and with the twins.
  const std::string zipped = zipBytes(replyFiles, folder, 6);
  writeSeeds(folder, "WaitingReplies",
             {fuzz::joinPacketFiles(replyFiles), zipped, zipped.substr(0, zipped.size() * 2 / 3),
              fuzz::joinPacketFiles(twins)});
  // A body as its text blocks hold it (lines ended by 0xE3), behind the
  // options byte: line length 40, not killed, old quotes kept.
  auto body = [](const std::vector<std::string>& lines) {
    std::string bytes(1, '\x27');
    for (const auto& line : lines) bytes += line + '\xe3';
    return bytes;
  };
  writeSeeds(folder, "MessageText",
             {body({"To: John Reader <john@example.org>", "From: Ann", "Subject: Long one",
                    "Date: Mon, 15 Jan 2024", "Hello John, see http://example.org/a.html.",
                    "JR> you wrote this a while ago and it was a long line indeed",
                    "JR> AB> nested", "", "Content-Type: application/octet-stream;",
                    " name=\"b.bin\"", "", "QUJD", "--boundary--"}),
              body({"%1 wrote to %2 on %3:", "Sam Sysop", "ALL", "01-15-2412:00",
                    "user@host.example", "INTERNET", "\x01MSGID: 1:2/3", "* Original from: Carol"})});
  // newfiles.dat, as the packet builder lays it out.
  builder::Packet withNewFiles;
  withNewFiles.newFiles = {{.name = "NEWS.TXT", .size = 1234, .description = {"News", "more"}},
                           {.name = "GAME.ZIP", .size = 99999, .description = {"A game"}}};
  writeSeeds(folder, "NewFilesDat",
             {fileOf(builder::packetFiles(withNewFiles), builder::kNewFilesDat)});
  return 0;
}
