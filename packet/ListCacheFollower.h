#pragma once
// The list caches of a mail packet built while its messages.dat is still
// being extracted: a thread of its own reads the conference indexes and
// creates the caches' files as soon as the indexes are out, then follows
// messages.dat as the extraction writes it, a window of headers at a time
// in file order, and writes the cache lines as they come. Once the open has
// read control.dat, the cache builder takes what the thread finished and
// builds only the rest itself, so an open costs little more than the
// extraction. The thread touches no packet state and shows nothing: a
// conference it cannot finish exactly as the cache builder would (a record
// that names no message, records that do not ascend, a failed write) is
// left to the builder, which reports what it has to.
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// A conference whose cache the follower built: the lower-cased first word
// of its conference line ("007", "personal"), the index it followed and
// the cache file it wrote.
struct FollowedCache {
  std::string conference;
  std::string indexPath;
  std::string cachePath;
  bool complete = false;  // false: the file may be partial; the builder rewrites it
};

// Starts the follower on the conference indexes already in the work folder
// ("<nnn>.ndx" named as the reader names them, and "personal.ndx"); the
// extraction of messages.dat is still to come. Ends a follower still
// running first.
void StartListCacheFollower(const std::string& workDir);

// The bytes of an entry extracted so far, from the extraction's status
// events; only messages.dat's count, and only while a follower runs.
void NoteExtractedBytes(const std::string& entryName, int64_t bytesDone);

// Tells the follower that messages.dat is complete, waits for it and
// answers every cache file it made. Empty when none was running, or when
// what it followed is not the messages.dat of the work folder now (the
// files it made are removed then).
std::vector<FollowedCache> FinishListCacheFollower();

// Ends a follower without using its work (an open that fails).
void StopListCacheFollower();

// Whether a messages.dat of this declared size is worth following: below
// a megabyte, starting the thread costs more than building the caches after
// the extraction. SetFollowedMessagesMinimum(0) follows every one (for the
// fuzzing of the open, which works on small packets).
bool FollowingPays(int64_t messagesBytes);
void SetFollowedMessagesMinimum(int64_t bytes);

}  // namespace ov
