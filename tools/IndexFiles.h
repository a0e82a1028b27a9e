#pragma once
// Collects the index records of a packet: one NNN.NDX per conference with
// mail and PERSONAL.NDX for the messages addressed to the user.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/PacketDescription.h"

namespace ov::builder {

// "001.NDX", "1234.NDX": the number zero-padded to at least three digits.
std::string ndxFileName(uint16_t conference);
inline constexpr const char* kPersonalNdx = "PERSONAL.NDX";

class IndexFiles {
 public:
  // Records the message whose header is at headerBlock, as its flags say.
  void add(const Message& message, uint32_t headerBlock);

  // The conference indexes in ascending order, then PERSONAL.NDX when a
  // message is personal.
  std::vector<PacketFile> files() const;

 private:
  std::map<uint16_t, std::string> conferences_;
  std::string personal_;
};

}  // namespace ov::builder
