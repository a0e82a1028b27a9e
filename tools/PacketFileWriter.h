#pragma once
// Writes the files of a packet into a folder or into a zip archive.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/PacketDescription.h"

namespace ov::builder {

// How entry names are written: upper-cased as boards send them, lower-cased
// as a work folder holds them after extraction, or exactly as given (for
// hostile names such as "../evil").
enum class NameCase { Upper, Lower, AsGiven };

struct ZipOptions {
  NameCase names = NameCase::Upper;
  int compressionLevel = 6;  // 1-9 deflate, 0 stores
};

// The name as the case rule makes it (ASCII letters only).
std::string entryName(std::string_view name, NameCase names);

// Writes every file into the folder (created when missing). A name that is
// not a plain file name (empty, ".", "..", holding a folder separator) throws
// BuildError: hostile names belong in archives only.
void writeFolder(const std::vector<PacketFile>& files, const std::filesystem::path& folder,
                 NameCase names = NameCase::Upper);

// Writes a new zip archive holding the files in the given order. With no
// files the archive is an empty zip (its end record only).
void writeZip(const std::vector<PacketFile>& files, const std::filesystem::path& zipFile,
              const ZipOptions& options = {});

}  // namespace ov::builder
