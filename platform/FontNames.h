#pragma once
// The font names of the reader's settings and forms are Windows fonts. Here
// they meet the fonts of this system: the fixed-pitch ones ("System",
// "Terminal", "Fixedsys", "Courier New", "Courier") become a fixed-pitch
// font, so that box drawing and columns line up; the other Windows names
// ("MS Sans Serif", "Arial", ...) become the desktop's font. Any other name
// is a font of this system (chosen in the options) and stays as it is.
#include <QFont>
#include <QString>

namespace ov {

inline constexpr const char* kFixedPitchFamily = "DejaVu Sans Mono";

QString SystemFontFamily(const QString& name);
// A font of that name and point size, as SystemFontFamily maps the name.
QFont SystemFont(const QString& name, int pointSize);

}  // namespace ov
