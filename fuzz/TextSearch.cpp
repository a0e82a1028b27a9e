// The "Grep" search over a messages.dat: the input's first line is the text
// looked for, the rest is messages.dat. The scan runs with the smallest
// buffer, one of the input's choosing and the default one, which must find
// the same messages; then the search of the open packet writes search.NDX,
// whose records must be the hits, and places or removes the Search line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/FuzzWorld.h"
#include "packet/FileNames.h"
#include "packet/IndexFile.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/TextSearch.h"

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("TextSearch", promise); }

std::vector<int32_t> hitsWith(const ov::BlockFile& file, std::string_view text,
                              std::size_t bufferBytes) {
  std::vector<int32_t> hits;
  ov::ScanCallbacks callbacks;
  callbacks.hit = [&](int32_t block, const uint8_t*) { hits.push_back(block); };
  const ov::ScanResult result = ov::ScanMessages(file, text, callbacks, bufferBytes);
  if (result.end != ov::ScanEnd::Completed) broken("a scan of a readable file did not complete");
  if (result.hits != static_cast<int32_t>(hits.size())) broken("the hits counted are not those told");
  return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  const std::string_view input = fuzz::bytesOf(data, size);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  const std::string text(input.substr(0, lineEnd));
  const std::string_view messages = input.substr(std::min(lineEnd + 1, input.size()));
  const std::size_t chosen = kBlockSize * (2 + (text.empty() ? 0 : uint8_t(text[0]) % 8));
  fuzz::writeFile(fuzz::folders().work / kMessagesFileName, messages);
  if (!OpenMessages()) return 0;
  PacketState& state = packetState();

  const std::vector<int32_t> hits = hitsWith(state.Packet.MessagesFile, text, 64 * 1024);
  if (hitsWith(state.Packet.MessagesFile, text, 2 * kBlockSize) != hits ||
      hitsWith(state.Packet.MessagesFile, text, chosen) != hits)
    broken("the buffer size changed what was found");
  if (text.empty()) {
    CloseMessages();
    return 0;
  }

  state.Packet.MailConferences = {"1     General", "Search     for text - old"};
  state.Position.CurrentConference = 2;
  const SearchOutcome outcome =
      SearchMessages(text, state.Packet, state.Position, state.Settings.WorkDir, {});
  IndexFile index;
  if (!index.load(FindFileNoCase(state.Settings.WorkDir, kSearchIndexName)))
    broken("search.NDX was not written");
  if (outcome.hits != index.count() || index.count() > static_cast<int32_t>(hits.size()))
    broken("search.NDX does not list the hits");
  const bool searchLine = IsSearchLine(state.Packet.MailConferences.back());
  if ((outcome.hits > 0) != searchLine) broken("the Search line does not follow the hits");
  if (state.Position.CurrentConference < 1 ||
      state.Position.CurrentConference > static_cast<int32_t>(state.Packet.MailConferences.size()))
    broken("the current conference is outside the list");
  CloseMessages();
  return 0;
}
