// The text of one message as the viewer and the editor work on it: the
// input's first byte chooses the options (line length, killed, "Remove old
// quotes"), the rest is the body as its text blocks hold it. It is split
// into display lines, the QWKE To:/From:/Subject: lines are taken out, the
// MIME application parts found and each one with a safe name decoded into
// a folder of its own, the text quoted with a quote header and placed, the
// lines posted, and every line searched for a link and a mail address.
// Checked: quoting and posting lose no text (they add only quote marks), a
// posted line is no longer than the line length unless it is one word, the
// header lines are only ever taken from the top, and a MIME part writes
// only the file its safe name gives.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QString>

#include "components/NameSanitizer.h"
#include "components/Uucoder.h"
#include "fuzz/support/FuzzWorld.h"
#include "message/Links.h"
#include "message/MessageLoader.h"
#include "message/Quoting.h"
#include "packet/MimeParts.h"
#include "packet/PacketState.h"
#include "platform/Cp437.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("MessageText", promise); }

// The characters of the lines without blanks and quote marks, with or
// without each line's quote prefix: breaking, joining and prefixing lines
// changes only those.
std::string lettersOf(const std::vector<std::string>& lines, bool withPrefix) {
  std::string letters;
  for (const std::string& line : lines)
    for (char c : line.substr(withPrefix ? 0 : ov::QuotePrefixOf(line).size()))
      if (c != ' ' && c != '>') letters += c;
  return letters;
}

// Every letter of the text is still there, in order; the quote prefixes
// that are added, repeated or dropped where lines are joined are left out.
bool keepsEveryLetter(const std::vector<std::string>& before,
                      const std::vector<std::string>& after) {
  const std::string was = lettersOf(before, false);
  const std::string is = lettersOf(after, true);
  std::size_t at = 0;
  for (char c : is)
    if (at < was.size() && was[at] == c) ++at;
  return at == was.size();
}

std::vector<std::string> withoutLineEnds(std::vector<std::string> lines) {
  for (std::string& line : lines)
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return lines;
}

// A quoted line without text is written as an empty line.
std::vector<std::string> withoutBlankQuotes(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : withoutLineEnds(lines))
    if (line.find_first_not_of(' ', ov::QuotePrefixOf(line).size()) != std::string::npos)
      kept.push_back(line);
  return kept;
}

void checkPostedLines(const std::vector<std::string>& paragraphs, int maxLength) {
  const std::vector<std::string> posted = ov::PostedLines(paragraphs, maxLength);
  if (!keepsEveryLetter(paragraphs, posted)) broken("posting lost text");
  if (maxLength <= 0) return;
  for (const std::string& line : posted) {
    std::string text = line.substr(ov::QuotePrefixOf(line).size());
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t inner = first == std::string::npos ? first : text.find(' ', first);
    const bool oneWord = inner == std::string::npos ||
                         text.find_first_not_of(' ', inner) == std::string::npos;
    if (text.size() > static_cast<std::size_t>(maxLength) && !oneWord &&
        std::find(paragraphs.begin(), paragraphs.end(), line) == paragraphs.end())
      broken("a posted line is longer than the line length");
  }
}

void checkHeaderLines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept = lines;
  ov::ApplyQwkeHeaderLines(kept, false);
  if (kept != lines) broken("header lines were removed when asked to keep them");
  std::vector<std::string> cut = lines;
  ov::ApplyQwkeHeaderLines(cut, true);
  const std::size_t removed = lines.size() - cut.size();
  if (cut.size() > lines.size() || removed > ov::kQwkeHeaderLineScan ||
      !std::equal(cut.begin(), cut.end(), lines.begin() + static_cast<std::ptrdiff_t>(removed)))
    broken("header lines were taken from below the top");
}

void decodeMimeParts(const std::vector<std::string>& lines) {
  const fs::path folder = ov::fuzz::folders().scratch / "mime";
  for (const ov::MimePart& part : ov::FindMimeParts(lines)) {
    const std::optional<std::string> name = ov::SafeFileName(part.name);
    if (!name) continue;
    if (!ov::IsBase64Part(part)) {
      (void)ov::DecodedPartBytes(part);
      continue;
    }
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    const fs::path input = ov::fuzz::folders().scratch / "part.b64";
    std::string bytes;
    for (const std::string& line : part.lines) bytes += line + "\r\n";
    ov::fuzz::writeFile(input, bytes);
    const fs::path output = folder / *name;
    if (output.parent_path() != folder) broken("a safe MIME name is not a name in the folder");
    ov::TUucode coder;
    coder.setEncoding(1);
    coder.setCodeType(true);
    coder.setInputFileName(input.string());
    coder.setOutputFileName(output.string());
    coder.DecodeBase64File();
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path() != output) broken("a MIME part wrote another file than its own");
    fs::remove(input, error);
  }
}

void checkQuote(const std::vector<std::string>& lines, int maxLength, bool dropQuoted) {
  ov::QuoteOptions options;
  options.initials = "QX";
  options.maxLineLength = maxLength;
  options.dropQuoted = dropQuoted;
  const std::vector<std::string> quote = ov::QuoteText(lines, options);
  if (!dropQuoted && !keepsEveryLetter(withoutBlankQuotes(lines), quote))
    broken("quoting lost text");

  ov::QuoteHeaderFields fields;
  auto lineAt = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  fields.templateText = lineAt(0);
  fields.author = lineAt(1);
  fields.recipient = lineAt(2);
  fields.date = lineAt(3).substr(0, 8);
  fields.time = lineAt(3).substr(std::min<std::size_t>(8, lineAt(3).size()), 5);
  const std::string header = ov::BuildQuoteHeader(fields);
  const std::vector<std::string> placed = ov::PlaceQuote(quote, header, maxLength);
  if (placed.size() < quote.size() + 1) broken("placing the quote lost lines");

  ov::ComposeRecord compose;
  compose.OrigAuthor = lineAt(1);
  compose.LongTo = lineAt(4);
  ov::ChooseInitials(lineAt(2), lineAt(5), compose);
  ov::MakeInitials(lineAt(1), lineAt(4));
  checkPostedLines(placed, maxLength);
}

void findLinks(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const QString text = ov::FromCp437(line);
    const QString link = ov::TrimLink(ov::LinkInLine(text));
    if (!link.isEmpty()) ov::IsOpenableLink(link);
    if (ov::LooksLikeMailAddress(text)) ov::TrimMailAddress(text);
    std::string copy = line;
    ov::DeleteWordAt(copy, line.size() / 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  if (size < 1) return 0;
  fuzz::freshInput();
  const uint8_t options = data[0];
  const std::string_view body = fuzz::bytesOf(data + 1, size - 1);
  const int maxLength = (options & 0x3f) == 0x3f ? 0 : (options & 0x3f) + 1;
  const bool killed = options & 0x40;
  const bool dropQuoted = options & 0x80;

  const MessageText text = BodyLines(body, killed);
  checkHeaderLines(text.lines);
  decodeMimeParts(text.lines);
  checkQuote(text.lines, maxLength, dropQuoted);
  findLinks(text.lines);
  return 0;
}
