/*
 * Maps a font name to a family of this system by matching its trimmed text against two fixed
 * lists; SystemFont builds a QFont from the mapped family.
 */
#include "platform/FontNames.h"

#include <QGuiApplication>

namespace ov {
namespace {

const char* const kFixedPitchNames[] = {"System", "Terminal", "Fixedsys", "Courier New", "Courier"};
const char* const kProportionalNames[] = {"MS Sans Serif", "MS Serif", "Arial", "Times New Roman",
                                          "Small Fonts", "MS Shell Dlg"};

// Compares without regard to case, so "courier new" maps like "Courier New".
bool isOneOf(const QString& name, const auto& names) {
  for (const char* known : names)
    if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

QString SystemFontFamily(const QString& name) {
  const QString trimmed = name.trimmed();
  if (isOneOf(trimmed, kFixedPitchNames)) return QString::fromLatin1(kFixedPitchFamily);
  if (trimmed.isEmpty() || isOneOf(trimmed, kProportionalNames))
    return QGuiApplication::font().family();
  return trimmed;
}

QFont SystemFont(const QString& name, int pointSize) {
  QFont font(SystemFontFamily(name));
  if (pointSize > 0) font.setPointSize(pointSize);
  // Tested on the result, so a name from the options that already equals kFixedPitchFamily is
  // marked fixed-pitch too.
  if (font.family() == QLatin1String(kFixedPitchFamily)) font.setFixedPitch(true);
  return font;
}

}  // namespace ov
