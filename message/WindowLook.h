#pragma once
// The colours and fonts of the settings as the message windows use them.
#include <QColor>
#include <QFont>

#include "packet/PacketState.h"

namespace ov {

// Settings colours are 0x00BBGGRR values.
inline QColor ToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// The font of a setting; what the setting leaves open stays as in fallback.
inline QFont ToQFont(const FontSetting& setting, const QFont& fallback) {
  QFont font = fallback;
  if (!setting.Name.empty()) font.setFamily(QString::fromStdString(setting.Name));
  if (setting.Size > 0) font.setPointSize(setting.Size);
  font.setBold(setting.Bold);
  font.setItalic(setting.Italic);
  return font;
}

}  // namespace ov
