#include "packet/MimeParts.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <map>

#include "components/Uucoder.h"
#include "packet/FileNames.h"
#include "platform/Cp437.h"

namespace ov {
namespace {

constexpr std::string_view kBlanks = " \t";
// More sections of one continued parameter than any mail program writes.
constexpr int kMaxSections = 1000;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsEmptyLine(std::string_view line) { return Trimmed(line).empty(); }
bool IsContinuation(std::string_view line) {
  return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// ---- header fields -----------------------------------------------------------

// The name of a "Name: value" header field in lower case; empty when the
// line is no header field.
std::string FieldName(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  for (char c : line.substr(0, colon))
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return {};
  return LowerCase(std::string(line.substr(0, colon)));
}

bool StartsHeaderFields(std::string_view line) {
  const std::string name = FieldName(line);
  return name.starts_with("content-") || name == "mime-version";
}

struct Parameter {
  std::string attribute;  // lower case
  std::string value;      // without its quotes
};

struct FieldValue {
  std::string first;  // the type or disposition, lower case
  std::vector<Parameter> parameters;
};

// A quoted value without its quotes; only \" and \\ are escapes, as mail
// programs read them (a Windows path keeps its backslashes).
std::string Unquoted(std::string_view value) {
  if (value.empty() || value.front() != '"') return std::string(value);
  std::string text;
  for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
    const bool escape = value[i] == '\\' && i + 1 < value.size() &&
                        (value[i + 1] == '"' || value[i + 1] == '\\');
    if (escape) ++i;
    text += value[i];
  }
  return text;
}

// "type/subtype; a=1; b="x;y"": the first item and the parameters; a ";"
// inside quotes belongs to the value.
FieldValue ParseFieldValue(std::string_view field) {
  const std::size_t colon = field.find(':');
  const std::string_view value = colon == std::string_view::npos ? field : field.substr(colon + 1);
  std::vector<std::string> items(1);
  bool quoted = false;
  bool escaped = false;
  for (char c : value) {
    if (quoted) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      items.emplace_back();
      continue;
    }
    items.back() += c;
  }
  FieldValue parsed;
  parsed.first = LowerCase(std::string(Trimmed(items.front())));
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::size_t equals = items[i].find('=');
    if (equals == std::string::npos) continue;
    Parameter parameter{
        LowerCase(std::string(Trimmed(std::string_view(items[i]).substr(0, equals)))),
        Unquoted(Trimmed(std::string_view(items[i]).substr(equals + 1)))};
    if (!parameter.attribute.empty()) parsed.parameters.push_back(std::move(parameter));
  }
  return parsed;
}

// ---- character sets and encodings -------------------------------------------------

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%XX" (RFC 2231) or "=XX" (quoted-printable, RFC 2047) as the byte it
// stands for; any other character as it stands.
std::string HexDecoded(std::string_view text, char escape) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = i + 2 < text.size() && text[i] == escape ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low < 0) {
      bytes += text[i];
      continue;
    }
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

// Text in a declared character set as UTF-8; without one, or in a set this
// system does not know, the bytes are code page 437 as the message's text.
std::string InCharset(const std::string& bytes, const std::string& charset) {
  if (!charset.empty()) {
    QStringDecoder decoder(charset.c_str());
    if (decoder.isValid()) {
      const QString text = decoder(QByteArray::fromStdString(bytes));
      return text.toStdString();
    }
  }
  return Cp437ToUtf8(bytes);
}

// "utf-8'en'caf%C3%A9": the character set goes out, the rest is decoded.
std::string ExtendedValueBytes(std::string_view value, std::string* charset) {
  const std::size_t first = value.find('\'');
  const std::size_t second =
      first == std::string_view::npos ? first : value.find('\'', first + 1);
  if (second != std::string_view::npos) {
    if (charset) *charset = std::string(value.substr(0, first));
    value.remove_prefix(second + 1);
  }
  return HexDecoded(value, '%');
}

// One RFC 2047 encoded word "=?charset?B?...?=" at start: its text and
// where it ends; nothing when none stands there.
struct EncodedWord {
  std::string text;
  std::size_t end = 0;
};

