/*
 * Deletes, moves, renames and copies files for the shell, each returning Done, Cancelled or Failed
 * and, when showErrors is set, showing "Cannot <verb> <name>: <reason>". Copies, and moves across
 * file systems, go through copyChecked. It copies the bytes into the pending file of a
 * SafeReplacement for the target, compares them with the source, and only then puts them in place
 * with its commit. A failed or cancelled copy therefore leaves an existing target as it was.
 * Renames refuse an existing name; moves replace one only after confirmation when confirm is set.
 */
#include "platform/ShellFileOps.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/MessageService.h"
#include "platform/safefiles/SafeReplace.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

ShellResult fail(const ShellOptions& options, const std::string& verb, const std::string& path,
                 const std::string& reason) {
  if (options.showErrors)
    showError("Cannot " + verb + " " + fileNameOf(path) + ": " + reason);
  return ShellResult::Failed;
}

std::string reasonOf(const std::error_code& error) { return error.message(); }

bool sameFileSystemRenameFailed(const std::error_code& error) {
  return error == std::errc::cross_device_link;
}

// Renames without ever replacing the target, even when it appears between
// the caller's check and the rename (a plain rename replaces a file or an
// empty folder). File systems without the no-replace rename get a check
// just before a plain one.
bool renameNoReplace(const fs::path& from, const fs::path& to, std::error_code& error) {
  error.clear();
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // RENAME_NOREPLACE makes renameat2 fail with EEXIST when the target exists. Only EINVAL or
  // ENOSYS, meaning the flag or call is unsupported, lead to the check-then-rename fallback.
  if (errno != EINVAL && errno != ENOSYS) {
    error.assign(errno, std::generic_category());
    return false;
  }
  // symlink_status is used so that a dangling link at the target still counts as existing.
  if (fs::exists(fs::symlink_status(to, error))) {
    error = std::make_error_code(std::errc::file_exists);
    return false;
  }
  fs::rename(from, to, error);
  return !error;
}

bool filesEqual(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  // Both files are read one 64 KiB chunk at a time until a short read. For two equal 100-byte
  // files, both counts are 100 and the bytes match; fa then hits end of file, so the result is
  // true. A 65536-byte pair reads one full chunk, then counts 0, and returns whether both are at
  // end of file.
  while (true) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount()) return false;
    if (std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0) return false;
    if (fa.gcount() == 0 || !fa) return fa.eof() && fb.eof();
  }
}

// Copies in chunks into target; answers the error text, empty on success.
std::string copyBytes(const fs::path& source, const fs::path& target,
                      const CopyProgress& progress, bool& cancelled) {
  cancelled = false;
  std::error_code error;
  const uint64_t total = fs::file_size(source, error);
  if (error) return reasonOf(error);
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return std::strerror(errno);
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    const std::string reason = std::strerror(errno);
    std::fclose(in);
    return reason;
  }
  std::vector<char> buffer(1 << 16);
  uint64_t done = 0;
  std::string reason;
  while (reason.empty()) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n == 0) {
      if (std::ferror(in)) reason = "read error";
      break;
    }
    if (std::fwrite(buffer.data(), 1, n, out) != n) reason = std::strerror(errno);
    done += n;
    // A progress callback answering false cancels after the chunk just written. On cancel or error
    // the partial output is removed below, and that removal's own error is ignored.
    if (progress && !progress(done, total)) {
      cancelled = true;
      break;
    }
  }
  std::fclose(in);
  if (std::fclose(out) != 0 && reason.empty()) reason = std::strerror(errno);
  if (!reason.empty() || cancelled) fs::remove(target, error);
  return reason;
}

ShellResult copyChecked(const fs::path& source, const fs::path& target,
                        const ShellOptions& options, const CopyProgress& progress,
                        const std::string& verb) {
  // Written beside the target and put in place whole, as every file the
  // reader replaces.
  SafeReplacement replacement(target.string());
  // copyBytes creates the pending file itself, so commit opens that existing file instead of one
  // it wrote.
  const fs::path temp = replacement.pendingPath();
  bool cancelled = false;
  const std::string reason = copyBytes(source, temp, progress, cancelled);
  // Returning here destroys the SafeReplacement, whose abandon unlinks the pending file.
  if (cancelled) return ShellResult::Cancelled;
  if (!reason.empty()) return fail(options, verb, source.string(), reason);
  // Both files are read back and compared before the commit, so a copy that differs is not put in
  // place.
  if (!filesEqual(source, temp))
    return fail(options, verb, source.string(), "the copy differs from the original");
  const ReplaceOutcome outcome = replacement.commit();
  if (!outcome.ok) return fail(options, verb, source.string(), outcome.errorText());
  return ShellResult::Done;
}

