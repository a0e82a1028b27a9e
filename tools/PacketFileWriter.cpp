/*
 * Writes packet files either as plain files in a folder or as entries of a libzip archive. Each
 * file comes from its in-memory bytes or from a source path on disk, and entryName applies the
 * case rule to every name first. The folder path refuses names that are not plain file names,
 * while the zip path stores any name as an entry. An empty list never reaches libzip: the archive
 * is written as its end record alone.
 */
#include "tools/PacketFileWriter.h"

#include <zip.h>

#include <fstream>

namespace ov::builder {
namespace {

namespace fs = std::filesystem;

bool isPlainFileName(std::string_view name) {
  // Both separators are checked on every platform, so "a/b", "a\\b", "." and ".." are all refused.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

void writeBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The check comes after close, so it also catches a failure to flush the last buffered bytes.
  if (!out) throw BuildError("Could not write " + path.string());
}

void copyInto(const PacketFile& file, const fs::path& target) {
  std::error_code error;
  // When the target already is the source file, nothing is copied. copy_file reports an error when
  // both paths name the same file.
  if (fs::exists(target, error) && fs::equivalent(file.source, target, error)) return;
  fs::copy_file(file.source, target, fs::copy_options::overwrite_existing, error);
  if (error) throw BuildError("Could not copy " + file.source.string() + " to " + target.string());
}

// An archive of no entries: the end-of-central-directory record alone.
void writeEmptyZip(const fs::path& zipFile) {
  // The 22-byte end record is the 4-byte signature plus 18 zero bytes: no entries, and a central
  // directory of size 0 at offset 0.
  writeBytes(zipFile, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

class ZipArchive {
 public:
  explicit ZipArchive(const fs::path& path) : path_(path) {
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even when a file already exists at the path.
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive_) throw BuildError("Could not create " + path.string());
  }
  ~ZipArchive() {
    // Reached with archive_ set only when close never succeeded, for example after add threw.
    // Discarding drops the pending entries without writing them.
    if (archive_) zip_discard(archive_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The bytes of file.bytes must stay valid until close().
  void add(const PacketFile& file, const std::string& name, int compressionLevel) {
    // A buffer source with freep 0 reads file.bytes only at close and never frees it. A file
    // source with length -1 takes the whole file.
    zip_source_t* source =
        file.source.empty() ? zip_source_buffer(archive_, file.bytes.data(), file.bytes.size(), 0)
                            : zip_source_file(archive_, file.source.c_str(), 0, -1);
    if (!source) fail("Could not read " + (file.source.empty() ? name : file.source.string()));
    // Entry names are flagged as code page 437, the encoding of the packet texts.
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_CP437);
    if (index < 0) {
      // A source that was not added still belongs to the caller, so it is freed here. After a
      // successful add the archive owns it.
      zip_source_free(source);
      fail("Could not add " + name + " to " + path_.string());
    }
    // Level 0 stores the entry and any other level deflates at that level, 6 by default.
    const zip_int32_t method = compressionLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), method,
                                 static_cast<zip_uint32_t>(compressionLevel)) != 0)
      fail("Could not set the compression of " + name);
  }

  void close() {
    if (zip_close(archive_) != 0) fail("Could not write " + path_.string());
    // A successful zip_close frees the archive, so the pointer is cleared to keep the destructor
    // from discarding it again.
    archive_ = nullptr;
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    // zip_strerror reads the archive's last error, so fail is only called while archive_ is still
    // open.
    throw BuildError(what + ": " + zip_strerror(archive_));
  }

  fs::path path_;
  zip_t* archive_ = nullptr;
};

}  // namespace

std::string entryName(std::string_view name, NameCase names) {
  std::string result(name);
  // Only ASCII letters change case. Bytes above 127, such as code page 437 letters, stay as given.
  if (names == NameCase::AsGiven) return result;
  const bool upper = names == NameCase::Upper;
  for (char& c : result) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

void writeFolder(const std::vector<PacketFile>& files, const fs::path& folder, NameCase names) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw BuildError("Could not create folder " + folder.string());
  for (const PacketFile& file : files) {
    const std::string name = entryName(file.name, names);
    // The check runs on the name after the case rule, which is the name actually joined to the
    // folder.
    if (!isPlainFileName(name)) throw BuildError("Not a plain file name: " + name);
    const fs::path target = folder / name;
    if (file.source.empty())
      writeBytes(target, file.bytes);
    else
      copyInto(file, target);
  }
}

void writeZip(const std::vector<PacketFile>& files, const fs::path& zipFile,
              const ZipOptions& options) {
  // An empty file list never reaches libzip: the end record alone is written by hand.
  if (files.empty()) return writeEmptyZip(zipFile);
  ZipArchive archive(zipFile);
  for (const PacketFile& file : files)
    archive.add(file, entryName(file.name, options.names), options.compressionLevel);
  // libzip reads the buffers and source files only here, so they must exist until close returns.
  archive.close();
}

}  // namespace ov::builder
