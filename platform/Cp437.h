#pragma once
// Packet text is bytes in code page 437; the windows show and take Unicode.
// The one rule for text bound for the screen: packet bytes reach a window or
// a message box only through these conversions, never read as UTF-8. A
// message the engine writes (UTF-8) takes packet bytes through Cp437ToUtf8.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// Bytes 0x01 to 0x1F show as the glyphs of code page 437 (a smiley, a
// heart, arrows, ...), except TAB, LF, CR and ESC.
QString FromCp437(std::string_view bytes);
// Each line through FromCp437.
QStringList FromCp437Lines(const std::vector<std::string>& lines);
// What a character without a code page 437 form becomes.
inline constexpr char kNoCp437Form = '?';
// A character without a code page 437 form becomes kNoCp437Form.
std::string ToCp437(const QString& text);
// Letters in upper case, as code page 437 has them ("\x81" is "\x9A", ü is
// Ü); a letter whose capital has no form there stays as it is.
std::string Cp437Upper(std::string_view bytes);
// Packet bytes as UTF-8, for a message or prompt the engine puts together.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace ov
