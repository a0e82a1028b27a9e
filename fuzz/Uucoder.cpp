// Text that may hold a uuencoded or base64 block (a message saved from the
// viewer, or the base64 part of a MIME message), decoded both ways the
// reader decodes; then the input itself encoded and decoded again, which
// must give it back exactly.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "components/Uucoder.h"
#include "fuzz/support/FuzzWorld.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void broken(const char* promise) { ov::fuzz::broken("Uucoder", promise); }

// A decode that succeeds leaves its file (an empty part decodes to an empty
// file); whatever the outcome, no temporary file stays behind.
void checkOutcome(bool decoded, const std::string& output, const fs::path& out) {
  std::error_code error;
  if (decoded && !fs::is_regular_file(output, error))
    broken("a decode reported success without its file");
  for (const auto& entry : fs::directory_iterator(out))
    if (entry.path().filename().string().starts_with(".ovtmp"))
      broken("a temporary file was left behind");
}

// The answer to the replace question comes from the input, so that both
// ways are taken.
void decodeBothWays(const fs::path& input, const fs::path& out, bool replace) {
  ov::TUucode named;
  named.setInputFileName(input.string());
  named.setOutputDir(out.string());
  named.setReplaceQuestion([replace](const std::string&) { return replace; });
  checkOutcome(named.Execute(), named.OutputFileName(), out);

  ov::TUucode mime;
  mime.setInputFileName(input.string());
  mime.setOutputFileName((out / "part.bin").string());
  mime.setReplaceQuestion([replace](const std::string&) { return replace; });
  checkOutcome(mime.DecodeBase64File(), mime.OutputFileName(), out);
}

void roundTrip(const fs::path& input, std::string_view bytes, int encoding) {
  const fs::path folder = input.parent_path();
  ov::TUucode encoder;
  encoder.setCodeType(false);
  encoder.setEncoding(encoding);
  encoder.setInputFileName(input.string());
  encoder.setOutputFileName((folder / "encoded.txt").string());
  if (!encoder.Execute()) broken("encoding failed");

  ov::TUucode decoder;
  decoder.setInputFileName((folder / "encoded.txt").string());
  decoder.setOutputFileName((folder / "decoded.bin").string());
  if (!decoder.Execute()) broken("decoding what was encoded failed");
  std::string decoded;
  if (FILE* file = std::fopen((folder / "decoded.bin").c_str(), "rb")) {
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
      decoded.append(buffer, n);
    std::fclose(file);
  }
  if (decoded != bytes) broken("decoding what was encoded gave other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  const fs::path scratch = fuzz::folders().scratch;
  const fs::path input = scratch / "message.txt";
  const std::string_view bytes = fuzz::bytesOf(data, size);
  fuzz::writeFile(input, bytes);
  fs::create_directories(scratch / "out");
  const bool replace = size > 0 && (data[size - 1] & 1);
  decodeBothWays(input, scratch / "out", replace);
  decodeBothWays(input, scratch / "out", !replace);  // now over what the first wrote

  if (size == 0) return 0;  // no data: nothing to give back
  fs::create_directories(scratch / "trip");
  fuzz::writeFile(scratch / "trip" / "data.bin", bytes);
  for (int encoding : {0, 1}) roundTrip(scratch / "trip" / "data.bin", bytes, encoding);
  return 0;
}
