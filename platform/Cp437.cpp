#include "platform/Cp437.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace ov {
namespace {

struct Cp437Table {
  std::array<char16_t, 256> toUnicode{};
  QHash<char16_t, unsigned char> fromUnicode;

  Cp437Table() {
    QStringDecoder decoder("IBM437");
    for (int byte = 0; byte < 256; ++byte) {
      const char raw = static_cast<char>(byte);
      const QString one = decoder.isValid() ? decoder.decode(QByteArray(&raw, 1))
                                            : QString(QChar(byte < 128 ? byte : '?'));
      toUnicode[static_cast<size_t>(byte)] = one.isEmpty() ? u'?' : one.at(0).unicode();
      fromUnicode.insert(toUnicode[static_cast<size_t>(byte)], static_cast<unsigned char>(byte));
    }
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
