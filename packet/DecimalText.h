#pragma once
// Numbers written as text by a stranger: strict decimal parsing that never
// throws and never overflows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// Decimal digits with an optional leading sign, nothing else, within the
// 32-bit range.
std::optional<int32_t> ParseInt32(std::string_view text);
// Decimal digits only (leading zeros allowed), from 0 to maxValue.
std::optional<int32_t> ParseUnsigned(std::string_view text, int32_t maxValue = INT32_MAX);
// The text with "0" put in front up to 3 characters; never cut.
std::string Pad3(std::string_view text);

}  // namespace ov
