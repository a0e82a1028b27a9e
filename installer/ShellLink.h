#pragma once
// Shortcuts as freedesktop desktop entries: a ".desktop" file in the user's
// applications folder (a program group is a subfolder of it) that starts
// the target program.
#include <string>

namespace ov {

inline constexpr const char* kShortcutExtension = ".desktop";

// The argument as the Exec key of a desktop entry holds it: quoted, with
// '"', '`', '$' and '\' escaped by the quoting rule, '%' doubled, and then
// escaped as a string value ('\' doubled, line breaks and tabs as \n \r \t).
std::string DesktopExecArgument(const std::string& argument);
// A text as a string value of a desktop entry.
std::string DesktopStringValue(const std::string& text);

// Writes the shortcut file (replacing one that is there) for the target,
// named and described by description. False with the reason in error.
bool CreateShellLink(const std::string& target, const std::string& shortcutFile,
                     const std::string& description, std::string* error);

}  // namespace ov
