#include "message/Quoting.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "message/EditorInserts.h"
#include "packet/HeaderDate.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"

namespace ov {
namespace {

constexpr std::size_t npos = std::string::npos;

std::string TrimRight(std::string_view text) { return TrimRightCh(text, ' '); }

std::size_t FirstNonBlank(std::string_view text) {
  const std::size_t at = text.find_first_not_of(' ');
  return at == npos ? text.size() : at;
}

bool IsBlankText(std::string_view text) { return FirstNonBlank(text) == text.size(); }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Breaks lead + body (lead all blanks, body empty or starting with a
// non-blank) at the last blank that leaves at most limit characters in the
// first part, never inside the lead; a word longer than the limit is broken
// after it instead. The blanks at the break go. rest is a view into body,
// so that a long text is broken line by line without being copied again.
// False when the text fits or cannot be broken.
bool BreakLine(std::string_view lead, std::string_view body, int limit, std::string& first,
               std::string_view& rest) {
  if (limit <= 0 || lead.size() + body.size() <= static_cast<std::size_t>(limit)) return false;
  const std::size_t room = static_cast<std::size_t>(limit) > lead.size()
                               ? static_cast<std::size_t>(limit) - lead.size()
                               : 0;
  std::size_t at = room > 0 ? body.rfind(' ', room) : npos;
  if (at == npos || at == 0) at = body.find(' ', room);
  if (at == npos) return false;
  first.assign(lead);
  first += TrimRight(body.substr(0, at));
  rest = body.substr(std::min(body.size(), body.find_first_not_of(' ', at)));
  return !rest.empty();
}

// The leading blanks of a text, and the rest.
std::pair<std::string_view, std::string_view> SplitLead(std::string_view text) {
  const std::size_t lead = FirstNonBlank(text);
  return {text.substr(0, lead), text.substr(lead)};
}

// The lines a text is broken into, each cut as BreakLine cuts; the first
// keeps the text's leading blanks, the others start at a word.
std::vector<std::string> BrokenLines(std::string_view text, int limit) {
  std::vector<std::string> lines;
  auto [lead, rest] = SplitLead(text);
  std::string first;
  std::string_view next;
  while (BreakLine(lead, rest, limit, first, next)) {
    lines.push_back(first);
    lead = {};
    rest = next;
  }
  lines.push_back(std::string(lead) + std::string(rest));
  return lines;
}

std::string StripLineEnds(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

// The quote's lines as they are written, with the words carried over from a
// line that was too long.
class QuoteWriter {
 public:
  explicit QuoteWriter(const QuoteOptions& options) : options_(options) {}

  void add(std::string_view line) {
    const std::string prefix = QuotePrefixOf(line);
    const std::string_view text = line.substr(prefix.size());
    if (options_.dropQuoted && !prefix.empty()) return;
    if (IsBlankText(text)) {
      flush();
      lines_.emplace_back();
      return;
    }
    if (prefix != carryPrefix_) flush();
    const std::string lead(text.substr(0, FirstNonBlank(text)));
    const std::string body = TrimRight(text.substr(lead.size()));
    const std::string joined = carry_.empty() ? body : carry_ + ' ' + body;
    carryPrefix_ = prefix;
    carryLead_ = lead;
    std::string first;
    std::string_view rest;
    if (!BreakLine(lead, joined, options_.maxLineLength, first, rest)) {
      carry_.clear();
      write(prefix, lead + joined);
      return;
    }
    write(prefix, first);
    // What is carried never holds more than one line's worth.
    std::string_view next;
    while (BreakLine(lead, rest, options_.maxLineLength, first, next)) {
      write(prefix, first);
      rest = next;
    }
    carry_ = std::string(rest);
  }
  std::vector<std::string> finish() {
    flush();
    return std::move(lines_);
  }

 private:
  void write(const std::string& prefix, const std::string& text) {
    lines_.push_back((prefix.empty() ? options_.initials + "> " : prefix) + text);
  }

  void flush() {
    if (carry_.empty()) return;
    std::string_view rest = carry_;
    std::string first;
    std::string_view next;
    while (BreakLine(carryLead_, rest, options_.maxLineLength, first, next)) {
      write(carryPrefix_, first);
      rest = next;
    }
    write(carryPrefix_, carryLead_ + std::string(rest));
    carry_.clear();
  }

  const QuoteOptions& options_;
  std::vector<std::string> lines_;
  std::string carry_;
  std::string carryPrefix_;
  std::string carryLead_;
};

struct Replacement {
  std::size_t at = npos;
  std::string text;
};

std::optional<QDateTime> HeaderDateTime(const QuoteHeaderFields& fields) {
  const std::optional<QDate> date = ReadHeaderDate(TrimRight(fields.date), fields.thisYear);
  const std::optional<QTime> time = ReadHeaderTime(TrimRight(fields.time));
  if (!date || !time) return std::nullopt;
  return QDateTime(*date, *time);
}

std::string DateAndTimeText(const QuoteHeaderFields& fields) {
  if (const auto when = HeaderDateTime(fields))
    return QLocale::c().toString(*when, QStringLiteral("ddd MMM d yyyy 'at' H:mm")).toStdString();
  return fields.date + " at " + fields.time;
}

std::string LongDateText(const QuoteHeaderFields& fields) {
  if (const auto date = ReadHeaderDate(TrimRight(fields.date), fields.thisYear))
    return QLocale::c().toString(*date, QStringLiteral("dddd MMMM d yyyy")).toStdString();
  return fields.date;
}

}  // namespace

void DeleteWordAt(std::string& text, std::size_t position) {
  if (position >= text.size()) return;
  const std::size_t before = position == 0 ? npos : text.rfind(' ', position);
  const std::size_t after = text.find(' ', position);
  if (before != npos) {
    text.erase(before, (after == npos ? text.size() : after) - before);
  } else {
    text.erase(0, after == npos ? text.size() : after + 1);
  }
}

std::string MakeInitials(std::string_view name, std::string_view longTo) {
  std::string s = TrimRight(name);
  if (const std::size_t at = s.find('@'); at != npos) DeleteWordAt(s, at);
  if (s.find("INTERNET") != npos && !longTo.empty() && longTo.front() != ' ')
    s = TrimRight(longTo);

  const std::size_t start = FirstNonBlank(s);
  std::size_t firstAt = start;
  if (firstAt < s.size() && (s[firstAt] == '(' || s[firstAt] == '<')) ++firstAt;
  if (firstAt >= s.size() || s[firstAt] == ' ') return {};
  const char first = s[firstAt];

  if (const std::size_t at = s.find('@'); at != npos) {
    std::size_t b = s.rfind(' ', at);
    b = b == npos ? 0 : b;
    if (s[b] == '(' || s[b] == '<') ++b;
    if (b < at && s[b] == ' ') ++b;
    if (b < at && (s[b] == '(' || s[b] == '<')) ++b;
    const std::size_t dot = s.find('.');
    if (dot != npos && dot < at && dot + 1 < s.size() && b < at)
      return {Upper(s[b]), Upper(s[dot + 1])};
    return {first};
  }

  // The second initial starts the second word; a name of one word gives its
  // first character twice.
  const std::size_t blank = s.find(' ', firstAt);
  const std::size_t second = blank == npos ? npos : s.find_first_not_of(' ', blank);
  return {first, second == npos ? first : s[second]};
}

std::string QuotePrefixOf(std::string_view line) {
  constexpr std::size_t kReach = 6;  // a '>' within the first six characters
  std::string prefix;
  std::size_t mark = line.find('>');
  // The marks in front of a '>' are one word: "5 >" in "JS> 5 > 3" is text.
  auto isMark = [&line](std::size_t at) {
    const std::string_view before = line.substr(0, at);
    return before.find(' ', FirstNonBlank(before)) == npos;
  };
  while (mark != npos && mark < kReach && isMark(mark)) {
    prefix.append(line.substr(0, mark + 1));
    line.remove_prefix(mark + 1);
    mark = line.find('>');
  }
  return prefix;
}

namespace {

bool IsSet(std::string_view text) { return !text.empty() && text.front() != ' '; }

// The reply goes to the author of the message answered: its To field or
// its whole recipient (the To field of an Internet area says "INTERNET")
// names the author, or the recipient is the sender's long From, of which the
// header holds only 25 characters. (The long From is the author's only when
// the author is the header's sender, not the author of a forwarded text.)
bool RepliesToAuthor(std::string_view toField, std::string_view viewerLongFrom,
                     const ComposeRecord& compose) {
  const std::string_view recipient = IsSet(compose.LongTo) ? compose.LongTo : compose.ReplyTo;
  if (SameName(toField, compose.OrigAuthor) || SameName(recipient, compose.OrigAuthor))
    return true;
  const bool authorIsSender =
      SameName(compose.OrigAuthor, GetField(compose.OrigHeader, QwkField::From));
  return authorIsSender && IsSet(viewerLongFrom) && SameName(recipient, viewerLongFrom);
}

}  // namespace

std::string ChooseInitials(std::string_view toField, std::string_view viewerLongFrom,
                           ComposeRecord& compose) {
  if (RepliesToAuthor(toField, viewerLongFrom, compose))
    return MakeInitials(toField, compose.LongTo);
  compose.OriginallyFrom = IsSet(viewerLongFrom) ? std::string(viewerLongFrom) : compose.OrigAuthor;
  return MakeInitials(compose.OrigAuthor, compose.LongTo);
}

std::vector<std::string> QuoteText(const std::vector<std::string>& lines,
                                   const QuoteOptions& options) {
  QuoteWriter writer(options);
  for (const std::string& line : lines) writer.add(StripLineEnds(line));
  return writer.finish();
}

std::string BuildQuoteHeader(const QuoteHeaderFields& fields) {
  const std::string& pattern = fields.templateText;
  if (pattern.empty()) return {};
  std::vector<Replacement> replacements{
      {pattern.find("%1"), TrimRight(fields.author)},
      {pattern.find("%2"), TrimRight(fields.recipient)},
  };
  const std::size_t dateAndTime = pattern.find("%3");
  const std::size_t longDate = pattern.find("%4");
  if (dateAndTime != npos) {
    replacements.push_back({dateAndTime, DateAndTimeText(fields)});
    replacements.push_back({longDate, {}});
  } else if (longDate != npos) {
    replacements.push_back({longDate, LongDateText(fields)});
  }
  std::erase_if(replacements, [](const Replacement& r) { return r.at == npos; });
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.at < b.at; });

