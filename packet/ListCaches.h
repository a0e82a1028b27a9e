#pragma once
// The message-list caches: one text line per message of a conference
// (number, From, To, Subject, TAB-separated), written once when a packet
// opens so that showing a conference never reads a header.
#include <string>

#include "packet/MessageBase.h"

namespace ov {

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

// Writes <nnn>.lst for every conference with mail, one line per index
// record that names a message, reading each header once, with progress.
// Records that name no message are skipped and taken out of the work
// folder's index, so that line i and record i stay one message; a run of
// them ends the index. The user is told once how many were skipped in
// which conference. False, after "Could not write file <name>", when a
// cache or index cannot be written. The caches a follower built while
// messages.dat was extracted (ListCacheFollower) are taken as they are.
bool CacheMessageLists();
// Writes search.lst from search.ndx and replies.lst from replies.ndx (the
// reader's own indexes: one line per record); a failed write is reported
// with the file's name. The second refreshes the conference list.
void CacheSearchList();
void CacheRepliesList();

// The cache file of a conference line's first word ("001", "Personal", ...).
std::string ListCachePath(const std::string& conference);

}  // namespace ov
