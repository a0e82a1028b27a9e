#pragma once
// Links and mail addresses found in message text: what a double click on a
// line of the viewer opens, and the address a new message is written to.
#include <QString>

namespace ov {

// The link on the line: from the first "http://" (else "https://", else
// "ftp://") to the first blank or the line's end; empty when there is none.
QString LinkInLine(const QString& line);
// A trailing ".", then ",", then '"', then "/" removed (each test once).
QString TrimLink(QString link);
// True for an absolute http, https or ftp URL with a host: the only links
// the reader hands to the desktop.
bool IsOpenableLink(const QString& link);
// A selection holding both "@" and "." is taken for a mail address.
bool LooksLikeMailAddress(const QString& selection);
// A trailing ".", then ",", '"', "/" and "?" removed (each test once).
QString TrimMailAddress(QString address);

}  // namespace ov