std::optional<EncodedWord> EncodedWordAt(std::string_view text, std::size_t start) {
  const std::size_t charsetEnd = text.find('?', start + 2);
  if (charsetEnd == std::string_view::npos || charsetEnd + 2 >= text.size() ||
      text[charsetEnd + 2] != '?')
    return std::nullopt;
  const char encoding = static_cast<char>(text[charsetEnd + 1] & ~0x20);
  const std::size_t dataStart = charsetEnd + 3;
  const std::size_t dataEnd = text.find("?=", dataStart);
  if ((encoding != 'B' && encoding != 'Q') || dataEnd == std::string_view::npos)
    return std::nullopt;
  std::string charset(text.substr(start + 2, charsetEnd - start - 2));
  charset = charset.substr(0, charset.find('*'));  // a language after "*"
  std::string data(text.substr(dataStart, dataEnd - dataStart));
  std::string bytes;
  if (encoding == 'B') {
    bytes = Base64Bytes(data);
  } else {
    for (char& c : data)
      if (c == '_') c = ' ';
    bytes = HexDecoded(data, '=');
  }
  return EncodedWord{InCharset(bytes, charset), dataEnd + 2};
}

// A plain parameter value with its RFC 2047 encoded words decoded; blanks
// between two encoded words go.
std::string EncodedWordsDecoded(std::string_view text) {
  std::string decoded;
  std::size_t pos = 0;
  bool afterWord = false;
  for (std::size_t start = text.find("=?"); start != std::string_view::npos;
       start = text.find("=?", start + 2)) {
    if (start < pos) continue;
    const std::optional<EncodedWord> word = EncodedWordAt(text, start);
    if (!word) continue;
    const std::string_view gap = text.substr(pos, start - pos);
    if (!afterWord || !Trimmed(gap).empty()) decoded += Cp437ToUtf8(gap);
    decoded += word->text;
    pos = word->end;
    afterWord = true;
  }
  return decoded + Cp437ToUtf8(text.substr(pos));
}

// The value of a parameter in whichever form the field gives it: continued
// in sections (RFC 2231, "name*0*=", "name*1=", ...), extended ("name*="),
// or plain; nothing when the field has none.
std::optional<std::string> ParameterText(const FieldValue& field, const std::string& name) {
  std::optional<std::string> plain;
  std::optional<std::string> extended;
  std::map<int, const Parameter*> sections;
  const std::string starred = name + "*";
  for (const Parameter& parameter : field.parameters) {
    if (parameter.attribute == name) {
      plain = parameter.value;
    } else if (parameter.attribute == starred) {
      extended = parameter.value;
    } else if (parameter.attribute.starts_with(starred)) {
      std::string_view index = std::string_view(parameter.attribute).substr(starred.size());
      if (index.ends_with('*')) index.remove_suffix(1);
      int number = -1;
      const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), number);
      if (error == std::errc() && end == index.data() + index.size() && number >= 0 &&
          number < kMaxSections)
        sections[number] = &parameter;
    }
  }
  if (sections.contains(0)) {
    std::string bytes;
    std::string charset;
    for (int i = 0; sections.contains(i); ++i) {
      const Parameter& section = *sections[i];
      bytes += section.attribute.ends_with('*')
                   ? ExtendedValueBytes(section.value, i == 0 ? &charset : nullptr)
                   : section.value;
    }
    return InCharset(bytes, charset);
  }
  if (extended) {
    std::string charset;
    const std::string bytes = ExtendedValueBytes(*extended, &charset);
    return InCharset(bytes, charset);
  }
  if (plain) return EncodedWordsDecoded(*plain);
  return std::nullopt;
}

// ---- parts -------------------------------------------------------------------

struct PartHeader {
  std::string contentType;
  std::string disposition;
  std::string encoding;
};

// The fields from the line at i to the first empty line, continuation
// lines joined; i is left on the first line of the data. False when the
// fields end without an empty line (no data follows them).
bool ReadPartHeader(const std::vector<std::string>& lines, std::size_t& i, PartHeader& header) {
  std::string* last = nullptr;
  std::string ignored;
  for (; i < lines.size() && !IsEmptyLine(lines[i]); ++i) {
    const std::string& line = lines[i];
    if (IsContinuation(line) && last) {
      *last += ' ';
      *last += Trimmed(line);
      continue;
    }
    const std::string name = FieldName(line);
    if (name.empty()) return false;
    last = name == "content-type"                ? &header.contentType
           : name == "content-disposition"       ? &header.disposition
           : name == "content-transfer-encoding" ? &header.encoding
                                                 : &ignored;
    *last = line;
  }
  if (i == lines.size()) return false;
  ++i;  // the empty line before the data
  return true;
}

std::vector<std::string> DeclaredBoundaries(const std::vector<std::string>& lines) {
  std::vector<std::string> boundaries;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (FieldName(lines[i]) != "content-type") continue;
    std::string field = lines[i];
    for (std::size_t next = i + 1; next < lines.size() && IsContinuation(lines[next]) &&
                                   !IsEmptyLine(lines[next]);
         ++next) {
      field += ' ';
      field += Trimmed(lines[next]);
    }
    if (const auto boundary = ParameterText(ParseFieldValue(field), "boundary"))
      if (!boundary->empty()) boundaries.push_back("--" + *boundary);
  }
  return boundaries;
}

