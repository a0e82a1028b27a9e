#pragma once
// Files inside a packet are matched without regard to case: "CONTROL.DAT"
// is "control.dat". This finds them in the work and board folders.
#include <string>

namespace ov {

// The path of the file in the folder whose name equals the given name
// without regard to case (the exact name wins); empty when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

std::string LowerCase(std::string text);
std::string UpperCase(std::string text);

// The last component of a path.
std::string FileNameOf(const std::string& path);
// An archive entry's name without its folders, whichever separator ("/"
// or "\\") the archive used.
std::string EntryBaseName(const std::string& entryName);
// True when the path's extension, upper-cased, is the given one (".REP").
bool HasExtension(const std::string& path, const char* upperExtension);
// The name a file kept aside takes at its number'th try: the name itself
// first, then "<name>-2", "<name>-3", ...
std::string NumberedName(const std::string& name, int number);

}  // namespace ov
