#pragma once
// The one way the reader replaces a file it keeps (the reply packet, a
// packet rewritten by a delete, the settings, the tagline and address
// files): the new content is written beside the target, flushed and synced,
// renamed over the target, and the folder synced. At any moment, also after
// a crash or a power loss, the target holds all of its old content or all
// of its new one; a failure names the step's own error. Beside the
// pending-file writer of the zip library and the coder; no Qt here.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/safefiles/PendingFile.h"

namespace ov {

struct ReplaceOutcome {
  bool ok = false;
  int error = 0;  // errno of the step that failed
  // The system's text for the error ("Is a directory"); empty when ok.
  std::string errorText() const;
};

class SafeReplacement {
 public:
  // Removes a pending file that an interrupted replacement left behind.
  explicit SafeReplacement(std::string target);
  // A replacement that was not committed leaves the target as it was and
  // removes its pending file.
  ~SafeReplacement();
  SafeReplacement(const SafeReplacement&) = delete;
  SafeReplacement& operator=(const SafeReplacement&) = delete;

  const std::string& target() const { return target_; }
  // The file the new content goes to, in the target's folder. Another
  // writer (an archiver) may fill it instead of write().
  const std::string& pendingPath() const { return pending_; }

  // Appends to the pending file, creating it on the first call (never
  // through a link standing under its name).
  bool write(const void* data, std::size_t size);
  bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
  // Gives the pending file the rights of the target it replaces, syncs it,
  // renames it over the target and syncs the folder. On failure the target
  // is as it was (unless only the folder sync failed) and the pending file
  // is gone.
  ReplaceOutcome commit();
  void abandon();

 private:
  ReplaceOutcome fail(int error);
  std::string target_;
  std::string pending_;
  FileDescriptor file_;
  int writeError_ = 0;
  bool done_ = false;
};

// The name of the pending file written beside a target of that name
// (".<name>.new"). An archiver that fills it writes its own temporary
// copy beside it first (".<name>.new.XXXXXX").
std::string PendingNameFor(const std::string& targetName);

// Replaces (or creates) the target with the bytes.
ReplaceOutcome SafeReplaceFile(const std::string& target, std::string_view bytes);

}  // namespace ov
