// newfiles.dat as a board sends it: entry lines, indented description lines
// and whatever else, read as the new files window reads it. Every record
// keeps its summary line, and its name is a cut of one line.
#include <cstdlib>

#include "fuzz/support/FuzzWorld.h"
#include "packet/NewFiles.h"
#include "packet/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace ov;
  fuzz::freshInput();
  const std::string_view bytes = fuzz::bytesOf(data, size);
  fuzz::writeFile(fuzz::folders().work / kNewFilesFileName, bytes);
  const NewFilesList files = ReadNewFilesList(fuzz::folders().work.string());
  if (files.size() != ParseNewFiles(bytes).size()) std::abort();
  for (const NewFileRecord& file : files) {
    if (file.name.empty() || file.name.size() > kMaxTextLine) std::abort();
    if (file.name.find('.') == std::string::npos) std::abort();
    if (file.descriptions.size() < 2 || file.descriptions.back().rfind("[Size:", 0) != 0)
      std::abort();
  }
  const int count = CountNewFiles(files);
  if (count > 0 && NewFileAt(files, count + 1) != &files.back()) std::abort();
  return 0;
}
