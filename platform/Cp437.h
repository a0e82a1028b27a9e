#pragma once
// Packet text is bytes in code page 437; the windows show and take Unicode.
#include <QString>
#include <string>
#include <string_view>

namespace ov {

QString FromCp437(std::string_view bytes);
// A character without a code page 437 form becomes "?".
std::string ToCp437(const QString& text);

}  // namespace ov
