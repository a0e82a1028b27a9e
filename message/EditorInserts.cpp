/*
 * Turns files into lines the editor appends, and marks which paragraphs of a text such inserts
 * wrote. A text file is read whole, refused when it holds a NUL byte, and converted from UTF-8 to
 * code page 437 when it decodes as UTF-8. A binary file goes through the coder TUucode, which
 * writes a work file in the work folder that is then read back and split into lines. A MIME part
 * puts the coder's base64 lines between a separator line built from kBoundaryLead and a random
 * boundary, and the same line with "--" added. InsertedParagraphs looks for those separator lines
 * and for uuencode begin lines, so that inserted blocks reach the board unwrapped.
 */
#include "message/EditorInserts.h"

#include <QStringDecoder>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "components/Uucoder.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

constexpr const char* kUuencodeWorkFile = "uucode.tmp";
constexpr const char* kMimeWorkFile = "mime.tmp";
// The start of every MIME separator line. A paragraph that begins with it opens a MIME insert, and
// that insert's closing line is the opening line with "--" added.
constexpr const char* kBoundaryLead = "------ =_NextPart_000_";

// Runs the coder over the file into the work file and answers the lines it
// wrote.
std::optional<std::vector<std::string>> Encoded(const std::string& path, const std::string& workFile,
                                                int encoding) {
  TUucode coder;
  coder.setCodeType(false);
  // Callers pass 0 for a uuencoded file and 1 for base64.
  coder.setEncoding(encoding);
  coder.setInputFileName(path);
  coder.setOutputFileName(workFile);
  // A failed coder has already reported why, so nothing more is shown here.
  if (!coder.Execute()) return std::nullopt;
  const std::optional<std::string> bytes = ReadWholeFile(workFile);
  if (!bytes) {
    showError("Could not read file - " + workFile);
    return std::nullopt;
  }
  // The maximum length means no coded line is ever cut.
  return SplitTextLines(*bytes, std::numeric_limits<std::size_t>::max());
}

bool IsUtf8(std::string_view bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text =
      decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // Only the decoder's error state decides. Plain ASCII also passes, and ASCII bytes are the same
  // in code page 437.
  return !decoder.hasError();
}

// Text files of this system are UTF-8; the message takes their text in code
// page 437, a character without a form there as "?".
void AsCp437(std::vector<std::string>& utf8Lines) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // A leading byte order mark would otherwise become a "?" in code page 437.
  if (!utf8Lines.empty() && utf8Lines.front().starts_with(kByteOrderMark))
    utf8Lines.front().erase(0, kByteOrderMark.size());
  for (std::string& line : utf8Lines) line = ToCp437(QString::fromStdString(line));
}

// "begin <octal mode> <name>": the first line of a uuencoded file.
bool IsUuencodeBeginLine(std::string_view line) {
  constexpr std::string_view kBegin = "begin ";
  if (!line.starts_with(kBegin)) return false;
  const std::size_t modeEnd = line.find_first_not_of("01234567", kBegin.size());
  // "begin 644 a.txt" gives modeEnd 9, and line[9] is a blank, so it counts. "begin a.txt" gives
  // modeEnd 6, which equals kBegin.size(), so at least one octal digit is required. "begin 644"
  // with no name gives npos.
  return modeEnd != kBegin.size() && modeEnd != std::string_view::npos && line[modeEnd] == ' ';
}

// The index of the paragraph that closes an insert begun at first; the
// last paragraph when none does.
std::size_t InsertEnd(const std::vector<std::string>& paragraphs, std::size_t first) {
  const std::string& opening = paragraphs[first];
  const std::string closing =
      opening.starts_with(kBoundaryLead) ? opening + "--" : std::string("end");
  for (std::size_t i = first + 1; i < paragraphs.size(); ++i)
    if (paragraphs[i] == closing) return i;
  // The caller passes first below size(), so size() - 1 is never below first.
  return paragraphs.size() - 1;
}

}  // namespace

