// Finding the MIME attachments written into a message: the file name of a
// part in the forms mail programs write it, and each named part's data.
#include <gtest/gtest.h>

#include "packet/MimeParts.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

// Each row pairs a Content-Type line and a Content-Disposition line with the name MimeFileName
// should return. Either line may be empty. The rows cover quoted and bare values, parameter names
// in any case, escaped quotes, an unclosed quote, RFC 2231 extended and continued forms, RFC 2047
// encoded words, and paths.
TEST(MimePartsTest, FileNameInTheFormsMailProgramsWriteIt) {
  struct Row {
    const char* contentType;
    const char* disposition;
    // nullopt means no name is found at all. Examples are an empty quoted name, a parameter whose
    // name only ends in "name", and headers with no name parameter.
    std::optional<std::string> name;
  };
  // When both headers give a name, the disposition's filename wins, as the old.txt/new.txt row
  // shows. A trailing backslash with nothing after it leaves the value whole, so "folder\" stays
  // as written.
  const Row rows[] = {
      {"Content-Type: application/octet-stream; name=\"report.pdf\"", "", "report.pdf"},
      {"Content-Type: application/octet-stream; name=report.pdf", "", "report.pdf"},
      {"Content-Type: application/zip; NAME = \"two words.zip\"; x=1", "", "two words.zip"},
      {"Content-Type: application/octet-stream; name=data.bin; charset=x", "", "data.bin"},
      {"Content-Type: application/octet-stream; name=\"semi;colon \\\"q\\\".bin\"", "",
       "semi;colon \"q\".bin"},
      {"Content-Type: application/octet-stream; name=\"unclosed.bin", "", "unclosed.bin"},
      {"Content-Type: image/png", "Content-Disposition: attachment; filename=\"shot.png\"",
       "shot.png"},
      {"Content-Type: text/plain; name=\"old.txt\"",
       "Content-Disposition: inline; filename=new.txt", "new.txt"},
      {"", "Content-Disposition: attachment; filename*=utf-8''caf%C3%A9%20%E2%82%AC.png",
       "caf\u00e9 \u20ac.png"},
      {"", "Content-Disposition: attachment; filename*=iso-8859-1'en'na%EFve.txt",
       "na\u00efve.txt"},
      {"", "Content-Disposition: attachment; filename*=utf-8''caf%c3%a9.png", "caf\u00e9.png"},
      {"Content-Type: text/plain; name=\"=?utf-8?Q?caf=c3=a9.txt?=\"", "", "caf\u00e9.txt"},
      // The extended form wins over the plain one, in either order.
      {"",
       "Content-Disposition: attachment; filename=\"plain.txt\"; filename*=utf-8''ext%C3%A9.txt",
       "ext\u00e9.txt"},
      {"",
       "Content-Disposition: attachment; filename*=utf-8''ext%C3%A9.txt; filename=\"plain.txt\"",
       "ext\u00e9.txt"},
      {"",
       "Content-Disposition: attachment; filename*0*=utf-8''long%C3%A9; filename*1*=%C3%A9;"
       " filename*2=\" end.bin\"",
       "long\u00e9\u00e9 end.bin"},
      {"", "Content-Disposition: attachment; filename*1=\"second\"; filename*0=\"first-\"",
       "first-second"},
      {"Content-Type: application/pdf; name=\"=?utf-8?B?Y2Fmw6k=?= =?utf-8?Q?_bill.pdf?=\"", "",
       "caf\u00e9 bill.pdf"},
      {"Content-Type: application/octet-stream; name=\"caf\x82.txt\"", "", "caf\u00e9.txt"},
      // A path gives its last component, as mail programs save it.
      {"Content-Type: application/octet-stream; name=\"C:\\Users\\me\\win.dat\"", "",
       "win.dat"},
      {"", "Content-Disposition: attachment; filename=/home/ann/notes.txt", "notes.txt"},
      {"", "Content-Disposition: attachment; filename=folder\\", "folder\\"},
      {"Content-Type: application/octet-stream; name=\"\"", "", std::nullopt},
      {"Content-Type: application/octet-stream; typename=x", "", std::nullopt},
      {"Content-Type: application/octet-stream", "Content-Disposition: attachment", std::nullopt},
  };
  // The streamed headers name the failing row, since the two optionals alone would not say which
  // row it was.
  for (const Row& row : rows)
    EXPECT_EQ(MimeFileName(row.contentType, row.disposition), row.name)
        << row.contentType << " / " << row.disposition;
}

