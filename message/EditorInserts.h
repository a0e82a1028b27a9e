#pragma once
// What the editor's inserts add to the text, without widgets: a text file's
// lines, a file uuencoded, and a file as a base64 MIME part with its own
// boundary. Files over 64,000 bytes are refused. The coding is done by the
// coder TUucode through its work files "uucode.tmp" and "mime.tmp" in the
// work folder.
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "message/TaglineFile.h"

namespace ov {

inline constexpr long long kEditorInsertLimit = 64000;

inline constexpr const char* kImportDialogTitle = "Import File to Msg";
inline constexpr const char* kImportTextFilter =
    "Text files (*.txt);;Pascal sourse (*.pas *dpf);;C++ source (*.c *.h);;All files (*.*)";
inline constexpr const char* kInsertFileFilter =
    "All Files (*.*);;Zips  (*.ZIP);;Gifs  (*.GIF);;Waves  (*.WAV)";
inline constexpr const char* kNonAsciiText =
    "Either file is to large to import or it contains non ascii characters";  // spelt so

// "<name> exceeds the message editors 64k limit." (spelt so), the name
// without its folder.
std::string TooLargeForEditorText(const std::string& path);
// True when the file holds at most 64,000 bytes; otherwise the information
// box above is shown. A file whose size cannot be read counts as empty: its
// reading reports it.
bool FitsEditorLimit(const std::string& path);

// A text file's lines (no line cut): a file that is valid UTF-8 is taken
// as this system's text and converted to code page 437, any other file is
// taken as code page 437 bytes. Nothing, after an error box, when the file
// cannot be read or holds a NUL byte (no text file).
std::optional<QStringList> ImportedTextLines(const std::string& path);

// The file uuencoded: the begin line, the data lines and the end. Nothing
// when the coder failed (it has said why).
std::optional<QStringList> UuencodedLines(const std::string& path, const std::string& workDir);

// The MIME part's boundary: five digits, "DF", a digit, ".", five digits,
// "KR", five digits; each digit from 0 to 8.
std::string MimeBoundary(const RandomBelow& random = DefaultRandomBelow);

// The file as a base64 MIME part between two boundary lines. The coder's
// "begin-base64" line is left out: a MIME part carries only the data, so
// that mail programs decode the file's exact bytes. Nothing when the coder
// failed.
std::optional<QStringList> MimePartLines(const std::string& path, const std::string& workDir,
                                         const std::string& boundary);
// The part around base64 data lines.
QStringList MimePartText(const std::string& boundary, const QString& fileName,
                         const QStringList& base64Lines);

// Which paragraphs of a text the inserts wrote, and so must reach the board
// as they stand (a header broken by word wrap is no header to a decoder): a
// MIME part from its first boundary line to its closing one, a uuencoded
// file from its begin line to its "end" line; each to the text's end when
// its closing line is gone.
std::vector<bool> InsertedParagraphs(const std::vector<std::string>& paragraphs);

}  // namespace ov
