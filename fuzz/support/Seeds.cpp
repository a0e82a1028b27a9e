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
  writeSeeds(folder, "IndexFile", {fileOf(sample, "001.NDX"), fileOf(sample, "002.NDX"),
                                   fileOf(sample, "PERSONAL.NDX")});
  writeSeeds(folder, "Uucoder",
             {"begin 644 a.txt\r\n#86)C\r\n`\r\nend\r\n",
              "begin-base64 644 b.bin\r\nQUJDREVG\r\nR0g=\r\n====\r\n",
              "\r\nQUJD\r\nREVGR0\r\n\r\n--=_boundary\r\nContent-Type: text/plain\r\n"});
  writeSeeds(folder, "OpenPacket",
             {fuzz::joinPacketFiles(sample), fuzz::joinPacketFiles(plainFiles),
              zipBytes(sample, folder, 0)});
  // newfiles.dat, as the packet builder lays it out.
  builder::Packet withNewFiles;
  withNewFiles.newFiles = {{.name = "NEWS.TXT", .size = 1234, .description = {"News", "more"}},
                           {.name = "GAME.ZIP", .size = 99999, .description = {"A game"}}};
  writeSeeds(folder, "NewFilesDat",
             {fileOf(builder::packetFiles(withNewFiles), builder::kNewFilesDat)});
  return 0;
}
