#pragma once
// Plain procedures shared by the packet code and the reader's windows:
// trimming and padding, fixed-field numbers, tab fields, the quote wrap step,
// colour names, prompts, Boolean settings and work-folder cleanup.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QDateTime;

namespace ov {

constexpr std::size_t kShortStringMax = 255;
std::string ShortString(std::string_view text);  // cut to 255 characters

std::string TrimLeftCh(std::string_view text, char ch);
std::string TrimRightCh(std::string_view text, char ch);
std::string TrimCh(std::string_view text, char ch);
std::string RemoveBlanks(std::string_view text);
std::string FirstWord(std::string_view text);
// Two names alike without regard to (ASCII) case or trailing blanks, as the
// header fields of a reply and the names it answers are compared.
bool SameName(std::string_view a, std::string_view b);
std::string PadTo(std::string_view text, int width, bool& cut);
std::string PadTo(std::string_view text, int width);

// Scans tab-separated fields; position is 1-based and becomes 0 after the
// last field.
void NextTabField(std::string_view line, int& position, std::string& field);

std::string WordToStr(uint8_t low, uint8_t high);
// The first width characters with every blank removed, as a decimal number;
// 0 when empty or not a number.
int32_t FieldToInt(std::string_view field, int width);
int Percent(int64_t a, int64_t b);
// a as a percentage of b, rounded; 0 when b is not above 0.
int RoundedPercent(int64_t a, int64_t b);
inline int Min(int a, int b) { return a < b ? a : b; }

// The quote wrap step; maxLineLength is the "Max Line Length" setting.
int FindWrapPos(std::string_view line, int maxLineLength);
bool WrapQuoteLine(std::string& line, std::string& overflow, int maxLength,
                   int maxLineLength);

// Colours are 0x00BBGGRR values.
using TColor = uint32_t;
std::string ColorToName(TColor color);
TColor NameToColor(std::string_view name);

// Asks before an existing file is replaced; true at once when it is absent.
bool AskOverwrite(const std::string& fileName);
bool FileInfo(const std::string& fileName, std::string& sizeText, std::string& dateText);
// True when both files exist and hold the same bytes.
bool SameFileContents(const std::string& a, const std::string& b);
// The bytes of the file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// "Size 1,234 bytes" and "Date <short date> Time <long time>", as FileInfo
// and the archive entry look-up show them.
std::string SizeText(int64_t size);
std::string DateTimeText(const QDateTime& stamp);
bool PickFolder(const std::string& prompt, std::string& folder, int maxLength);
bool AskForText(const std::string& caption, const std::string& prompt,
                std::string& text, int maxLength);

void WriteConfigFlag(const std::string& section, const std::string& name, bool value);
bool ReadConfigFlag(const std::string& section, const std::string& name, bool defaultValue);

void SetDateSeparator(std::string_view dateFormat);
char DateSeparator();

// True when the open packet's store holds the index "<nnn>" (or
// "Personal"), or "<nnn>.ndx" exists in the work folder.
bool ConferenceHasIndex(const std::string& workDir, std::string_view conference);
// Deletes every file of the work folder; each one that stays gives
// "File I/O error deleting <name>" and the rest are still deleted.
void ClearWorkDir(const std::string& workDir);

}  // namespace ov
