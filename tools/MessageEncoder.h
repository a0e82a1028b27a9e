#pragma once
// Messages as messages.dat and reply files store them: a 128-byte header
// block of blank-padded text fields, then the text in 128-byte blocks, each
// line ended by 0xE3, the last block filled up with blanks.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PacketDescription.h"

namespace ov::builder {

constexpr std::size_t kBlockSize = 128;
constexpr char kLineEnd = '\xE3';
constexpr char kActive = '\xE1';
constexpr char kKilled = '\xE2';

// The stored text: every line followed by 0xE3, not yet padded.
std::string messageText(const std::vector<std::string>& lines);

// Blocks of the message, header included.
std::size_t blockCount(const Message& message);

// The header block; numberField goes into the Number field (the message
// number in a mail packet, the conference number in a reply).
std::string encodeHeader(const Message& message, std::string_view numberField, std::size_t blocks);

// Header and text blocks of a message of a mail packet.
std::string encodeMessage(const Message& message);

// Header and text blocks of a reply: the Number field holds the conference.
std::string encodeReply(const Message& message);

// A whole block of text: cut or padded with blanks to 128 bytes (block 1 of
// messages.dat, of a reply file).
std::string paddedBlock(std::string_view text);

}  // namespace ov::builder
