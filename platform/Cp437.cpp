#include "platform/Cp437.h"

#include <QHash>
#include <QStringDecoder>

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

struct Cp437Table {
  std::array<char16_t, 256> toUnicode{};
  QHash<char16_t, unsigned char> fromUnicode;

  Cp437Table() {
    QStringDecoder decoder("IBM437");
    for (int byte = 0; byte < 256; ++byte) {
      const char raw = static_cast<char>(byte);
      const QString one = decoder.isValid() ? decoder.decode(QByteArray(&raw, 1))
                                            : QString(QChar(byte < 128 ? byte : '?'));
      char16_t unicode = one.isEmpty() ? u'?' : one.at(0).unicode();
      if (byte > 0 && byte < static_cast<int>(kControlGlyphs.size()))
        unicode = kControlGlyphs[static_cast<size_t>(byte)];
      toUnicode[static_cast<size_t>(byte)] = unicode;
      fromUnicode.insert(unicode, static_cast<unsigned char>(byte));
    }
    // Text typed or pasted with control characters keeps their bytes.
    for (char16_t control = 1; control < 0x20; ++control)
      if (!fromUnicode.contains(control))
        fromUnicode.insert(control, static_cast<unsigned char>(control));
  }
};

const Cp437Table& table() {
  static const Cp437Table instance;
  return instance;
}

}  // namespace

QString FromCp437(std::string_view bytes) {
  const auto& map = table().toUnicode;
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
  const auto& map = table().fromUnicode;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (QChar ch : text) {
    auto it = map.constFind(ch.unicode());
    bytes += it == map.constEnd() ? '?' : static_cast<char>(it.value());
  }
  return bytes;
}

std::string Cp437ToUtf8(std::string_view bytes) { return FromCp437(bytes).toStdString(); }

}  // namespace ov
