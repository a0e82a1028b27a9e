/*
 * Finds a link in a line of message text, trims trailing punctuation from links and mail
 * addresses, and accepts as openable only absolute http, https or ftp URLs with a host.
 */
#include "message/Links.h"

#include <QUrl>

namespace ov {
namespace {

void DropTrailing(QString& text, QChar c) {
  if (text.endsWith(c)) text.chop(1);
}

}  // namespace

QString LinkInLine(const QString& line) {
  for (const char* scheme : {"http://", "https://", "ftp://"}) {
    const qsizetype start = line.indexOf(QLatin1String(scheme));
    if (start < 0) continue;
    const qsizetype blank = line.indexOf(QLatin1Char(' '), start);
    // Schemes are tried in list order, not by their place in the line; the link runs to the next
    // space, else to the line's end.
    return line.mid(start, blank < 0 ? -1 : blank - start);
  }
  return {};
}

QString TrimLink(QString link) {
  // Each character is tested once, in this order: "x.," loses the "," and keeps the ".".
  for (QChar c : {u'.', u',', u'"', u'/'}) DropTrailing(link, c);
  return link;
}

bool IsOpenableLink(const QString& link) {
  const QUrl url(link, QUrl::StrictMode);
  const QString scheme = url.scheme();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == u"http" || scheme == u"https" || scheme == u"ftp");
}

bool LooksLikeMailAddress(const QString& selection) {
  return selection.contains(u'@') && selection.contains(u'.');
}

QString TrimMailAddress(QString address) {
  for (QChar c : {u'.', u',', u'"', u'/', u'?'}) DropTrailing(address, c);
  return address;
}

}  // namespace ov
