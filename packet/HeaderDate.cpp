/*
 * Turns header date and time text into QDate and QTime. A date is split at the separator the
 * reader's rule finds and needs exactly three numeric parts: month, day, year. A time is split at
 * colons. Both are checked by Qt's isValid, so "02-30-24" gives nothing.
 */
#include "packet/HeaderDate.h"

#include <string>
#include <vector>

#include "packet/DecimalText.h"
#include "packet/ReaderUtils.h"

namespace ov {
namespace {

// The separator the date text itself uses, found by the reader's own rule
// without changing the reader's separator.
char SeparatorOfDate(std::string_view date) {
  // The reader's separator is saved and restored, so detecting this date's separator leaves it
  // unchanged.
  const char saved = DateSeparator();
  SetDateSeparator(date);
  const char separator = DateSeparator();
  SetDateSeparator(std::string(1, saved));
  return separator;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Adjacent separators give an empty part, which fails Number: "12--24" has an empty day.
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<int> Number(std::string_view text, std::size_t maxDigits) {
  // The digit limit refuses a three-digit month such as "007" even though its value fits.
  if (text.size() > maxDigits) return std::nullopt;
  return ParseUnsigned(text);
}

// With thisYear 2024: "30" gives 2030, "80" gives 2080, which is past 2074 and becomes 1980, and
// "74" stays 2074. A year of three or four digits is kept as written.
int FullYear(int year, std::size_t digits, int thisYear) {
  if (digits > 2) return year;
  int full = thisYear / 100 * 100 + year;
  if (full > thisYear + 50) full -= 100;
  if (full <= thisYear - 50) full += 100;
  return full;
}

}  // namespace

std::optional<QDate> ReadHeaderDate(std::string_view date, int thisYear) {
  const auto parts = SplitAt(date, SeparatorOfDate(date));
  if (parts.size() != 3) return std::nullopt;
  const auto month = Number(parts[0], 2);
  const auto day = Number(parts[1], 2);
  const auto year = Number(parts[2], 4);
  if (!month || !day || !year) return std::nullopt;
  const QDate read(FullYear(*year, parts[2].size(), thisYear), *month, *day);
  if (!read.isValid()) return std::nullopt;
  return read;
}

std::optional<QTime> ReadHeaderTime(std::string_view time) {
  const auto parts = SplitAt(time, ':');
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  const auto hours = Number(parts[0], 2);
  const auto minutes = Number(parts[1], 2);
  // Missing seconds count as 0: "13:05" is 13:05:00.
  const auto seconds = parts.size() == 3 ? Number(parts[2], 2) : std::optional<int>(0);
  if (!hours || !minutes || !seconds) return std::nullopt;
  const QTime read(*hours, *minutes, *seconds);
  if (!read.isValid()) return std::nullopt;
  return read;
}

}  // namespace ov
