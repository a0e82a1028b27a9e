#include "packet/NewFiles.h"

#include <filesystem>
#include <optional>

#include "packet/FileNames.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

constexpr std::size_t kDateColumn = 24;
constexpr std::size_t kDescriptionColumn = 32;
// A "." up to this column ends a description; up to the shorter one it
// starts the next entry.
constexpr std::size_t kContinuationDotLimit = 30;
constexpr std::size_t kNextEntryDotLimit = 20;

// The text from the 1-based column on; empty past the end of the line.
std::string_view FromColumn(std::string_view line, std::size_t column) {
  return column - 1 < line.size() ? line.substr(column - 1) : std::string_view();
}

// The 1-based column of the first "."; 0 when there is none.
std::size_t DotColumn(std::string_view line) {
  const auto dot = line.find('.');
  return dot == std::string_view::npos ? 0 : dot + 1;
}

// A position past the end of the line counts as a blank.
bool BlankAt(std::string_view line, std::size_t index) {
  return index >= line.size() || line[index] == ' ';
}

bool AllBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string::npos; }

// The first word after leading blanks.
std::string FirstToken(std::string_view text) { return FirstWord(TrimLeftCh(text, ' ')); }

std::string DescriptionOf(std::string_view line) {
  return TrimLeftCh(FromColumn(line, kDescriptionColumn), ' ');
}

NewFileRecord EntryOf(std::string_view line, std::size_t dotColumn) {
  NewFileRecord record;
  record.name = std::string(line.substr(0, dotColumn + 3));
  record.size = FirstToken(FromColumn(line, dotColumn + 4));
  record.date = FirstToken(FromColumn(line, kDateColumn));
  record.descriptions.push_back(DescriptionOf(line));
  return record;
}

// next() answers the file's lines one by one, nothing at its end.
template <typename NextLine>
NewFilesList ParseLines(NextLine next) {
  NewFilesList list;
  // The line that ended the previous entry's description when it is the
  // next entry: taken up even when it is the file's last line.
  std::optional<std::string> nextEntry;
  while (true) {
    std::optional<std::string> line = std::move(nextEntry);
    nextEntry.reset();
    if (!line) line = next();
    if (!line) break;
    const std::size_t dot = DotColumn(*line);
    if (dot == 0) continue;
    NewFileRecord record = EntryOf(*line, dot);
    while (std::optional<std::string> more = next()) {
      const std::size_t moreDot = DotColumn(*more);
      const bool endsDescription = (moreDot >= 1 && moreDot <= kContinuationDotLimit) ||
                                   (!BlankAt(*more, 0) && !BlankAt(*more, 1));
      if (endsDescription) {
        if (moreDot >= 1 && moreDot <= kNextEntryDotLimit) nextEntry = std::move(more);
        break;
      }
      if (!AllBlank(*more)) record.descriptions.push_back(DescriptionOf(*more));
    }
    record.descriptions.push_back("[Size:" + record.size + "]=[Uploaded:" + record.date + "]");
    list.push_back(std::move(record));
  }
  return list;
}

}  // namespace

NewFilesList ParseNewFiles(std::string_view bytes) {
  const std::vector<std::string> lines = SplitTextLines(bytes);
  std::size_t at = 0;
  return ParseLines([&]() -> std::optional<std::string> {
    if (at >= lines.size()) return std::nullopt;
    return lines[at++];
  });
}

std::string NewFilesPath(const std::string& folder) {
  return FindFileNoCase(folder, kNewFilesFileName);
}

NewFilesList ReadNewFilesList(const std::string& folder) {
  std::string path = NewFilesPath(folder);
  if (path.empty()) path = (std::filesystem::path(folder) / kNewFilesFileName).string();
  std::error_code error;
  TextLineReader reader(path);
  if (!reader.isOpen() || !std::filesystem::is_regular_file(path, error)) {
    showError("error Reading File " + path);
    return {};
  }
  return ParseLines([&] { return reader.next(); });
}

const NewFileRecord* NewFileAt(const NewFilesList& list, int n) {
  if (list.empty()) return nullptr;
  if (n <= 1) return &list.front();
  if (static_cast<std::size_t>(n) >= list.size()) return &list.back();
  return &list[static_cast<std::size_t>(n - 1)];
}

int CountNewFiles(const NewFilesList& list) { return static_cast<int>(list.size()); }

}  // namespace ov
