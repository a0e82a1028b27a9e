/*
 * Reads and writes the tagline file line by line, and picks random indexes into the loaded list.
 * Loading tells a missing file apart from one that exists but cannot be opened or is a directory,
 * so a caller can avoid overwriting what it could not read. Saving builds the whole text first and
 * then replaces the file in one call.
 */
#include "message/TaglineFile.h"

#include <QRandomGenerator>
#include <QString>

#include <filesystem>
#include <system_error>

#include "components/AppPaths.h"
#include "packet/TextLines.h"
#include "platform/MessageService.h"
#include "platform/safefiles/SafeReplace.h"

namespace fs = std::filesystem;

namespace ov {

std::string TaglineFilePath() { return (fs::path(AppPaths::dataDir()) / kTaglineFileName).string(); }

TaglineRead LoadTaglines(const std::string& path, std::vector<std::string>& taglines) {
  taglines.clear();
  std::error_code error;
  if (!fs::exists(path, error)) return TaglineRead::Missing;
  TextLineReader reader(path);
  if (!reader.isOpen() || fs::is_directory(path, error)) return TaglineRead::Unreadable;
  while (auto line = reader.next()) taglines.push_back(std::move(*line));
  return TaglineRead::Loaded;
}

bool SaveTaglines(const std::string& path, const std::vector<std::string>& taglines) {
  std::string bytes;
  for (const std::string& line : taglines) AppendTextLine(bytes, line);
  const ReplaceOutcome outcome = SafeReplaceFile(path, bytes);
  if (!outcome.ok) {
    showError("Could not write file " + path + ": " + outcome.errorText());
    return false;
  }
  return true;
}

int DefaultRandomBelow(int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); }

int RandomTagline(int count, const RandomBelow& random) {
  if (count <= 0) return -1;
  return random(count);
}

// Index 0 is skipped when there is a choice: for 5 taglines, random(4) gives 0 to 3, so 1 to 4 is
// returned.
int RandomTaglineAfterFirst(int count, const RandomBelow& random) {
  if (count <= 0) return -1;
  if (count == 1) return 0;
  return random(count - 1) + 1;
}

}  // namespace ov
