/*
 * Converts between code page 437 bytes and Qt's UTF-16 text using one byte-to-character array,
 * computed at compile time, and a reverse hash built from it on first use. ToCp437 reads the hash.
 * Cp437Upper goes forward through the array, applies Qt's case mapping and comes back through the
 * hash, so a capital is used only when it has a byte of its own.
 */
#include "platform/Cp437.h"

#include <QHash>

#include <array>

namespace ov {
namespace {

// The pictures boards draw with bytes 0x01 to 0x1F. TAB, LF and CR keep
// their meaning and ESC stays a control character (it starts colour codes).
constexpr std::array<char16_t, 32> kControlGlyphs = {
    0,      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\t',     u'\n',     u'\u2642', u'\u2640', u'\r',     u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u001B', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

// Bytes 0x80 to 0xFF: accented letters, box drawing, Greek and mathematics.
constexpr std::array<char16_t, 128> kUpperHalf = {
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u03BC', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

// Order matters: identity for 0 to 127, then glyphs over 0x01 to 0x1F, then DEL, then the upper
// half; the glyph loop skips byte 0, which stays NUL.
constexpr std::array<char16_t, 256> MakeToUnicode() {
  std::array<char16_t, 256> toUnicode{};
  for (size_t byte = 0; byte < 128; ++byte) toUnicode[byte] = static_cast<char16_t>(byte);
  for (size_t byte = 1; byte < kControlGlyphs.size(); ++byte) toUnicode[byte] = kControlGlyphs[byte];
  // DEL shows as the control character that code page 437 pairs it with.
  toUnicode[0x7F] = u'\u001A';
  for (size_t byte = 0; byte < kUpperHalf.size(); ++byte) toUnicode[128 + byte] = kUpperHalf[byte];
  return toUnicode;
}

constexpr std::array<char16_t, 256> kToUnicode = MakeToUnicode();

// Built at the first text that goes back to packet bytes.
struct FromUnicodeMap {
  QHash<char16_t, unsigned char> map;

  // Insert replaces an existing key, so a character shown by two bytes would map back to the
  // higher one. The second loop only fills gaps: U+0001 maps back to byte 1, but U+001A already
  // belongs to DEL and stays 0x7F.
  FromUnicodeMap() {
    for (int byte = 0; byte < 256; ++byte)
      map.insert(kToUnicode[static_cast<size_t>(byte)], static_cast<unsigned char>(byte));
    // Text typed or pasted with control characters keeps their bytes.
    for (char16_t control = 1; control < 0x20; ++control)
      if (!map.contains(control)) map.insert(control, static_cast<unsigned char>(control));
  }
};

// Built once, on the first call, with initialisation the language makes thread-safe.
const QHash<char16_t, unsigned char>& fromUnicode() {
  static const FromUnicodeMap instance;
  return instance.map;
}

}  // namespace

// One byte gives one UTF-16 unit, so the string is sized once and filled through its buffer.
QString FromCp437(std::string_view bytes) {
  const auto& map = kToUnicode;
  QString text;
  text.resize(static_cast<qsizetype>(bytes.size()));
  QChar* out = text.data();
  for (unsigned char byte : bytes) *out++ = QChar(map[byte]);
  return text;
}

QStringList FromCp437Lines(const std::vector<std::string>& lines) {
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text << FromCp437(line);
  return text;
}

std::string ToCp437(const QString& text) {
  const auto& map = fromUnicode();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (QChar ch : text) {
    // Each UTF-16 unit is looked up alone: a character beyond U+FFFF is two surrogates, so it
    // becomes two kNoCp437Form bytes.
    auto it = map.constFind(ch.unicode());
    bytes += it == map.constEnd() ? kNoCp437Form : static_cast<char>(it.value());
  }
  return bytes;
}

std::string Cp437Upper(std::string_view bytes) {
  // Built once. For example, 'a' (0x61) shows as U+0061, Qt upper-cases it to U+0041, and the hash
  // returns 0x41. A byte whose character is unchanged, or whose capital has no byte, keeps its own
  // value.
  static const std::array<unsigned char, 256> kUpper = [] {
    std::array<unsigned char, 256> upper{};
    const auto& map = fromUnicode();
    for (std::size_t byte = 0; byte < upper.size(); ++byte) {
      upper[byte] = static_cast<unsigned char>(byte);
      const char16_t capital = QChar(kToUnicode[byte]).toUpper().unicode();
      if (capital == kToUnicode[byte]) continue;
      if (const auto it = map.constFind(capital); it != map.constEnd()) upper[byte] = it.value();
    }
    return upper;
  }();
  std::string text(bytes);
  for (char& c : text) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
  return text;
}

// Goes through FromCp437, so the UTF-8 carries the glyphs a window would show and bytes above 0x7F
// never pass through as invalid UTF-8.
std::string Cp437ToUtf8(std::string_view bytes) { return FromCp437(bytes).toStdString(); }

}  // namespace ov
