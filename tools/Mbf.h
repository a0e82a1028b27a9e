#pragma once
// Microsoft Binary Format singles, as the .NDX index records store block
// numbers, and the index records themselves.
#include <array>
#include <cstdint>
#include <string>

namespace ov::builder {

using MbfSingle = std::array<uint8_t, 4>;

// The MBF single of value: bytes 0-2 the 23-bit fraction below the leading 1
// (low byte first, sign bit 7 of byte 2 clear), byte 3 the exponent with bias
// 129; 0 is four zero bytes. Values from 2^24 on keep their top 24 bits (the
// lower ones are dropped, as the formats that write this field do).
MbfSingle mbfSingle(uint32_t value);

// One 5-byte index record: the MBF block number of a header block, then one
// byte of the conference number.
std::string indexRecord(uint32_t headerBlock, uint8_t conferenceByte);

}  // namespace ov::builder
