/*
 * Writes a shortcut as a desktop entry. The description goes into Name and Comment as an escaped
 * string value, and the target goes into Exec, quoted by DesktopExecArgument. QSaveFile replaces
 * the shortcut file only when the whole write commits.
 */
#include "installer/ShellLink.h"

#include <QSaveFile>
#include <QString>

namespace ov {
namespace {

std::string EscapeString(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string DesktopExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    // Quoting comes before string escaping. For example, a\b becomes "a\\b" in quotes, then
    // EscapeString doubles each backslash again, so Exec holds "a\\\\b".
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EscapeString(quoted);
}

std::string DesktopStringValue(const std::string& text) { return EscapeString(text); }

bool CreateShellLink(const std::string& target, const std::string& shortcutFile,
                     const std::string& description, std::string* error) {
  const std::string entry = "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Version=1.0\n"
                            "Name=" + DesktopStringValue(description) + "\n"
                            "Comment=" + DesktopStringValue(description) + "\n"
                            "Exec=" + DesktopExecArgument(target) + "\n"
                            "Terminal=false\n";
  QSaveFile file(QString::fromStdString(shortcutFile));
  // A failed open, a short write or a failed commit all fall through to report the save file's
  // error string.
  if (file.open(QIODevice::WriteOnly) &&
      file.write(entry.data(), static_cast<qint64>(entry.size())) ==
          static_cast<qint64>(entry.size()) &&
      file.commit())
    return true;
  if (error) *error = file.errorString().toStdString();
  return false;
}

}  // namespace ov
