#include <gtest/gtest.h>

#include "packet/TextLines.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, LineEndsAndEndOfFile) {
  const std::string longLine(300, 'x');
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "b"}},  // LF ends a line, the CR after it ends an empty one? no: LF then CR
      {"last line without end", {"last line without end"}},
      {"a\r\n\x1A" "after end\r\n", {"a"}},
      {"a\x1A", {"a"}},
      {"", {}},
      {"\x1A", {}},
      {longLine + "\r\nnext", {std::string(255, 'x'), "next"}},
      {std::string("nul\0byte\xFF", 9) + "\r\n", {std::string("nul\0byte\xFF", 9)}},
  };
  // "a\n\rb": the LF ends "a", then CR ends an empty line before "b".
  cases[4].lines = {"a", "", "b"};
  for (const auto& c : cases) EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.bytes;
}

TEST(TextLines, FileReaderMatchesTheInMemoryReader) {
  const std::string bytes = "one\r\ntwo\nthree\rfour\x1A" "five";
  const auto path = test::tempDir() / "control.dat";
  test::writeFileBytes(path, bytes);
  TextLineReader reader(path.string());
  ASSERT_TRUE(reader.isOpen());
  Lines read;
  while (auto line = reader.next()) read.push_back(*line);
  EXPECT_EQ(read, SplitTextLines(bytes));
  EXPECT_FALSE(TextLineReader((test::tempDir() / "missing").string()).isOpen());
}

TEST(TextLines, WrittenLinesEndWithCrLf) {
  const auto path = test::tempDir() / "todoor.ext";
  ASSERT_TRUE(WriteTextLines(path.string(), {"AREA 1 a", ""}));
  EXPECT_EQ(test::readFileBytes(path), "AREA 1 a\r\n\r\n");
}

}  // namespace
}  // namespace ov
