/*
 * Session wraps the caller's callback, remembers an abort and counts outcomes, which finalResult
 * reduces to one code. The free functions convert times and sizes into the record fields.
 */
#include "platform/xcdzip/XcdSession.h"

#include <algorithm>
#include <limits>

namespace xcd {

bool Session::notify(int32_t code, void* data) {
  if (aborted_) return false;
  // With no callback nothing aborts; any answer but continue aborts, and after that no callback is
  // made.
  if (callback_ && callback_(code, data, user_) != XCD_ANSWER_CONTINUE) aborted_ = true;
  return !aborted_;
}

bool Session::skip(const std::string& name, uint8_t reason) {
  skipped_ = true;
  XcdSkippingRecord record{name.c_str(), reason};
  return notify(XCD_CB_SKIPPING, &record);
}

int32_t Session::finalResult() const {
  if (aborted_) return XCD_ABORTED;
  if (corrupt_) return XCD_ENTRY_CORRUPT;
  if (skipped_) return XCD_FILES_SKIPPED;
  if (matched_ == 0) return XCD_NO_MATCH;
  if (done_ == 0) return XCD_NOTHING_CHANGED;
  return XCD_OK;
}

uint32_t ToDosDateTime(std::time_t time) {
  std::tm tm{};
  // Before 1980, or when conversion fails: date 1 Jan 1980 (year 0, month 1, day 1), time 0.
  if (!localtime_r(&time, &tm) || tm.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1 Jan 1980
  if (tm.tm_year > 207) tm.tm_year = 207;  // the last year DOS can hold
  // 15 Mar 2021 10:30:44 gives year 41 in bits 9–15, month 3, day 15; clock 10, 30 and 22
  // two-second units.
  uint32_t date = static_cast<uint32_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  uint32_t clock = static_cast<uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return date << 16 | clock;
}

uint8_t PercentOf(uint64_t part, uint64_t whole) {
  if (whole == 0) return 100;
  // The 128-bit product cannot overflow; 3 of 4 gives 75, and a part above the whole is held at
  // 100.
  unsigned __int128 scaled = static_cast<unsigned __int128>(part) * 100 / whole;
  return static_cast<uint8_t>(scaled > 100 ? 100 : scaled);
}

int32_t ClampToInt32(uint64_t value) {
  return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace xcd
