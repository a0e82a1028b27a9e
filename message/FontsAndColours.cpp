/*
 * Converts colours and fonts between the settings' form and Qt's, in both directions.
 */
#include "message/FontsAndColours.h"

#include "platform/FontNames.h"

namespace ov {

QColor ToQColor(TColor color) {
  // Red is the low byte. For example, 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

QFont ToQFont(const FontSetting& setting, const QFont& fallback) {
  return ToQFont(FontChoice{setting.Name, setting.Size, setting.Bold, setting.Italic}, fallback);
}

void StoreQFont(const QFont& font, FontSetting& setting) {
  setting.Name = font.family().toStdString();
  // pointSize is -1 for a font sized in pixels; the stored size is then kept.
  if (font.pointSize() > 0) setting.Size = font.pointSize();
  setting.Bold = font.bold();
  setting.Italic = font.italic();
}

FontChoice ToFontChoice(const QFont& font) {
  // Here a -1 size passes through; ToQFont then keeps the fallback's size, since it applies only
  // sizes above 0.
  return FontChoice{font.family().toStdString(), font.pointSize(), font.bold(), font.italic()};
}

QFont ToQFont(const FontChoice& choice, const QFont& fallback) {
  QFont font = fallback;
  // The Windows names of the settings ("System", "Terminal") become fonts of
  // this system.
  if (!choice.name.empty()) {
    const QFont mapped = SystemFont(QString::fromStdString(choice.name), choice.size);
    font.setFamily(mapped.family());
    font.setFixedPitch(mapped.fixedPitch());
  }
  // A size of 0 or less keeps the fallback font's size.
  if (choice.size > 0) font.setPointSize(choice.size);
  font.setBold(choice.bold);
  font.setItalic(choice.italic);
  return font;
}

}  // namespace ov
