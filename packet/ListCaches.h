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

// Writes <nnn>.lst for every conference with mail, with progress. False
// when an index record names no header inside messages.dat.
bool CacheMessageLists();
// Writes search.lst from search.ndx.
void CacheSearchList();
// Writes replies.lst from replies.ndx and refreshes the conference list.
void CacheRepliesList();

// The cache file of a conference line's first word ("001", "Personal", ...).
std::string ListCachePath(const std::string& conference);

}  // namespace ov
