// Finding the MIME attachments written into a message: the name parameter
// of a Content-Type header, and each application part's data lines.
#include <gtest/gtest.h>

#include "packet/MimeParts.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

TEST(MimePartsTest, NameParameterQuotedOrNot) {
  struct Row {
    const char* header;
    std::optional<std::string> name;
  };
  const Row rows[] = {
      {"Content-Type: application/octet-stream; name=\"report.pdf\"", "report.pdf"},
      {"Content-Type: application/octet-stream; name=report.pdf", "report.pdf"},
      {"Content-Type: application/zip; NAME = \"two words.zip\"; x=1", "two words.zip"},
      {"Content-Type: application/octet-stream; name=data.bin; charset=x", "data.bin"},
      {"Content-Type: application/octet-stream;  \tname=\"joined.bin\"", "joined.bin"},
      {"Content-Type: application/octet-stream; name=\"unclosed.bin", "unclosed.bin"},
      {"Content-Type: application/octet-stream; name=\"\"", ""},
      {"Content-Disposition: attachment; filename=\"not.this\"", std::nullopt},
      {"Content-Type: application/octet-stream; typename=x", std::nullopt},
      {"Content-Type: application/octet-stream", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(MimeNameParameter(row.header), row.name) << row.header;
}

TEST(MimePartsTest, EachApplicationPartEndsAtTheNextBoundary) {
  const Lines message = {"This is a multi-part message in MIME format.",
                         "--XYZ",
                         "Content-Type: text/plain",
                         "",
                         "Hello",
                         "--XYZ",
                         "Content-Type: application/octet-stream;",
                         "\tname=\"data.bin\"",
                         "Content-Transfer-Encoding: base64",
                         "",
                         "AAEC",
                         "AwQF",
                         "--XYZ",
                         "Content-Type: application/octet-stream",
                         "",
                         "bm8gbmFtZQ==",
                         "--XYZ",
                         "content-type: APPLICATION/pdf; name=second.pdf",
                         "",
                         "BgcI",
                         "--XYZ--",
                         "Text after the last boundary"};
  EXPECT_EQ(FindMimeParts(message),
            (std::vector<MimePart>{{"data.bin", {"AAEC", "AwQF"}}, {"second.pdf", {"BgcI"}}}));
}

}  // namespace
}  // namespace ov