bool confirmReplace(const ShellOptions& options, const fs::path& target) {
  if (!options.confirm) return true;
  return askYesNo("This folder already contains a file named '" + target.filename().string() +
                  "'.\r\n\r\nWould you like to replace the existing file?");
}

}  // namespace

ShellResult ShellFileDelete(const std::string& path, const ShellOptions& options) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(path, error)))
    return fail(options, "delete", path, "The file does not exist.");
  if (options.confirm &&
      !askYesNo("Are you sure you want to delete '" + fileNameOf(path) + "'?"))
    return ShellResult::Cancelled;
  // remove answers false without an error when the path vanished after the check; both outcomes
  // count as failures.
  if (!fs::remove(path, error) || error)
    return fail(options, "delete", path, error ? reasonOf(error) : "The file does not exist.");
  return ShellResult::Done;
}

ShellResult ShellFileMove(const std::string& source, const std::string& destFolder,
                          const ShellOptions& options, const CopyProgress& progress) {
  std::error_code error;
  if (!fs::is_regular_file(source, error))
    return fail(options, "move", source, "The file does not exist.");
  if (!fs::is_directory(destFolder, error))
    return fail(options, "move", source, "The folder " + destFolder + " does not exist.");
  const fs::path target = fs::path(destFolder) / fs::path(source).filename();
  // Moving a file into its own folder is already done. When the target does not exist, equivalent
  // answers false and the move continues.
  if (fs::equivalent(source, target, error)) return ShellResult::Done;
  if (fs::exists(target, error)) {
    if (!confirmReplace(options, target)) return ShellResult::Cancelled;
  }
  // Once confirmed, rename replaces the existing target. Only a cross-device error falls back to
  // copying and then removing the source.
  fs::rename(source, target, error);
  if (!error) return ShellResult::Done;
  if (!sameFileSystemRenameFailed(error)) return fail(options, "move", source, reasonOf(error));
  const ShellResult copied = copyChecked(source, target, options, progress, "move");
  if (copied != ShellResult::Done) return copied;
  fs::remove(source, error);
  // The copy is already in place at this point, so a failure to remove the source is reported
  // while the target exists.
  if (error) return fail(options, "move", source, reasonOf(error));
  return ShellResult::Done;
}

ShellResult ShellFileRename(const std::string& oldPath, const std::string& newPath,
                            const ShellOptions& options) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(oldPath, error)))
    return fail(options, "rename", oldPath, "The file does not exist.");
  fs::path target(newPath);
  // A bare new name is resolved against oldPath's folder: renaming "/d/a.txt" to "b.txt" targets
  // "/d/b.txt".
  if (!target.has_parent_path()) target = fs::path(oldPath).parent_path() / target;
  // Checked first for a clear message; renameNoReplace still refuses a name that appears after
  // this check.
  if (fs::exists(fs::symlink_status(target, error)))
    return fail(options, "rename", oldPath,
                "A file named " + target.filename().string() + " already exists.");
  if (!renameNoReplace(oldPath, target, error)) {
    if (error == std::errc::file_exists)
      return fail(options, "rename", oldPath,
                  "A file named " + target.filename().string() + " already exists.");
    return fail(options, "rename", oldPath, reasonOf(error));
  }
  return ShellResult::Done;
}

ShellResult ShellFileCopy(const std::string& source, const std::string& target,
                          const ShellOptions& options, const CopyProgress& progress) {
  std::error_code error;
  if (!fs::is_regular_file(source, error))
    return fail(options, "copy", source, "The file does not exist.");
  const fs::path parent = fs::path(target).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, error))
    return fail(options, "copy", source, "The folder " + parent.string() + " does not exist.");
  // Unlike a move, a copy does not ask before replacing an existing target.
  return copyChecked(source, target, options, progress, "copy");
}

}  // namespace ov
