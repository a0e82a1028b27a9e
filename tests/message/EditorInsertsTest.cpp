/*
 * Tests the editor's insert helpers without opening an editor. FitsEditorLimit checks the
 * 64000-byte size limit. ImportedTextLines splits a text file into lines, stopping at Ctrl-Z and
 * converting to code page 437. MimeBoundary builds a boundary from a digit source, and
 * MimePartLines wraps a file as one base64 MIME part. Each box the helpers show goes to the
 * scripted message service, which is primed with expect before the call that raises it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <string>

#include "components/Uucoder.h"
#include "message/EditorInserts.h"
#include "tests/support/TestSupport.h"

namespace ov::test {
namespace {

// Gives repeatable bytes that cover every byte value. The i / 251 term shifts the pattern every
// 251 bytes: byte 1 is 7, and byte 251 is (1757 + 1) & 0xFF = 222.
std::string SomeBinary(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// 64000 bytes is the largest size that fits. One byte more is refused with an information box that
// names only the file, not its folder.
TEST(EditorInserts, SixtyFourThousandBytesAtMost) {
  const auto exact = tempDir() / "exact.bin";
  const auto over = tempDir() / "over.bin";
  writeFileBytes(exact, std::string(64000, 'x'));
  writeFileBytes(over, std::string(64001, 'x'));
  EXPECT_TRUE(FitsEditorLimit(exact.string()));
  // A file that fits must raise no box at all.
  EXPECT_TRUE(messages().shown().empty());
  messages().expect(MsgResult::Ok);
  EXPECT_FALSE(FitsEditorLimit(over.string()));
  ASSERT_EQ(messages().shown().size(), 1u);
  EXPECT_EQ(messages().shown()[0].text, "over.bin exceeds the message editors 64k limit.");
  EXPECT_EQ(messages().shown()[0].kind, MsgKind::Information);
}

// Lines may end in CRLF, a lone LF or a lone CR. The 300-character line must come back whole.
// Reading stops at the Ctrl-Z, so "lost" never appears and no empty line follows the last one.
TEST(EditorInserts, TextFileLinesAreNeitherCutNorTakenPastCtrlZ) {
  const auto file = tempDir() / "notes.txt";
  const std::string longLine(300, 'L');
  writeFileBytes(file, "one\r\n" + longLine + "\n\x82t\xE9\r\x1Alost");
  const auto lines = ImportedTextLines(file.string());
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (QStringList{"one", QString::fromStdString(longLine), QString::fromUtf8("étΘ")}));

  // A UTF-8 file (this system's text files) is converted to code page 437.
  const auto utf8 = tempDir() / "utf8.txt";
  // The three bytes before "Caf" are the UTF-8 byte order mark, and the expected lines show it is
  // not kept.
  writeFileBytes(utf8, "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x82\xAC" "5\n\xCE\x98\xE2\x95\x94");
  const auto converted = ImportedTextLines(utf8.string());
  ASSERT_TRUE(converted);
  EXPECT_EQ(*converted, (QStringList{QString::fromUtf8("Café ?5"), QString::fromUtf8("Θ╔")}))
      << "a character without a code page 437 form becomes ?";

  // A file that cannot be read gives an empty result and a box with the full path.
  messages().expect(MsgResult::Ok);
  EXPECT_FALSE(ImportedTextLines((tempDir() / "missing.txt").string()));
  EXPECT_EQ(messages().shown().back().text, "Could not read file - " + (tempDir() / "missing.txt").string());
}

// The digit source returns a number below its argument. Here a counter taken modulo n gives 0, 1,
// ..., 8, 0, 1, ... in order, and the result shows the wrap after 8, so the digits come from
// modulo 9. The letters DF and KR and the full stop are fixed. The default source is then checked
// 20 times against the same pattern.
TEST(EditorInserts, MimeBoundaryOfDigitsBelowNine) {
  int next = 0;
  EXPECT_EQ(MimeBoundary([&next](int n) { return next++ % n; }), "01234DF5.67801KR23456");
  const QRegularExpression form(QStringLiteral("^[0-8]{5}DF[0-8]\\.[0-8]{5}KR[0-8]{5}$"));
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(form.match(QString::fromStdString(MimeBoundary())).hasMatch());
}

// The part has five lines before the data: the boundary, three header lines and an empty line.
// After the data come two more: an empty line and the closing boundary with "--". No line may
// start a uuencoded block.
TEST(EditorInserts, MimePartCarriesOnlyTheDataBetweenItsBoundaries) {
  const auto file = tempDir() / "picture.gif";
  const std::string bytes = SomeBinary(1000);
  writeFileBytes(file, bytes);
  const auto part = MimePartLines(file.string(), tempDir().string(), "12345DF6.78012KR34567");
  ASSERT_TRUE(part);
  // More than 7 lines means at least one data line sits between the 5 lines before and the 2
  // after.
  ASSERT_GT(part->size(), 7);
  const QString boundary = QStringLiteral("------ =_NextPart_000_12345DF6.78012KR34567");
  EXPECT_EQ(part->mid(0, 5),
            (QStringList{boundary, "MIME-Version: 1.0",
                         "Content-Type: application/octet-stream; name=\"picture.gif\"",
                         "Content-Transfer-Encoding: base64", ""}));
  EXPECT_EQ(part->mid(part->size() - 2), (QStringList{"", boundary + "--"}));
  for (const QString& line : *part) EXPECT_FALSE(line.startsWith("begin")) << line.toStdString();

  // The data lines alone decode to the file.
  std::string data;
  // mid(5, size - 7) takes only the data lines. They are joined with CRLF and decoded by the
  // project's own coder, so the result is checked against the original bytes instead of against a
  // fixed text.
  for (const QString& line : part->mid(5, part->size() - 7)) data += line.toStdString() + "\r\n";
  writeFileBytes(tempDir() / "data.b64", data);
  TUucode coder;
  coder.setInputFileName((tempDir() / "data.b64").string());
  coder.setOutputFileName((tempDir() / "decoded.gif").string());
  ASSERT_TRUE(coder.DecodeBase64File());
  EXPECT_EQ(readFileBytes(tempDir() / "decoded.gif"), bytes);
}

}  // namespace
}  // namespace ov::test
