/*
 * Checks the options dialog's fields in a fixed order and returns the first fault, with its
 * message, page and field, or nothing when all pass. CheckOptions strips a trailing backslash from
 * the zip, mail and replies folders in place as it reaches them, so the caller gets the cleaned
 * text even when a later check fails. Apply adds the name and line-length checks that Validate
 * skips.
 */
#include "reader/OptionsRules.h"

#include <charconv>
#include <filesystem>

#include "components/PathHelpers.h"
#include "packet/ReaderUtils.h"

namespace ov {
namespace {

constexpr int kMovePacket = 3;

// True only when the program exists there as a regular file; the error_code overload turns a
// filesystem error into false instead of throwing.
bool HoldsProgram(const std::string& folder, const char* program) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(folder) / program, error);
}

std::optional<OptionsFault> Fault(const char* message, OptionsPage page, OptionsField field) {
  return OptionsFault{message, page, field};
}

struct Number {
  bool whole = false;       // digits only, with an optional sign
  bool outOfRange = false;  // too large for an integer
  int value = 0;
};

// Blanks around the number are allowed.
Number ParseNumber(std::string_view text) {
  const std::string trimmed = TrimCh(text, ' ');
  Number number;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, number.value);
  // Whole means from_chars read all the trimmed text. Overflow still reads it all, so
  // "99999999999" is whole but out of range, while "12a" and "" are not whole.
  number.whole = !trimmed.empty() && stop == end && error != std::errc::invalid_argument;
  number.outOfRange = error == std::errc::result_out_of_range;
  return number;
}

}  // namespace

std::optional<OptionsFault> CheckOptions(OptionsFields& f, OptionsCheck check) {
  using enum OptionsPage;
  using enum OptionsField;
  const bool apply = check == OptionsCheck::Apply;
  if (apply && f.userName.empty()) return Fault(kNameMissingText, User, UserName);
  // The zip folder is checked only when the external zip programs are used, and both must be
  // there.
  if (!f.internalZip) {
    f.zipDir = RemoveTrailingBackslash(f.zipDir);
    if (!HoldsProgram(f.zipDir, "pkzip")) return Fault(kNoPkzipText, Directories, Zip);
    if (!HoldsProgram(f.zipDir, "pkunzip")) return Fault(kNoPkunzipText, Directories, Zip);
  }
  f.mailDir = RemoveTrailingBackslash(f.mailDir);
  if (!FolderExists(f.mailDir)) return Fault(kNoMailDirText, Directories, Mail);
  f.repliesDir = RemoveTrailingBackslash(f.repliesDir);
  if (!FolderExists(f.repliesDir)) return Fault(kNoReplyDirText, Directories, Replies);
  if (f.autoAttach && !FolderExists(f.attachDir)) return Fault(kNoAttachDirText, Open, AttachDir);
  if (f.closeAction == kMovePacket && !FolderExists(f.moveDir))
    return Fault(kNoMoveDirText, Close, MovePacket);
  if (apply && !ParseLineLength(f.maxLine))
    return OptionsFault{LineLengthFaultText(f.maxLine), Editor, MaxLine};
  return std::nullopt;
}

std::optional<int> ParseLineLength(std::string_view text) {
  const Number number = ParseNumber(text);
  if (!number.whole || number.outOfRange) return std::nullopt;
  if (number.value < kMinLineLength || number.value > kMaxLineLength) return std::nullopt;
  return number.value;
}

std::string LineLengthFaultText(std::string_view text) {
  // Tells the two refusals apart: "300" is whole but above 255, so it gets the range message,
  // while "abc" gets the not-a-number message.
  return ParseNumber(text).whole ? kOutOfRangeText : kNotANumberText;
}

}  // namespace ov
