#pragma once
// Conference index records: 5 bytes each, the block number of a message's
// header in messages.dat as a Microsoft Binary Format single, then one byte
// of the conference number. "<nnn>.ndx" and "Personal.ndx" come from the
// door; "replies.NDX" and "search.NDX" are written by the reader.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ov {

constexpr std::size_t kIndexRecordSize = 5;
// Every block number below 2^24 has an exact MBF single.
constexpr int32_t kMaxIndexedBlock = (1 << 24) - 1;

// As stored: fraction low, fraction middle, sign and fraction top, exponent
// (bias 129; exponent 0 is the value 0).
using MbfSingle = std::array<uint8_t, 4>;

// The MBF single of n, for 0 <= n <= kMaxIndexedBlock; nothing for a value
// that has no exact form.
std::optional<MbfSingle> LongToMBF(int32_t n);
// The value of an MBF single.
double MBFToLong(const MbfSingle& mbf);
// The block number an MBF single names: a whole number from 1 to
// kMaxIndexedBlock. Zero, negative, fractional and larger values are refused.
std::optional<int32_t> MbfToBlock(const MbfSingle& mbf);

// The 5 bytes of a record naming the block; nothing for a block number
// that has no exact MBF form or is below 1.
using IndexRecordBytes = std::array<uint8_t, kIndexRecordSize>;
std::optional<IndexRecordBytes> EncodeIndexRecord(int32_t block, uint8_t conferenceByte);

// One index file read into memory once, for loops over its records.
class IndexFile {
 public:
  IndexFile() = default;
  // Records held in memory (a cut last record does not count).
  explicit IndexFile(std::string records) : bytes_(std::move(records)) {}
  // Reads the whole file; false when it cannot be read.
  bool load(const std::string& path);
  // Whole records: a cut last record does not count.
  int32_t count() const;
  // The block number of record i (1-based); 0 when i is outside the file or
  // the record holds no valid block number.
  int32_t block(int32_t record) const;
  uint8_t conferenceByte(int32_t record) const;

 private:
  MbfSingle mbfAt(std::size_t offset) const;
  std::string bytes_;
};

// As IndexFile::load, showing "Could not read file <name>" on failure.
bool ReadIndexFile(const std::string& fileName, IndexFile& index);

// "001.ndx", "1234.ndx": the name of a conference's index in the work
// folder, the number zero-padded to three digits.
std::string ConferenceIndexName(int32_t conference);
// The conference an index file's name stands for, whatever its case and its
// zero padding ("7.NDX", "007.ndx" and "0007.ndx" all stand for 7); nothing
// for other names ("Personal.ndx") and numbers past 65535.
std::optional<int32_t> ConferenceOfIndexName(std::string_view fileName);

// The block number of record i (1-based) of the file, read from the record
// itself; 0 when i is outside the file or names no valid block. A file that
// cannot be opened shows "Could not read file <name>" and gives 0.
int32_t ReadIndexEntry(const std::string& fileName, int32_t record);
// Replaces record i, or appends it when i is one past the last record. A
// file that cannot be opened shows "Could not read file <name>". False, with
// nothing written, for a record number further out or a block number that
// has no exact MBF form.
bool WriteIndexEntry(const std::string& fileName, int32_t record, int32_t block,
                     uint8_t conferenceByte);
// Adds a record after the last whole record, creating the file when it is
// missing.
bool AppendIndexEntry(const std::string& fileName, int32_t block, uint8_t conferenceByte);
// The number of whole records (file size / 5); a file that cannot be read
// shows "Could not read file <name>" and gives 0.
int32_t CountIndexEntries(const std::string& fileName);
// Totals the records of every index of the open packet's store, and of
// every .ndx file of the work folder that the store does not hold except
// replies.NDX, into packetState().Packet.TotalIndexEntries.
void CountIndexedMessages();

}  // namespace ov
