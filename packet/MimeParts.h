#pragma once
// The MIME attachments written into a message's text: each part whose
// Content-Type is an application type, with the file name its "name"
// parameter gives and the lines of its encoded data.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

struct MimePart {
  std::string name;                // as the message gives it: not yet a safe name
  std::vector<std::string> lines;  // the encoded data, up to the next boundary
  bool operator==(const MimePart&) const = default;
};

// The value of the "name" parameter in the text of a Content-Type header
// (its continuation lines joined to it), quoted or not; nothing when there
// is none. "filename" and other parameters ending in "name" do not count.
std::optional<std::string> MimeNameParameter(std::string_view header);

// The application parts of a message, in order. A part starts at a line
// that holds both "Content-Type" and "application" (in any case); its name
// is looked for on that line and on the continuation lines after it (lines
// that begin with a blank or a tab); its data starts after the first empty
// line and ends before the next boundary line ("--") or with the message.
// A part without a name is passed over.
std::vector<MimePart> FindMimeParts(const std::vector<std::string>& lines);

}  // namespace ov
