#include <gtest/gtest.h>

#include "platform/Cp437.h"

namespace ov {
namespace {

TEST(Cp437, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToCp437(FromCp437(all)), all);
}

TEST(Cp437, KnownGlyphsAndUnknownCharacters) {
  EXPECT_EQ(FromCp437("\xB0\xE3\x81\xC9"), QString::fromUtf8("\u2591\u03C0\u00FC\u2554"));
  EXPECT_EQ(FromCp437("\x80\x9E\xE6\xFF\x7F"), QString::fromUtf8("\u00C7\u20A7\u03BC\u00A0\u001A"));
  EXPECT_EQ(ToCp437(QString::fromUtf8("caf\u00E9 \u20AC")), "caf\x82 ?");
}

// Names are compared as boards compare them: in upper case, accented
// letters too; a capital the code page lacks leaves its letter as it is.
TEST(Cp437, UpperCaseOfTheCodePage) {
  struct Case {
    const char* bytes;
    const char* upper;
  } cases[] = {
      {"m\x81ller j\x94rg", "M\x9ALLER J\x99RG"},     // ü ö
      {"\x82\x87\xA4\x91\x86\x84", "\x90\x80\xA5\x92\x8F\x8E"},  // é ç ñ æ å ä
      {"\xE5", "\xE4"},                                // σ
      {"\x85\xA0\xE0\xE3\x98\xE1", "\x85\xA0\xE0\xE3\x98\xE1"},  // à á α π ÿ ß
      {"Z 0-9 \x9A\xB0\x01", "Z 0-9 \x9A\xB0\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Upper(c.bytes), c.upper) << c.bytes;
}

// Boards draw with the low bytes: they show as the code page's pictures,
// and the pictures give the bytes back (copy, quote). TAB, LF, CR and ESC
// keep their meaning.
TEST(Cp437, LowBytesShowAsTheirGlyphs) {
  EXPECT_EQ(FromCp437("\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F"),
            QString::fromUtf8("\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u2642\u2640\u266B"
                              "\u263C"));
  EXPECT_EQ(FromCp437("\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1C\x1D\x1E\x1F"),
            QString::fromUtf8("\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193"
                              "\u2192\u221F\u2194\u25B2\u25BC"));
  EXPECT_EQ(FromCp437("a\tb\r\nc\x1B[0m"), QString::fromLatin1("a\tb\r\nc\x1B[0m"));
  EXPECT_EQ(ToCp437(QString::fromUtf8("\u2665 \u263A")), "\x03 \x01");
  EXPECT_EQ(ToCp437(QString(QChar(0x03))), "\x03") << "a typed control character keeps its byte";
}

}  // namespace
}  // namespace ov
