/*
 * Shared string, number, file, prompt and setting helpers for the packet code and the reader's
 * windows. Most stand alone, but a few chain together. AskOverwrite builds its prompt from
 * FileInfo, which formats through SizeText and DateTimeText. DateTimeText uses the separator that
 * SetDateSeparator stores in this file's one piece of shared state; until that is called the
 * separator is '/'. WrapQuoteLine finds its cut with FindWrapPos and repeats the line's quote
 * marks through QuotePrefix.
 */
#include "packet/ReaderUtils.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/FileNames.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {

std::string ShortString(std::string_view text) {
  return std::string(text.substr(0, std::min(text.size(), kShortStringMax)));
}

std::string TrimLeftCh(std::string_view text, char ch) {
  const auto first = text.find_first_not_of(ch);
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRightCh(std::string_view text, char ch) {
  const auto last = text.find_last_not_of(ch);
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string TrimCh(std::string_view text, char ch) { return TrimRightCh(TrimLeftCh(text, ch), ch); }

// Only trailing blanks are trimmed, so leading blanks still count: "Bob  " matches "BOB", but "
// Bob" does not.
bool SameName(std::string_view a, std::string_view b) {
  const std::string left = TrimRightCh(a, ' ');
  const std::string right = TrimRightCh(b, ' ');
  const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [&upper](char x, char y) { return upper(x) == upper(y); });
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::string FirstWord(std::string_view text) {
  return std::string(text.substr(0, text.find(' ')));
}

// A width of 0 or less returns the text unchanged with cut false; for example "abcdef" at width 4
// gives "abcd" with cut true, and "ab" gives "ab  ".
std::string PadTo(std::string_view text, int width, bool& cut) {
  cut = false;
  const auto size = static_cast<int>(text.size());
  if (size > width && width > 0) {
    cut = true;
    return std::string(text.substr(0, static_cast<size_t>(width)));
  }
  std::string out(text);
  if (size < width) out.append(static_cast<size_t>(width - size), ' ');
  return out;
}

std::string PadTo(std::string_view text, int width) {
  bool cut = false;
  return PadTo(text, width, cut);
}

// The returned position is the 1-based index just past the tab (tab index + 2); for "ab\tcd",
// position 1 gives "ab" and 4, then "cd" and 0.
void NextTabField(std::string_view line, int& position, std::string& field) {
  field.clear();
  if (position <= 0 || position > static_cast<int>(line.size())) {
    position = 0;
    return;
  }
  const size_t start = static_cast<size_t>(position - 1);
  const size_t tab = line.find('\t', start);
  if (tab == std::string_view::npos) {
    field = std::string(line.substr(start));
    position = 0;
    return;
  }
  field = std::string(line.substr(start, tab - start));
  position = static_cast<int>(tab) + 2;
}

// The two bytes form a little-endian 16-bit number: low 0x34 and high 0x12 give "4660".
std::string WordToStr(uint8_t low, uint8_t high) {
  return std::to_string(high * 256 + low);
}

// Blanks inside the field are dropped too, so " 1 2" at width 4 reads as 12; one leading '+' is
// skipped, and trailing junk or an out-of-range value gives 0.
int32_t FieldToInt(std::string_view field, int width) {
  if (width <= 0) return 0;
  const std::string digits =
      RemoveBlanks(field.substr(0, std::min(field.size(), static_cast<size_t>(width))));
  if (digits.empty()) return 0;
  const char* begin = digits.data();
  const char* end = digits.data() + digits.size();
  if (*begin == '+') ++begin;
  int32_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end) return 0;
  return value;
}

// Rounds halves up by adding b/2 before dividing: 2 of 3 gives (200+1)/3 = 67.
int RoundedPercent(int64_t a, int64_t b) {
  return b <= 0 ? 0 : static_cast<int>((a * 100 + b / 2) / b);
}

// Truncates instead of rounding: 2 of 3 gives 66.
int Percent(int64_t a, int64_t b) {
  if (b == 0) return 0;
  return static_cast<int>(static_cast<double>(a) * 100.0 / static_cast<double>(b));
}

namespace {

bool isBreakChar(unsigned char c) {
  return c == ' ' || c == '@' || (c >= 91 && c <= 96) || c >= 123;
}

}  // namespace

// Scans back from min(maxLineLength, size) and returns how many characters lead up to and include
// the last break character. For "hello world" at 8 this gives 6, the blank. With no break
// character it gives maxLineLength itself.
int FindWrapPos(std::string_view line, int maxLineLength) {
  int i = Min(maxLineLength, static_cast<int>(line.size()));
  while (i > 0 && !isBreakChar(static_cast<unsigned char>(line[static_cast<size_t>(i - 1)]))) --i;
  return i > 0 ? i : maxLineLength;
}

namespace {

// The quote prefix of a line: up to the first ">" within its first five
// characters, and a second level when another ">" follows just as closely.
std::string QuotePrefix(std::string_view line) {
  // The check q + 1 >= 6 means a '>' at index 5 or later is not a quote mark; a second level is
  // taken only when its '>' lies within five characters after the first.
  const auto q = line.find('>');
  if (q == std::string_view::npos || q + 1 >= 6) return {};
  std::string prefix(line.substr(0, q + 1));
  const std::string_view rest = line.substr(q + 1);
  const auto q2 = rest.find('>');
  if (q2 != std::string_view::npos && q2 + 1 < 6) prefix += rest.substr(0, q2 + 1);
  return prefix;
}

}  // namespace

// The break character moves to the overflow, which also gets the quote prefix and a trailing
// blank. For "> hello world" at 10, k is 8, the line becomes "> hello" and the overflow "> world
// ". A negative maxLength leaves the overflow uncut.
bool WrapQuoteLine(std::string& line, std::string& overflow, int maxLength, int maxLineLength) {
  overflow.clear();
  if (maxLineLength <= 0 || static_cast<int>(line.size()) <= maxLineLength) return false;
  const int k = FindWrapPos(line, maxLineLength);
  if (k == static_cast<int>(line.size()) || k < 1) return false;
  overflow = QuotePrefix(line) + line.substr(static_cast<size_t>(k - 1)) + ' ';
  if (maxLength >= 0 && static_cast<int>(overflow.size()) > maxLength)
    overflow.resize(static_cast<size_t>(maxLength));
  line.resize(static_cast<size_t>(k - 1));
  return true;
}

namespace {

struct NamedColor {
  const char* name;
  TColor value;
};

// Two pairs share values, DkGray with Gray and LtGray with Silver, and the order decides which
// name wins on the way back.
constexpr std::array<NamedColor, 18> kColors{{
    {"Red", 0x0000FF},    {"Black", 0x000000},  {"Blue", 0xFF0000},    {"Yellow", 0x00FFFF},
    {"Aqua", 0xFFFF00},   {"DkGray", 0x808080}, {"Fuchsia", 0xFF00FF}, {"Gray", 0x808080},
    {"Green", 0x008000},  {"Lime", 0x00FF00},   {"LtGray", 0xC0C0C0},  {"Maroon", 0x000080},
    {"Navy", 0x800000},   {"Olive", 0x008080},  {"Purple", 0x800080},  {"Silver", 0xC0C0C0},
    {"Teal", 0x808000},   {"White", 0xFFFFFF},
}};

}  // namespace

// The last matching entry wins, so 0x808080 gives "Gray" and 0xC0C0C0 gives "Silver"; an unknown
// colour gives "White".
std::string ColorToName(TColor color) {
  std::string name = "White";
  for (const auto& entry : kColors)
    if (entry.value == color) name = entry.name;
  return name;
}

// Names match exactly, case included; any other name reads as white.
TColor NameToColor(std::string_view name) {
  for (const auto& entry : kColors)
    if (name == entry.name) return entry.value;
  return 0xFFFFFF;
}

namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// An error while checking for the file counts as absent, so it returns true. If FileInfo fails
// (the path is not a regular file), the date and size parts of the prompt are empty.
bool AskOverwrite(const std::string& fileName) {
  std::error_code error;
  if (!fs::exists(fileName, error)) return true;
  std::string sizeText, dateText;
  FileInfo(fileName, sizeText, dateText);
  const std::string text = "File " + upper(fileName) + " already exists.\r\n\r\n" +
                           "Would you like to replace existing file\r\n" + "   " + dateText +
                           "     " + sizeText + "\r\n";
  return messageDlg(text, MsgKind::Confirmation, MsgButtons::YesNo) == MsgResult::Yes;
}

// An empty file gives an empty string rather than nothing; only a failed open or a bad stream
// gives nullopt.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Sizes are compared first. The contents are then compared in 16 KiB chunks, and the result is
// true only if both streams reach end of file together; two empty files compare equal.
bool SameFileContents(const std::string& a, const std::string& b) {
  std::error_code error;
  const auto size = std::filesystem::file_size(a, error);
  if (error || std::filesystem::file_size(b, error) != size || error) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::array<char, 1 << 14> ba{}, bb{};
  while (fa && fb) {
    fa.read(ba.data(), ba.size());
    fb.read(bb.data(), bb.size());
    if (fa.gcount() != fb.gcount() ||
        !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
      return false;
  }
  return fa.eof() && fb.eof();
}

// Leaves sizeText and dateText untouched when it returns false.
bool FileInfo(const std::string& fileName, std::string& sizeText, std::string& dateText) {
  const QFileInfo info(QString::fromStdString(fileName));
  if (!info.exists() || !info.isFile()) return false;
  sizeText = SizeText(info.size());
  dateText = DateTimeText(info.lastModified());
  return true;
}

std::string SizeText(int64_t size) {
  return "Size " + QLocale::system().toString(static_cast<qlonglong>(size)).toStdString() +
         " bytes";
}

// Only '/' in the locale's short date is replaced, so a locale that uses another separator keeps
// its own.
std::string DateTimeText(const QDateTime& stamp) {
  const QLocale locale = QLocale::system();
  QString date = locale.toString(stamp.date(), QLocale::ShortFormat);
  date.replace('/', QChar(DateSeparator()));
  return "Date " + date.toStdString() + " Time " +
         locale.toString(stamp.time(), QLocale::LongFormat).toStdString();
}

// Cancelling leaves folder unchanged; a chosen folder is cut to maxLength, and a negative
// maxLength empties it.
bool PickFolder(const std::string& prompt, std::string& folder, int maxLength) {
  FolderRequest request;
  request.prompt = prompt;
  request.initialDir = folder;
  auto chosen = dialogService().pickFolder(request);
  if (!chosen) return false;
  folder = chosen->substr(0, static_cast<size_t>(std::max(maxLength, 0)));
  return true;
}

// The entered text replaces text even when it is empty, and the result is then false.
bool AskForText(const std::string& caption, const std::string& prompt, std::string& text,
                int maxLength) {
  auto entered = dialogService().inputText(InputRequest{caption, prompt, text, maxLength});
  if (!entered) return false;
  text = entered->substr(0, static_cast<size_t>(std::max(maxLength, 0)));
  return !text.empty();
}

namespace {
// The Boolean settings live under kConfigKey\<section> in the local-machine registry root.
std::string configSection(const std::string& section) { return kConfigKey + "\\" + section; }
}  // namespace

void WriteConfigFlag(const std::string& section, const std::string& name, bool value) {
  WriteRegBool(RegRoot::LocalMachine, configSection(section), name, value);
}

bool ReadConfigFlag(const std::string& section, const std::string& name, bool defaultValue) {
  try {
    return ReadRegBool(RegRoot::LocalMachine, configSection(section), name, defaultValue);
  } catch (const ERegistryException&) {
    return defaultValue;  // a switch of the wrong type reads as unset
  }
}

namespace {
char dateSeparator = '/';
}

void SetDateSeparator(std::string_view dateFormat) {
  constexpr std::pair<char, char> kSeparators[] = {
      {'-', '-'}, {'/', '/'}, {'\\', '\\'}, {',', '.'}, {':', ':'}, {'.', '.'}};
  for (const auto& [found, separator] : kSeparators)
    if (dateFormat.find(found) != std::string_view::npos) dateSeparator = separator;
}

char DateSeparator() { return dateSeparator; }

// Blanks are removed and short names are zero-padded to three characters, so "5" looks for "005";
// "Personal" is longer and stays as it is. The store is checked before the folder, where the
// name's case is ignored.
bool ConferenceHasIndex(const std::string& workDir, std::string_view conference) {
  std::string name = RemoveBlanks(conference);
  if (name.size() < 3) name.insert(0, 3 - name.size(), '0');
  if (conferenceIndexes().holds(name)) return true;
  const std::string found = FindFileNoCase(workDir, name + ".ndx");
  std::error_code error;
  return !found.empty() && fs::is_regular_file(found, error);
}

// A folder that cannot be listed is skipped silently; subfolders are left alone, and symbolic
// links are removed as links.
void ClearWorkDir(const std::string& workDir) {
  std::error_code error;
  fs::directory_iterator it(workDir, error);
  if (error) return;
  for (const auto& entry : it) {
    std::error_code entryError;
    if (!entry.is_regular_file(entryError) && !entry.is_symlink(entryError)) continue;
    if (!fs::remove(entry.path(), entryError) || entryError)
      showError("File I/O error deleting " + entry.path().filename().string());
  }
}

}  // namespace ov
