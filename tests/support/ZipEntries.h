#pragma once
// The entries of a zip archive as the zip library reads them directly, for
// tests that check what the reader packed without the reader's own code.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ov::test {

// Every entry in archive order: its name and bytes ("<unreadable>" for an
// entry that cannot be read whole); one entry "<not a zip archive>" when the
// archive cannot be opened.
std::vector<std::pair<std::string, std::string>> ZipEntries(const std::filesystem::path& archive);

}  // namespace ov::test
