#pragma once
// The one gate for names that come from a packet or a message (archive
// entries, attachment and download names, MIME and uudecode names, the BBS
// ID, conference numbers) before they touch a path.
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// A plain file name: one component, never empty, "." or "..", with no folder
// separator, drive colon, wildcard or control character, and not beginning
// with the archive component's mask marks "<" and ">". Answers the name
// unchanged when it is safe, nothing when it is refused.
std::optional<std::string> SafeFileName(std::string_view name);

// A BBS ID or a conference number used inside a file name: only letters,
// digits, "_" and "-", never empty.
std::optional<std::string> SafeBoardId(std::string_view id);

// True when the name holds a "*" or "?".
bool HasWildcard(std::string_view name);

// The message that tells the user a name (code page 437 bytes) was refused.
std::string RefusedNameText(std::string_view name);
// The same for a name in UTF-8 (a MIME part's, decoded from its character set).
std::string RefusedUtf8NameText(std::string_view name);

}  // namespace ov
