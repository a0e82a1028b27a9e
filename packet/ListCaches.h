#pragma once
// The message-list caches: one text line per message of a conference
// (number, From, To, Subject, TAB-separated), so that showing a conference
// again reads no header. A conference's cache is written when the
// conference is first shown, not at the open: a packet of thousands of
// conferences would otherwise cost a file each before anything is shown.
// The Search and Replies caches are written whenever those lists change.
#include <cstdint>
#include <string>
#include <vector>

#include "packet/MessageBase.h"

namespace ov {

struct ArchiveEntry;

// The cache line of one header: number (7), TAB, From (25), TAB, To (25),
// TAB, Subject (25); each field ends at its first NUL byte.
std::string BuildListLine(const QwkHeader& header);
// Number, From, To and Subject with three TABs between them, at most.
inline constexpr std::size_t kFullLineLength = QwkField::Number.width + QwkField::From.width +
                                               QwkField::To.width + QwkField::Subject.width + 3;
// The longest cache line with its CR LF.
inline constexpr std::size_t kListLineBytes = kFullLineLength + 2;
// Writes the cache line of the header and its CR LF (at most kListLineBytes
// bytes) at out; answers the end.
char* WriteListLine(char* out, const QwkHeader& header);

// The open's step for the caches: every conference index of the with-mail
// list keeps only the records that name a message of messages.dat that no
// index before it in the list names (Personal.ndx is checked against
// itself alone: its messages are also in their conferences). The store of
// the packet's indexes holds the index without the others, so that record
// i and cache line i stay one message for every later reader, and no cache
// can grow past the messages the packet holds; a run of such records ends
// the index. The user is told once how many were skipped in which
// conference. No file is written here.
void CacheMessageLists();
// Writes the cache of a with-mail line's first word ("001", "Personal",
// "Search", "Replies") when it has not been written yet: one line per
// record of its index, in index order. False, after "Could not write file
// <name>", when it cannot be written (nothing of it is left then).
bool EnsureListCache(const std::string& conference);
// Writes search.lst from search.ndx and replies.lst from replies.ndx (the
// reader's own indexes: one line per record); a failed write is reported
// with the file's name. The second refreshes the conference list.
void CacheSearchList();
void CacheRepliesList();

// The cache file of a conference line's first word ("001", "Personal", ...).
std::string ListCachePath(const std::string& conference);

// The most bytes the list caches of a packet and the indexes the reader
// builds for it can take, from its archive's entries: the conference
// caches hold at most one line per message messages.dat has room for
// (fewer when the indexes name fewer), and the Personal cache as many.
uint64_t ListCacheBytesBound(const std::vector<ArchiveEntry>& entries);

}  // namespace ov
