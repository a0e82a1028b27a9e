#pragma once
// Large packets for benchmarks and load tests: a deterministic generator that
// streams messages.dat to disk. The same options and seed always give the
// same bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/PacketFileWriter.h"
#include "tools/PacketDescription.h"

namespace ov::builder {

// How the conferences' messages lie in messages.dat.
enum class Layout {
  Grouped,      // each conference's messages together, conference after conference
  Interleaved,  // message i in conference i mod N, as mail arrives at a board
};

struct GeneratorOptions {
  uint32_t messages = 20000;
  uint32_t conferences = 10;  // numbered from 0, at most 65536
  uint64_t seed = 1;
  Layout layout = Layout::Grouped;
  // A QWKE packet: toreader.ext, and every fifth message carries a long
  // subject in "To:", "From:" and "Subject:" lines at the top of its text.
  bool qwke = true;
};

struct GeneratedPacket {
  std::vector<PacketFile> files;  // every one on disk (source set)
  uint32_t messages = 0;
  uint32_t personalMessages = 0;
  uint32_t conferencesWithMail = 0;
  uint64_t messagesDatBytes = 0;
};

// Writes the packet's files into the folder: a board, the conferences (each
// with an AREA line in toreader.ext for a QWKE packet), door.id, and the
// messages in the given layout, a few addressed to the user (PERSONAL.NDX,
// scattered through the file), many of them replies with quoted lines;
// about 500 bytes of messages.dat per message.
// Throws BuildError on a write failure or options out of range.
GeneratedPacket generatePacket(const GeneratorOptions& options, const std::filesystem::path& folder,
                               NameCase names = NameCase::Upper);

// The same packet zipped into a .QWK; the parts are staged in a folder beside
// it that is removed afterwards, so the files of the result only name the
// entries (their sources are cleared).
GeneratedPacket writeGeneratedQwk(const GeneratorOptions& options,
                                  const std::filesystem::path& qwkFile,
                                  const ZipOptions& zipOptions = {});

// The zip archive with `count` local headers whose sizes follow their data,
// and as many data descriptors that fit none of them, between its last
// entry and its central directory (the end record moved to match): a
// reader that matched every such header against every later descriptor
// would take hours on it. Throws BuildError for an archive without a
// central directory.
std::string withCraftedLocalHeaders(std::string zip, int count);

}  // namespace ov::builder