  std::string header;
  std::size_t from = 0;
  for (const Replacement& r : replacements) {
    header.append(pattern, from, r.at - from);
    header += r.text;
    from = r.at + 2;
  }
  header.append(pattern, from);
  return header;
}

std::vector<std::string> PlaceQuote(const std::vector<std::string>& quote,
                                    const std::string& header, int maxLineLength) {
  std::vector<std::string> text;
  if (!header.empty()) {
    const std::vector<std::string> headerLines = BrokenLines(header, maxLineLength);
    if (headerLines.size() > 1) {
      text = headerLines;
      text.emplace_back();
    } else {
      text.emplace_back();
      text.push_back(header);
    }
  }
  text.insert(text.end(), quote.begin(), quote.end());
  text.emplace_back();
  return text;
}

std::vector<std::string> PostedLines(const std::vector<std::string>& paragraphs,
                                     int maxLineLength) {
  std::vector<std::string> lines;
  lines.reserve(paragraphs.size());
  const std::vector<bool> inserted = InsertedParagraphs(paragraphs);
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const std::string& paragraph = paragraphs[i];
    if (inserted[i]) {
      lines.push_back(paragraph);
      continue;
    }
    std::string prefix = QuotePrefixOf(paragraph);
    if (!prefix.empty())
      prefix.append(paragraph.size() > prefix.size()
                        ? FirstNonBlank(std::string_view(paragraph).substr(prefix.size()))
                        : 0,
                    ' ');
    const std::vector<std::string> broken = BrokenLines(
        std::string_view(paragraph).substr(std::min(prefix.size(), paragraph.size())),
        maxLineLength);
    if (broken.size() == 1) {
      lines.push_back(paragraph);
      continue;
    }
    for (const std::string& line : broken) lines.push_back(prefix + line);
  }
  return lines;
}

}  // namespace ov
