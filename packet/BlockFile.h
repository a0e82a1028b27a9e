#pragma once
// A file kept open for reading and writing at byte offsets: the working
// messages.dat and the reply file stay open from the opening of a packet to
// its closing, and messages are read and appended by offset.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ov {

class BlockFile {
 public:
  BlockFile() = default;
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;
  BlockFile(BlockFile&& other) noexcept;
  BlockFile& operator=(BlockFile&& other) noexcept;

  // Opens an existing file for reading and writing; false when it is missing
  // or cannot be opened.
  bool openExisting(const std::string& path);
  // Creates the file (emptying one that exists) for reading and writing.
  bool create(const std::string& path);
  void close();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // The open file's descriptor (-1 while closed), for mapping it.
  int descriptor() const { return fd_; }
  // The size in bytes; 0 while closed.
  uint64_t size() const { return size_; }

  // Reads exactly count bytes; false when the file ends first or on error.
  bool readAt(uint64_t offset, void* buffer, std::size_t count) const;
  // Writes all count bytes; the file grows when the write passes its end.
  bool writeAt(uint64_t offset, const void* buffer, std::size_t count);
  // Writes at the end; a failed append leaves the file as it was.
  bool append(const void* buffer, std::size_t count);
  // Cuts the file back to the size (never longer than it is).
  bool truncate(uint64_t size);

 private:
  bool openWith(const std::string& path, int flags);
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string path_;
};

}  // namespace ov
