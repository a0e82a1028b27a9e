#pragma once
// The conference indexes of the open packet ("<nnn>.ndx" and the personal
// index), held in memory. The open takes them from the packet without a
// file each (a packet may bring thousands of conferences), names, builds
// and checks them here, and every reader of a conference's index finds it
// here. The reader's own indexes (Search, Replies) are files of the work
// folder, and so is any index the store does not hold: ConferenceIndex()
// answers for both.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "packet/IndexFile.h"

namespace ov {

struct ArchiveEntry;

class ConferenceIndexStore {
 public:
  // An index's records under its file name ("007.ndx", "7.NDX",
  // "Personal.ndx"; any case, any folder part dropped). One held under that
  // name before is replaced, as a later file of one name replaces an
  // earlier one. A packet's "replies.ndx" or "search.ndx" is never taken:
  // those are the reader's own.
  void take(std::string_view fileName, std::string records);
  // An index file of the work folder, read when it is first asked for.
  void takeFile(const std::string& path);
  // Gives every conference index its three-digit name ("7" becomes "007").
  // Of several that stand for one conference, the one named so (else the
  // first by name) is kept.
  void normalizeNames();

  bool empty() const { return held_.empty(); }
  // The index of a with-mail line's first word ("001", "Personal"), any
  // case; null when the store does not hold it, or when a file taken
  // cannot be read.
  std::shared_ptr<const IndexFile> find(std::string_view conference) const;
  bool holds(std::string_view conference) const;
  // Whole records of an index held; 0 when it is not held.
  int32_t count(std::string_view conference) const;
  // The names of the indexes held, lower case, without ".ndx".
  std::vector<std::string> names() const;
  // The records of every index held.
  int64_t totalRecords() const;
  // True when the work folder's index file of that name is the store's
  // (taken, or one held under its name).
  bool covers(std::string_view fileName) const;

 private:
  struct Held {
    mutable std::shared_ptr<const IndexFile> records;  // null until a taken file is read
    std::string path;                                  // of a taken file
    int32_t count = 0;
  };
  std::map<std::string, Held> held_;  // by lower-case name without ".ndx"
  std::set<std::string> takenFiles_;  // lower-case file names
};

// The store of the open packet (its OpenPacketRecord holds it).
ConferenceIndexStore& conferenceIndexes();

// The one way to a conference's index: the index of a with-mail line's
// first word ("001", "Personal", "Search", "Replies"), from the store when
// it holds it, else the work folder's file of that name (any case). Null
// when it cannot be read; with report, after "Could not read file <name>".
std::shared_ptr<const IndexFile> ConferenceIndex(const std::string& conference,
                                                 bool report = true);
// Its number of whole records, found the same way; 0 when it cannot be
// read (with report, after "Could not read file <name>").
int32_t ConferenceIndexCount(const std::string& conference, bool report = true);
// The work folder's file of a conference's index: the one there of that
// name in any case, else the name in lower case.
std::string WorkIndexPath(const std::string& conference);

// Whether the indexes among a packet's archive entries may be taken into
// memory: together at most two records for every block that messages.dat
// has room for (every message in its conference and in Personal), and a
// little more. Larger ones, which no board writes, are extracted as files
// and read one at a time.
bool IndexesFitInMemory(const std::vector<ArchiveEntry>& entries);

// The store takes every index file of the work folder (an external
// unpacker's, or a packet's that could not be listed), except the reader's
// own; each is read when first asked for.
void TakeIndexFiles(const std::string& workDir);

}  // namespace ov
