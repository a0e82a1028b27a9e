#pragma once
// The QWKE extension files. toreader.ext comes with the mail packet: AREA
// lines with flag letters, the user's keywords, filters and twits, the files
// sent with the packet (FILE) and the attached files (ATTACH). It is read
// once per packet into a parsed form. todoor.ext is written by the reader,
// one command line per change, and travels in the reply packet.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ov {

struct OpenPacketRecord;

inline constexpr const char* kToReaderFileName = "toreader.ext";
inline constexpr const char* kToDoorFileName = "todoor.ext";

// Bits of an area's flag set, one per flag letter of an AREA line.
namespace AreaFlag {
inline constexpr uint32_t All = 0x000001;             // a
inline constexpr uint32_t Personal = 0x000002;        // p
inline constexpr uint32_t PersonalAndAll = 0x000004;  // g
inline constexpr uint32_t IncludeOwn = 0x000008;      // w
inline constexpr uint32_t KeywordSearch = 0x000010;   // k
inline constexpr uint32_t FilterSearch = 0x000020;    // f
inline constexpr uint32_t ForcedRead = 0x000040;      // F
inline constexpr uint32_t NoReplies = 0x000080;       // B
inline constexpr uint32_t Private = 0x000100;         // P
inline constexpr uint32_t Public = 0x000200;          // O
inline constexpr uint32_t General = 0x000400;         // X
inline constexpr uint32_t ReadOnly = 0x000800;        // R
inline constexpr uint32_t NoRepliesZ = 0x001000;      // Z
inline constexpr uint32_t Local = 0x002000;           // L
inline constexpr uint32_t NetMail = 0x004000;         // N
inline constexpr uint32_t EchoMail = 0x008000;        // E
inline constexpr uint32_t Internet = 0x010000;        // I
inline constexpr uint32_t Newsgroup = 0x020000;       // U
inline constexpr uint32_t HandlesOnly = 0x040000;     // H
inline constexpr uint32_t AliasAllowed = 0x080000;    // A
inline constexpr uint32_t AttachedFiles = 0x100000;   // &
}  // namespace AreaFlag

// The bit of one flag letter; 0 for any other character.
uint32_t AreaFlagBit(char letter);
uint32_t AreaFlagsOf(std::string_view letters);

// Word n of a line (0 the first): n times, everything up to and including
// the first blank is removed while there is one; the text is then cut before
// its first blank; "0" is put in front up to 3 characters.
std::string FieldWord(std::string_view line, int n);
// FieldWord(line, 1) and (line, 2) of a line beginning "AREA", else the line.
std::string AreaNumber(std::string_view line);
std::string AreaLetters(std::string_view line);

// True when the line begins with the keyword; the keyword and the one
// character after it are then removed from the line.
bool IsRequestLine(std::string& line);
bool IsKeywordLine(std::string& line);
bool IsFilterLine(std::string& line);
bool IsTwitLine(std::string& line);

// toreader.ext as read once.
struct ToReaderCache {
  std::string path;
  uintmax_t size = 0;
  std::time_t modified = 0;
  long modifiedNanoseconds = 0;

  std::unordered_map<std::string, uint32_t> areaFlags;     // AREA number text -> OR of its lines
  std::vector<std::pair<std::string, std::string>> areas;  // number and letters, file order
  std::vector<std::string> keywords;
  std::vector<std::string> filters;
  std::vector<std::string> twits;
  std::vector<std::string> fileLines;    // FILE within the first 5 characters
  std::vector<std::string> attachLines;  // ATTACH within the first 7 characters
  std::vector<std::string> attachAndFileLines;
};

ToReaderCache ParseToReaderExt(const std::vector<std::string>& lines);

enum class ToReaderStatus { Loaded, Missing, Unreadable };
// The parsed toreader.ext of the work folder, kept in packetState().Packet.ToReader
// and read again only when the file changed.
ToReaderStatus LoadToReaderExt(std::shared_ptr<const ToReaderCache>& toReader);
// Drops the parsed file (packet closed or reset).
void ForgetToReaderExt();

// ORs into flags the letters of every AREA line of that number (padded to 3
// digits by the caller). False when the packet is not QWKE or toreader.ext
// is missing or unreadable (with a message for the last two).
bool GetAreaFlags(const std::string& number, uint32_t& flags);
// The number of the last AREA line whose letters hold the letter, cut to
// maxLength; number is untouched and the result false when none does.
bool FindAreaWithFlag(std::string& number, std::size_t maxLength, char letter);

// Appends the line (its first line only) and CR LF to todoor.ext in one
// write, creating the file; false, with a message, when it fails, and the
// file is left as it was.
bool AppendToDoorExt(std::string_view line);

// The lines written to todoor.ext.
std::string AreaAddLine(std::string_view number, std::string_view letters);
std::string AreaDropLine(std::string_view number);
enum class DoorList { Keyword, Filter, Twit };
std::string DoorListAddLine(DoorList list, std::string_view text);
std::string DoorListRemoveLine(DoorList list, std::string_view text);
std::string RequestLine(std::string_view fileName);

// The current keywords, filters or twits: those of toreader.ext, then the
// additions of todoor.ext; a removal line of todoor.ext is not listed and
// cancels every earlier line of its value.
void LoadKeywords(std::vector<std::string>& list);
void LoadFilters(std::vector<std::string>& list);
void LoadTwits(std::vector<std::string>& list);
// The files requested in todoor.ext.
void LoadRequests(std::vector<std::string>& list);
// From toreader.ext: the FILE values (the line less its first five
// characters), the ATTACH and FILE lines, the ATTACH lines. Empty without a
// message when the file is missing.
void LoadDownloads(std::vector<std::string>& list);
void LoadAttachAndFileLines(std::vector<std::string>& list);
void LoadAttachLines(std::vector<std::string>& list);

// Fills the 30 attached-file slots and the 30 download names of the packet
// from ATTACH and FILE lines; further lines are ignored. A name that is not a
// plain file name is refused and listed in the result.
std::vector<std::string> FillAttachedFiles(const ToReaderCache& toReader, OpenPacketRecord& packet);
// The same from the work folder's toreader.ext, telling the user once about
// refused names. False when toreader.ext is missing (silently) or unreadable
// ("Could not read required file - TOREADER.EXT").
bool LoadAttachedFiles();

}  // namespace ov