// The boundary line just before a part's header fields, which the part
// began with; empty when none stands there.
std::string OpeningBoundary(const std::vector<std::string>& lines, std::size_t fieldsStart) {
  if (fieldsStart == 0) return {};
  const std::string_view text = Trimmed(lines[fieldsStart - 1]);
  return text.size() > 2 && text.starts_with("--") ? std::string(text) : std::string();
}

bool IsBoundaryLine(std::string_view text, std::string_view boundary) {
  return text == boundary || (text.size() == boundary.size() + 2 && text.starts_with(boundary) &&
                              text.ends_with("--"));
}

// A part ends at a declared boundary or the one it began with; only where
// neither is known (or in base64 data, which never holds "--") does any
// line that begins with "--" end it: a "-- " signature inside a text part
// with its boundary is text.
bool EndsPart(std::string_view line, const std::vector<std::string>& boundaries,
              std::string_view opening, bool base64) {
  const std::string_view text = Trimmed(line);
  if (base64 || (boundaries.empty() && opening.empty())) return text.starts_with("--");
  if (!opening.empty() && IsBoundaryLine(text, opening)) return true;
  return std::any_of(boundaries.begin(), boundaries.end(), [text](const std::string& boundary) {
    return IsBoundaryLine(text, boundary);
  });
}

std::string TransferEncoding(const PartHeader& header, const std::string& type) {
  if (!header.encoding.empty()) return ParseFieldValue(header.encoding).first;
  return type.starts_with("application/") ? "base64" : "7bit";
}

// The last component of a name that is a path (C:\Users\me\win.dat gives
// win.dat), as mail programs save it; a name that ends with a separator
// stays whole, to be refused.
std::string LastComponent(std::string name) {
  const std::size_t separator = name.find_last_of("/\\");
  if (separator == std::string::npos || separator + 1 == name.size()) return name;
  return name.substr(separator + 1);
}

}  // namespace

std::optional<std::string> MimeFileName(std::string_view contentType,
                                        std::string_view disposition) {
  if (!disposition.empty())
    if (auto name = ParameterText(ParseFieldValue(disposition), "filename"); name && !name->empty())
      return LastComponent(std::move(*name));
  if (!contentType.empty())
    if (auto name = ParameterText(ParseFieldValue(contentType), "name"); name && !name->empty())
      return LastComponent(std::move(*name));
  return std::nullopt;
}

std::vector<MimePart> FindMimeParts(const std::vector<std::string>& lines) {
  const std::vector<std::string> boundaries = DeclaredBoundaries(lines);
  std::vector<MimePart> parts;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (!StartsHeaderFields(lines[i])) {
      ++i;
      continue;
    }
    const std::string opening = OpeningBoundary(lines, i);
    PartHeader header;
    if (!ReadPartHeader(lines, i, header)) continue;
    const std::string type = ParseFieldValue(header.contentType).first;
    // The parts inside follow as parts of their own.
    if (type.starts_with("multipart/") || type.starts_with("message/")) continue;
    MimePart part;
    part.encoding = TransferEncoding(header, type);
    while (i < lines.size() && !EndsPart(lines[i], boundaries, opening, IsBase64Part(part)))
      part.lines.push_back(lines[i++]);
    if (auto name = MimeFileName(header.contentType, header.disposition)) {
      part.name = std::move(*name);
      parts.push_back(std::move(part));
    }
  }
  return parts;
}

bool IsBase64Part(const MimePart& part) { return part.encoding == "base64"; }

std::string DecodedPartBytes(const MimePart& part) {
  const bool quotedPrintable = part.encoding == "quoted-printable";
  std::string bytes;
  for (std::size_t i = 0; i < part.lines.size(); ++i) {
    std::string_view line = part.lines[i];
    const bool last = i + 1 == part.lines.size();
    if (!quotedPrintable) {
      bytes.append(line);
      if (!last) bytes += "\r\n";
      continue;
    }
    // Blanks at a line's end were added in transit; "=" at the end joins
    // the line to the next.
    line = line.substr(0, line.find_last_not_of(kBlanks) + 1);
    const bool softBreak = line.ends_with('=');
    if (softBreak) line.remove_suffix(1);
    bytes += HexDecoded(line, '=');
    if (!softBreak && !last) bytes += "\r\n";
  }
  return bytes;
}

}  // namespace ov