std::vector<bool> InsertedParagraphs(const std::vector<std::string>& paragraphs) {
  std::vector<bool> inserted(paragraphs.size(), false);
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const std::string& line = paragraphs[i];
    if (!line.starts_with(kBoundaryLead) && !IsUuencodeBeginLine(line)) continue;
    const std::size_t end = InsertEnd(paragraphs, i);
    std::fill(inserted.begin() + static_cast<std::ptrdiff_t>(i),
              inserted.begin() + static_cast<std::ptrdiff_t>(end) + 1, true);
    // The loop skips past the whole block. An opening line inside a MIME part or a uuencoded file
    // is not looked at again, so blocks never nest. An empty text yields an empty vector.
    i = end;
  }
  return inserted;
}

std::string TooLargeForEditorText(const std::string& path) {
  return fs::path(path).filename().string() + " exceeds the message editors 64k limit.";
}

bool FitsEditorLimit(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  // 64,000 bytes is accepted and 64,001 is refused.
  if (ec || size <= static_cast<uintmax_t>(kEditorInsertLimit)) return true;
  showInfo(TooLargeForEditorText(path));
  return false;
}

std::optional<QStringList> ImportedTextLines(const std::string& path) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    showError("Could not read file - " + path);
    return std::nullopt;
  }
  // The NUL test runs on the raw bytes before any splitting or conversion.
  if (bytes->find('\0') != std::string::npos) {
    showError(kNonAsciiText);
    return std::nullopt;
  }
  std::vector<std::string> lines =
      SplitTextLines(*bytes, std::numeric_limits<std::size_t>::max());
  if (IsUtf8(*bytes)) AsCp437(lines);
  return FromCp437Lines(lines);
}

std::optional<QStringList> UuencodedLines(const std::string& path, const std::string& workDir) {
  const auto lines = Encoded(path, (fs::path(workDir) / kUuencodeWorkFile).string(), 0);
  if (!lines) return std::nullopt;
  return FromCp437Lines(*lines);
}

std::string MimeBoundary(const RandomBelow& random) {
  std::string boundary;
  auto addDigits = [&random, &boundary](int count) {
    // random(9) gives each digit a value from 0 to 8. The whole boundary is always 21 characters
    // long: 5+2+1+1+5+2+5.
    for (int i = 0; i < count; ++i) boundary += static_cast<char>('0' + random(9));
  };
  addDigits(5);
  boundary += "DF";
  addDigits(1);
  boundary += '.';
  addDigits(5);
  boundary += "KR";
  addDigits(5);
  return boundary;
}

std::optional<QStringList> MimePartLines(const std::string& path, const std::string& workDir,
                                         const std::string& boundary) {
  auto lines = Encoded(path, (fs::path(workDir) / kMimeWorkFile).string(), 1);
  if (!lines) return std::nullopt;
  // Only a first line that starts with "begin-base64" is removed. Every other line of the coder's
  // output is kept as data.
  if (!lines->empty() && lines->front().starts_with("begin-base64")) lines->erase(lines->begin());
  return MimePartText(boundary, QString::fromStdString(fs::path(path).filename().string()),
                      FromCp437Lines(*lines));
}

QStringList MimePartText(const std::string& boundary, const QString& fileName,
                         const QStringList& base64Lines) {
  const QString separator = QString::fromLatin1(kBoundaryLead) + QString::fromStdString(boundary);
  // The headers end with an empty line, which separates them from the data. The part's name is the
  // file name without its folder.
  QStringList part{separator,
                   QStringLiteral("MIME-Version: 1.0"),
                   QStringLiteral("Content-Type: application/octet-stream; name=\"") + fileName +
                       QLatin1Char('"'),
                   QStringLiteral("Content-Transfer-Encoding: base64"),
                   QString()};
  part += base64Lines;
  part << QString() << separator + QStringLiteral("--");
  return part;
}

}  // namespace ov
