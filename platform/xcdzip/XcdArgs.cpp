/*
 * Turns the argument vectors of the zip and unzip entries into ZipRequest and UnzipRequest. Both
 * take the password from the first element, then read options up to the first word that is none,
 * which names the archive; the words after it are masks, switched into include or exclude lists by
 * -i and -x. Unzip first takes its destination from a trailing "-d folder" pair. A missing option
 * value, an empty archive name, a bad date or encryption without a password answers nullopt.
 */
#include "platform/xcdzip/XcdArgs.h"

#include <cctype>

namespace xcd {
namespace {

// The non-empty items of a list separated by ";".
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // The <= lets an empty list or a trailing ';' end cleanly; empty items are dropped, so "a;;b;"
  // gives {a, b}.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) result.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

std::vector<std::string> SplitExtensions(const std::string& list) {
  std::vector<std::string> result = SplitList(list);
  for (std::string& ext : result)
    if (ext[0] != '.') ext.insert(0, 1, '.');
  return result;
}

// Appends the masks after the archive name: plain ones first, then the
// lists introduced by "-i" and "-x".
void ReadMaskLists(const std::vector<std::string>& args, std::size_t from,
                   std::vector<std::string>& plain, std::vector<std::string>* includes,
                   std::vector<std::string>& excludes) {
  // Masks go to plain until a switch; for unzip includes is null, so "-i" stays an ordinary mask
  // there.
  std::vector<std::string>* current = &plain;
  for (std::size_t i = from; i < args.size(); ++i) {
    if (includes && args[i] == "-i") {
      current = includes;
    } else if (args[i] == "-x") {
      current = &excludes;
    } else {
      current->push_back(args[i]);
    }
  }
}

bool IsLevel(const std::string& arg) {
  // Only -0 to -9 count: "-10" is no level, so it ends the options and is taken as the archive
  // name.
  return arg.size() == 2 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9';
}

}  // namespace

std::optional<std::time_t> ParseMmDdYy(const std::string& text) {
  // Exactly six digits: "031524" is March 15, 2024, and "031585" is March 15, 1985.
  if (text.size() != 6) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  int month = std::stoi(text.substr(0, 2));
  int day = std::stoi(text.substr(2, 2));
  int year = std::stoi(text.substr(4, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  std::tm tm{};
  tm.tm_year = (year < 80 ? 2000 + year : 1900 + year) - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // -1 lets mktime decide daylight saving, so the result is local midnight in summer and winter
  // alike.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::optional<ZipRequest> ParseZipArgs(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  ZipRequest request;
  // args[0] is always the password, possibly empty.
  request.password = args[0];
  std::size_t i = 1;
  // i advances past the value only when one follows; an option at the very end makes the parse
  // fail.
  auto takeValue = [&](std::string& value) {
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
  };
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "-f") request.mode = ZipMode::Freshen;
    else if (arg == "-u") request.mode = ZipMode::Update;
    else if (arg == "-d") request.mode = ZipMode::Delete;
    else if (arg == "-e") request.encrypt = true;
    else if (IsLevel(arg)) request.level = arg[1] - '0';
    else if (arg == "-m") request.moveFiles = true;
    else if (arg == "-S") request.includeHidden = true;
    else if (arg == "-D") request.directoryEntries = true;
    else if (arg == "-$") request.volumeLabel = true;
    else if (arg == "-r") request.recurse = true;
    else if (arg == "-j") request.junkPaths = true;
    else if (arg == "-g") request.noTempFile = true;
    else if (arg == "-!") request.multidisk = true;
    else if (arg == "-&") request.clearDisks = true;
    else if (arg == "-c") request.askComments = true;
    else if (arg == "-b") {
      if (!takeValue(request.tempDir)) return std::nullopt;
    } else if (arg == "-n") {
      if (!takeValue(value)) return std::nullopt;
      request.storedExtensions = SplitExtensions(value);
    } else if (arg == "-t") {
      if (!takeValue(value)) return std::nullopt;
      request.notBefore = ParseMmDdYy(value);
      if (!request.notBefore) return std::nullopt;
    } else {
      // The first word that is no known option is taken as the archive name.
      break;
    }
  }
  // A vector of options only, or an empty archive name, is not understood.
  if (i >= args.size() || args[i].empty()) return std::nullopt;
  request.archive = args[i];
  ReadMaskLists(args, i + 1, request.files, &request.includes, request.excludes);
  if (request.encrypt && request.password.empty()) return std::nullopt;
  return request;
}

std::optional<UnzipRequest> ParseUnzipArgs(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  UnzipRequest request;
  request.password = args[0];
  std::size_t end = args.size();
  // The destination comes last: "-d" and the folder.
  if (end >= 3 && args[end - 2] == "-d") {
    request.folder = args[end - 1];
    end -= 2;
  }
  std::size_t i = 1;
  for (; i < end; ++i) {
    const std::string& arg = args[i];
    if (arg == "-f") request.mode = UnzipMode::Freshen;
    else if (arg == "-u") request.mode = UnzipMode::Update;
    else if (arg == "-v") request.mode = UnzipMode::List;
    else if (arg == "-t") request.mode = UnzipMode::Test;
    else if (arg == "-j") request.junkPaths = true;
    else if (arg == "-L") request.lowerCaseNames = true;
    else if (arg == "-!") request.multidisk = true;
    else if (arg == "-n") request.overwrite = OverwriteMode::Never;
    else if (arg == "-o") request.overwrite = OverwriteMode::Always;
    else if (arg == "-M") {
      // The -M list must lie before the destination pair.
      if (i + 1 >= end) return std::nullopt;
      request.memoryMasks = SplitList(args[++i]);
    } else break;
  }
  if (i >= end || args[i].empty()) return std::nullopt;
  request.archive = args[i];
  // The masks are copied so that ReadMaskLists stops at end and never reads the -d pair.
  std::vector<std::string> masks(args.begin() + static_cast<long>(i) + 1,
                                 args.begin() + static_cast<long>(end));
  ReadMaskLists(masks, 0, request.masks, nullptr, request.excludes);
  return request;
}

}  // namespace xcd
