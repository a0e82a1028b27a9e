#pragma once
// The MIME attachments written into a message's text: each part that names
// a file, whatever its type, with that name, its transfer encoding and the
// lines of its encoded data. Names are read as mail programs write them:
// Content-Disposition's "filename" or Content-Type's "name", quoted or not,
// in the RFC 2231 forms (filename*=utf-8''caf%C3%A9.txt, continued as
// filename*0*=, filename*1*=, ...) and as RFC 2047 encoded words.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

struct MimePart {
  std::string name;                // UTF-8, as the message gives it: not yet a safe name
  // The transfer encoding in lower case ("base64", "quoted-printable", ...);
  // without one, "base64" for an application type (as the reader's own
  // inserts of old were written), else "7bit".
  std::string encoding;
  std::vector<std::string> lines;  // the encoded data, up to the part's end
  bool operator==(const MimePart&) const = default;
};

// The file name that a part's Content-Type and Content-Disposition header
// fields (whole fields, continuation lines joined) give it, in UTF-8: the
// disposition's "filename" first, else the type's "name"; nothing when
// neither names a file. Values that are not in a declared character set
// are code page 437, as the message's text. A name that is a path gives its
// last component ("/" and "\" both separate), as mail programs save it.
std::optional<std::string> MimeFileName(std::string_view contentType,
                                        std::string_view disposition);

// The parts of a message that name a file, in order. A part's header
// fields start at a "Content-..." or "MIME-Version" line and run to the
// first empty line (continuation lines begin with a blank or a tab); its
// data follows and ends before the next boundary line: one that a
// multipart's "boundary" parameter declares or the boundary line the part
// began with (just before its header fields), or, where neither is known or
// the data is base64, any line that begins with "--". Multipart and
// message parts hold other parts and are never files themselves.
std::vector<MimePart> FindMimeParts(const std::vector<std::string>& lines);

bool IsBase64Part(const MimePart& part);
// The bytes of a part that is not base64: quoted-printable decoded, any
// other encoding as it stands; lines joined by CR LF, as mail carries them.
std::string DecodedPartBytes(const MimePart& part);

}  // namespace ov
