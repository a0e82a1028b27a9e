#pragma once
// The settings keep colours as 0x00BBGGRR values and fonts as names, sizes
// and styles; the windows draw with Qt's colours and fonts. The one place
// that converts between them.
#include <QColor>
#include <QFont>

#include "packet/PacketState.h"
#include "platform/DialogService.h"

namespace ov {

QColor ToQColor(TColor color);
// The setting's name, size and style on top of the fallback font.
QFont ToQFont(const FontSetting& setting, const QFont& fallback);
// The font's name, size and style; the colour stays the setting's own.
void StoreQFont(const QFont& font, FontSetting& setting);

FontChoice ToFontChoice(const QFont& font);
QFont ToQFont(const FontChoice& choice, const QFont& fallback);

}  // namespace ov
