/*
 * Turns an unsigned block number into a four-byte MBF single and puts one together with a
 * conference byte into a 5-byte .NDX record. indexRecord takes its first four bytes from
 * mbfSingle.
 */
#include "tools/Mbf.h"

#include <bit>

namespace ov::builder {

MbfSingle mbfSingle(uint32_t value) {
  if (value == 0) return {0, 0, 0, 0};
  // Example: 5 has width 3 and belowLeadingOne 1, so the fraction is 1 << 21 and the bytes are 00
  // 00 20 with exponent 131.
  const int width = std::bit_width(value);  // value lies in [2^(width-1), 2^width)
  const uint32_t belowLeadingOne = value - (uint32_t{1} << (width - 1));
  const uint32_t fraction =
      width <= 24 ? belowLeadingOne << (24 - width) : belowLeadingOne >> (width - 24);
  return {static_cast<uint8_t>(fraction & 0xFF), static_cast<uint8_t>((fraction >> 8) & 0xFF),
          static_cast<uint8_t>((fraction >> 16) & 0x7F), static_cast<uint8_t>(128 + width)};
}

std::string indexRecord(uint32_t headerBlock, uint8_t conferenceByte) {
  const MbfSingle mbf = mbfSingle(headerBlock);
  std::string record(mbf.begin(), mbf.end());
  record.push_back(static_cast<char>(conferenceByte));
  return record;
}

}  // namespace ov::builder