// The multipart header folds its boundary onto a continuation line, so FindMimeParts must join
// folded header lines to learn XYZ. Only parts with a name are kept: the unnamed text part and the
// unnamed octet-stream part are dropped. The preamble and the text after the closing boundary are
// dropped too.
TEST(MimePartsTest, EveryNamedPartEndsAtItsBoundary) {
  const Lines message = {"MIME-Version: 1.0",
                         "Content-Type: multipart/mixed;",
                         " boundary=\"XYZ\"",
                         "",
                         "This is a multi-part message in MIME format.",
                         "--XYZ",
                         "Content-Type: text/plain",
                         "",
                         "Hello",
                         "--XYZ",
                         "Content-Type: application/octet-stream;",
                         "\tname=\"data.bin\"",
                         "Content-Transfer-Encoding: base64",
                         "X-Attachment-Id: f_1",
                         "",
                         "AAEC",
                         "AwQF",
                         "--XYZ",
                         "Content-Type: application/octet-stream",
                         "",
                         "bm8gbmFtZQ==",
                         "--XYZ",
                         "Content-Type: text/plain; charset=\"utf-8\"",
                         "Content-Disposition: attachment; filename=\"notes.txt\"",
                         "Content-Transfer-Encoding: 7bit",
                         "",
                         "-- ",
                         "a signature line is text, not the boundary",
                         "",
                         "--XYZ ",
                         "content-type: IMAGE/png; name=empty.png",
                         "Content-Transfer-Encoding: BASE64",
                         "",
                         "",
                         "--XYZ--",
                         "Text after the last boundary"};
  // Each expected part gives the file name, the transfer encoding in lower case and the body
  // lines. "--XYZ " with a trailing space still ends the notes.txt part. The lower-case
  // content-type header still names empty.png, whose body is the one empty line before the closing
  // boundary.
  EXPECT_EQ(FindMimeParts(message),
            (std::vector<MimePart>{
                {"data.bin", "base64", {"AAEC", "AwQF"}},
                {"notes.txt", "7bit", {"-- ", "a signature line is text, not the boundary", ""}},
                {"empty.png", "base64", {""}}}));
}

// The reader's own inserts carry no multipart header, nor does a part
// copied without it: a part ends at the boundary line it began with, so a
// "-- " signature in a text part is text. A part without a transfer
// encoding on an application type is base64, as the inserts were written
// of old.
TEST(MimePartsTest, PartsWithoutADeclaredBoundary) {
  // With no multipart header, the first boundary-like line opens the a.zip part and its "--"
  // closing form ends it. The b.txt part after that closing line is still found. It takes 7bit,
  // while a.zip, an application type with no transfer encoding, takes base64.
  const Lines message = {"See the file.",
                         "------ =_NextPart_000_12345DF6.78012KR34567",
                         "MIME-Version: 1.0",
                         "Content-Type: application/octet-stream; name=\"a.zip\"",
                         "",
                         "UEsDBA==",
                         "",
                         "------ =_NextPart_000_12345DF6.78012KR34567--",
                         "Content-Type: text/plain; name=\"b.txt\"",
                         "",
                         "plain"};
  // The a.zip body keeps its trailing empty line because a part runs up to the boundary line
  // itself.
  EXPECT_EQ(FindMimeParts(message), (std::vector<MimePart>{{"a.zip", "base64", {"UEsDBA==", ""}},
                                                           {"b.txt", "7bit", {"plain"}}}));

  // Here the boundary is "--XYZ" with no multipart header. The "-- " signature line must stay in
  // notes.txt, since only the exact boundary the part began with ends it.
  const Lines copied = {"Here are both.",
                        "--XYZ",
                        "Content-Type: text/plain; name=\"notes.txt\"",
                        "",
                        "First line",
                        "-- ",
                        "Ann",
                        "--XYZ",
                        "Content-Type: application/octet-stream; name=\"b.bin\"",
                        "Content-Transfer-Encoding: base64",
                        "",
                        "AAEC",
                        "--XYZ--",
                        "Text after the last boundary"};
  EXPECT_EQ(FindMimeParts(copied),
            (std::vector<MimePart>{{"notes.txt", "7bit", {"First line", "-- ", "Ann"}},
                                   {"b.bin", "base64", {"AAEC"}}}));
}

// DecodedPartBytes joins the lines with CRLF, so a trailing empty line yields a final CRLF and a
// single line gets none. Quoted-printable decodes =XX pairs and drops spaces at a line's end. A
// final "=" is a soft break joining the next line. Malformed escapes such as "=X1" and a lone "=4"
// stay as written.
TEST(MimePartsTest, PartsThatAreNotBase64DecodeToTheirBytes) {
  struct Row {
    MimePart part;
    std::string bytes;
  };
  const Row rows[] = {
      {{"a.txt", "7bit", {"hello", "world", ""}}, "hello\r\nworld\r\n"},
      {{"a.txt", "8bit", {"no end"}}, "no end"},
      {{"a.txt", "quoted-printable", {"caf=C3=A9 =3D ok  ", "soft=", " break", ""}},
       "caf\xC3\xA9 = ok\r\nsoft break\r\n"},
      {{"a.txt", "quoted-printable", {"=X1 and =4"}}, "=X1 and =4"},
  };
  // The first body line is streamed so a failing row can be told apart.
  for (const Row& row : rows) EXPECT_EQ(DecodedPartBytes(row.part), row.bytes) << row.part.lines[0];
}

}  // namespace
}  // namespace ov
