#pragma once
// The date and time fields of a message header as a date and a time. Boards
// write the date as "mm-dd-yy" (or with another separator, or a four-digit
// year) and the time as "hh:mm".
#include <QDate>
#include <QTime>

#include <optional>
#include <string_view>

namespace ov {

// The date of a header's date text; a two-digit year is put in the century
// that brings it nearest to thisYear. Nothing when it is no date.
std::optional<QDate> ReadHeaderDate(std::string_view date, int thisYear);
// "hh:mm" or "hh:mm:ss"; nothing when it is no time (an empty text too).
std::optional<QTime> ReadHeaderTime(std::string_view time);

}  // namespace ov
