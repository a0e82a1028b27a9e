#include "packet/MimeParts.h"

#include "packet/FileNames.h"

namespace ov {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsEmptyLine(std::string_view line) { return Trimmed(line).empty(); }
bool IsContinuation(std::string_view line) {
  return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}
bool IsBoundary(std::string_view line) { return Trimmed(line).starts_with("--"); }

bool StartsApplicationPart(const std::string& line) {
  const std::string upper = UpperCase(line);
  return upper.find("CONTENT-TYPE") != std::string::npos &&
         upper.find("APPLICATION") != std::string::npos;
}

// The parameter's value from pos on: up to the closing quote when quoted,
// else up to the next ";" or blank.
std::string ParameterValue(std::string_view header, std::size_t pos) {
  pos = std::min(header.find_first_not_of(kBlanks, pos), header.size());
  if (pos < header.size() && header[pos] == '"') {
    const std::size_t end = header.find('"', pos + 1);
    return std::string(Trimmed(header.substr(pos + 1, end == std::string_view::npos
                                                          ? std::string_view::npos
                                                          : end - pos - 1)));
  }
  const std::size_t end = header.find_first_of("; \t", pos);
  return std::string(header.substr(pos, end == std::string_view::npos ? end : end - pos));
}

}  // namespace

std::optional<std::string> MimeNameParameter(std::string_view header) {
  const std::string upper = UpperCase(std::string(header));
  for (std::size_t at = upper.find("NAME"); at != std::string::npos;
       at = upper.find("NAME", at + 1)) {
    const bool startsWord = at == 0 || upper[at - 1] == ';' || upper[at - 1] == ' ' ||
                            upper[at - 1] == '\t';
    if (!startsWord) continue;
    const std::size_t equals = upper.find_first_not_of(kBlanks, at + 4);
    if (equals == std::string::npos || upper[equals] != '=') continue;
    return ParameterValue(header, equals + 1);
  }
  return std::nullopt;
}

std::vector<MimePart> FindMimeParts(const std::vector<std::string>& lines) {
  std::vector<MimePart> parts;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (!StartsApplicationPart(lines[i])) {
      ++i;
      continue;
    }
    std::string header = lines[i++];
    while (i < lines.size() && IsContinuation(lines[i]) && !IsEmptyLine(lines[i])) {
      header += ' ';
      header += Trimmed(lines[i++]);
    }
    while (i < lines.size() && !IsEmptyLine(lines[i])) ++i;
    if (i < lines.size()) ++i;  // the empty line before the data
    MimePart part;
    while (i < lines.size() && !IsBoundary(lines[i])) part.lines.push_back(lines[i++]);
    if (auto name = MimeNameParameter(header)) {
      part.name = std::move(*name);
      parts.push_back(std::move(part));
    }
  }
  return parts;
}

}  // namespace ov
