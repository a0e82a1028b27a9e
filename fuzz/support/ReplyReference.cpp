/*
 * Rebuilds, without the reader, the list of replies a reply packet holds, so the fuzz checks can
 * compare the reader's take-up against it. EntriesNamed reads every matching reply file from the
 * zip whole. Walk then splits each file, from its second 128-byte block on, into replies using the
 * header marks, the date and the Blocks field. LeaveOutCutCopies and then LeaveOutTwins drop
 * replies that repeat ones held in other entries. Blanked clears the fields the reader rewrites,
 * so ReferenceReplies and Compared give headers in the same form.
 */
#include "fuzz/support/ReplyReference.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>

namespace ov::fuzz {
namespace {

// Offsets inside a 128-byte header block: the Blocks field is bytes 116 to 121, the active or
// killed mark is byte 122, the read mark is byte 125 and the date is bytes 8 to 15.
constexpr std::size_t kBlock = 128;
constexpr std::size_t kBlocksAt = 116;
constexpr std::size_t kBlocksWidth = 6;
constexpr std::size_t kActiveAt = 122;
constexpr std::size_t kReadMarkAt = 125;
constexpr std::size_t kDateAt = 8;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string BaseName(const std::string& entry) {
  const std::size_t slash = entry.find_last_of("/\\");
  return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

// The entries of the name, whole, in the order of the central directory.
std::optional<std::vector<std::string>> EntriesNamed(const std::filesystem::path& packet,
                                                     const std::string& name) {
  int error = 0;
  zip_t* archive = zip_open(packet.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return std::nullopt;
  std::vector<std::string> entries;
  bool whole = true;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  // The loop stops at the first entry not read whole, and then nothing is returned rather than a
  // partial list.
  for (zip_int64_t i = 0; whole && i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* entryName = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (entryName == nullptr || Lower(BaseName(entryName)) != Lower(name)) continue;
    zip_stat_t stat;
    zip_file_t* file = nullptr;
    // An entry counts as whole only when its size is known and under 64 MiB and it opens.
    whole = zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
            stat.size < (zip_uint64_t{64} << 20) &&
            (file = zip_fopen_index(archive, index, 0)) != nullptr;
    std::string bytes;
    if (whole) {
      bytes.resize(stat.size);
      whole = zip_fread(file, bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
      char more = 0;
      // Reading one more byte must give 0, so an entry longer than its stated size is not taken as
      // whole.
      whole = whole && zip_fread(file, &more, 1) == 0;
    }
    if (file != nullptr) whole = zip_fclose(file) == 0 && whole;
    entries.push_back(std::move(bytes));
  }
  // zip_discard closes the archive without writing anything back.
  zip_discard(archive);
  if (!whole) return std::nullopt;
  return entries;
}

// The Blocks field: digits and blanks, an optional plus; 0 when it is no number.
int64_t CountIn(std::string_view header) {
  // Blanks anywhere in the six bytes are dropped, so " 1 2  " reads as 12. A lone "+" or any other
  // character gives 0. A minus sign is parsed and gives a negative count, which callers treat as
  // no count because they test for at least 1.
  std::string digits;
  for (char c : header.substr(kBlocksAt, kBlocksWidth))
    if (c != ' ') digits += c;
  std::string_view text = digits;
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (digits.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

bool Dated(std::string_view block) {
  // True when bytes 8 to 15 read as two digits, a dash or slash, two digits, a separator and two
  // digits, as in 01-15-24.
  auto digit = [&](std::size_t i) { return block[kDateAt + i] >= '0' && block[kDateAt + i] <= '9'; };
  auto separator = [&](std::size_t i) {
    return block[kDateAt + i] == '-' || block[kDateAt + i] == '/';
  };
  return digit(0) && digit(1) && separator(2) && digit(3) && digit(4) && separator(5) &&
         digit(6) && digit(7);
}

bool Marked(std::string_view block) {
  // Byte 122 must be 0xE1 or 0xE2; ReferenceReplies takes 0xE2 as killed.
  const auto active = static_cast<uint8_t>(block[kActiveAt]);
  return active == 0xE1 || active == 0xE2;
}

// A header: the active or killed mark, and a date or a count.
bool LooksLikeHeader(std::string_view block) {
  return Marked(block) && (Dated(block) || CountIn(block) >= 1);
}

// A header a reply's count may not span: mark, date and count.
bool StartsAnotherReply(std::string_view block) {
  // Stricter than LooksLikeHeader, so a text block that carries a mark with only a date or only a
  // count does not shorten a counted reply.
  return Marked(block) && Dated(block) && CountIn(block) >= 1;
}

// entry is the index of the reply file the reply came from; cut means the Blocks field asked for
// more blocks than were taken; kept turns false when the reply is left out as a copy.
struct WalkedReply {
  std::size_t entry = 0;
  std::string bytes;        // its blocks, a cut last one filled up with blanks
  std::size_t length = 0;   // the bytes it has in the entry
  bool cut = false;
  bool kept = true;
};

// The replies of one reply file from block 2 on.
bool Walk(const std::string& file, std::size_t entry, std::vector<WalkedReply>& replies) {
  // The file is padded with blanks to whole blocks so every block view is 128 bytes long; block 1
  // is skipped and the walk starts at block 2.
  const std::size_t blocks = (file.size() + kBlock - 1) / kBlock;
  std::string padded = file;
  padded.resize(blocks * kBlock, ' ');
  auto block = [&](std::size_t number) {  // numbered from 1
    return std::string_view(padded).substr((number - 1) * kBlock, kBlock);
  };
  for (std::size_t at = 2; at <= blocks;) {
    const std::string_view header = block(at);
    // A position that does not look like a header fails the whole entry, and ReferenceReplies then
    // gives nothing.
    if (!LooksLikeHeader(header)) return false;
    const std::size_t room = blocks + 1 - at;
    const int64_t counted = CountIn(header);
    std::size_t extent = 0;
    // The Blocks field is trusted only when it fits in the blocks left and ends at the file end or
    // just before another header-like block, and only when no block inside it starts another
    // reply.
    if (counted >= 1 && static_cast<std::size_t>(counted) <= room &&
        (static_cast<std::size_t>(counted) == room || LooksLikeHeader(block(at + counted)))) {
      extent = static_cast<std::size_t>(counted);
      for (std::size_t inside = at + 1; inside < at + extent; ++inside)
        if (StartsAnotherReply(block(inside))) extent = 0;
    }
    // Otherwise the reply runs to the next header-like block or to the file end. Example: a
    // 600-byte file has 5 blocks; a header at block 2 counting 9, with no header after it, gets
    // extent 4, is cut since 9 > 4, and has length 472.
    if (extent == 0) {
      extent = room;
      for (std::size_t next = at + 1; next <= blocks; ++next)
        if (LooksLikeHeader(block(next))) {
          extent = next - at;
          break;
        }
    }
    WalkedReply reply;
    reply.entry = entry;
    reply.bytes = std::string(padded.substr((at - 1) * kBlock, extent * kBlock));
    // length leaves out the padding of the last block, so cut copies compare by the bytes the
    // entry really has.
    reply.length = std::min(extent * kBlock, file.size() - (at - 1) * kBlock);
    reply.cut = counted > static_cast<int64_t>(extent);
    replies.push_back(std::move(reply));
    at += extent;
  }
  return true;
}

// A cut reply whose whole copy another entry holds is that copy, cut short.
void LeaveOutCutCopies(std::vector<WalkedReply>& replies) {
  // A cut reply is dropped when an uncut reply of another entry has the same header block and
  // begins with the cut reply's real bytes, padding excluded.
  for (WalkedReply& cut : replies) {
    if (!cut.cut) continue;
    const std::string_view part = std::string_view(cut.bytes).substr(0, cut.length);
    for (const WalkedReply& whole : replies)
      if (!whole.cut && whole.entry != cut.entry &&
          whole.bytes.compare(0, kBlock, cut.bytes, 0, kBlock) == 0 &&
          std::string_view(whole.bytes).starts_with(part))
        cut.kept = false;
  }
}

// In each entry, as many copies of a reply as the earlier entries kept are
// that entry's twins: left out, the first ones first.
void LeaveOutTwins(std::vector<WalkedReply>& replies) {
  // Entries were walked in order, so each entry's replies are contiguous. keptBefore counts the
  // kept copies of each exact byte string in earlier entries. Example: entry 0 keeps A; entry 1
  // holds A, A, C, so its first A is dropped, its second A and C stay, and keptBefore[A] becomes
  // 2. Copies within one entry are never dropped against each other.
  std::map<std::string, std::size_t> keptBefore;
  std::size_t first = 0;
  while (first < replies.size()) {
    std::size_t end = first;
    while (end < replies.size() && replies[end].entry == replies[first].entry) ++end;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = first; i < end; ++i) {
      if (!replies[i].kept) continue;
      if (seen[replies[i].bytes]++ < keptBefore[replies[i].bytes]) replies[i].kept = false;
    }
    for (std::size_t i = first; i < end; ++i)
      if (replies[i].kept) ++keptBefore[replies[i].bytes];
    first = end;
  }
}

std::string Blanked(std::string header) {
  // The header is padded to 128 bytes, and bytes 116 to 122 (the Blocks field and the active mark)
  // and the read mark at 125 are blanked.
  header.resize(kBlock, ' ');
  for (std::size_t i = kBlocksAt; i <= kActiveAt; ++i) header[i] = ' ';
  header[kReadMarkAt] = ' ';
  return header;
}

}  // namespace

std::optional<std::vector<ComparedReply>> ReferenceReplies(const std::filesystem::path& packet,
                                                           const std::string& bbsId) {
  const auto entries = EntriesNamed(packet, bbsId + ".msg");
  if (!entries) return std::nullopt;
  std::vector<WalkedReply> walked;
  for (std::size_t entry = 0; entry < entries->size(); ++entry)
    if (!Walk((*entries)[entry], entry, walked)) return std::nullopt;
  LeaveOutCutCopies(walked);
  LeaveOutTwins(walked);
  std::vector<ComparedReply> replies;
  for (const WalkedReply& reply : walked)
    if (reply.kept)
      replies.push_back({Blanked(reply.bytes.substr(0, kBlock)), reply.bytes.substr(kBlock),
                         static_cast<uint8_t>(reply.bytes[kActiveAt]) == 0xE2});
  return replies;
}

std::vector<ComparedReply> Compared(const std::vector<TakenUpReply>& replies) {
  std::vector<ComparedReply> compared;
  for (const TakenUpReply& reply : replies)
    compared.push_back({Blanked(reply.header), reply.body, reply.killed});
  return compared;
}

}  // namespace ov::fuzz
