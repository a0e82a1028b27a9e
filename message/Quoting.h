#pragma once
// Quoting a message in a reply, without widgets: the initials that mark the
// quoted lines, the quote prefix of a line, the re-flow of the quoted text
// to the line length, the quote header above it and where both stand in the
// editor's text. Also the lines a written text is posted as. All texts are
// code page 437 bytes, one entry per line (paragraph).
#include <string>
#include <string_view>
#include <vector>

namespace ov {

struct ComposeRecord;

// Removes the blank-delimited word holding the 0-based position, with the
// blank before it (or, for the first word, the blank after it).
void DeleteWordAt(std::string& text, std::size_t position);

// The initials of a name: a word holding "@" is dropped first; a name
// holding "INTERNET" is replaced by longTo (when it is set); an address of
// the form first.last@host gives the first letters of first and last. A
// name of one word gives its first character twice. A name without letters
// to take gives no initials (the quote is then marked "> ").
std::string MakeInitials(std::string_view name, std::string_view longTo);

// The quote marks at the start of a line: up to a ">" within its first six
// characters, and each further ">" that follows within six characters
// ("JS> AB> text" has the prefix "JS> AB>"); what stands in front of each
// ">" is one word at most ("JS> 5 > 3" has the prefix "JS>"). Empty when the
// line is no quote.
std::string QuotePrefixOf(std::string_view line);

// Who the quote's initials belong to. The reply goes to the author of the
// answered message when its To field or its whole recipient (LongTo, else
// ReplyTo) is the author, or the recipient is the sender's long From;
// names are compared without regard to case or trailing blanks. The same
// person gets the initials of the To field; a quote sent to someone else
// gets the author's initials and names the author in the compose state's
// OriginallyFrom (the viewer's long From when it has one), so the post
// carries the forward block.
std::string ChooseInitials(std::string_view toField, std::string_view viewerLongFrom,
                           ComposeRecord& compose);

struct QuoteOptions {
  std::string initials;
  // Applies to the text after a line's quote prefix; 0 or below: no re-flow.
  int maxLineLength = 72;
  // "Remove old quotes": lines quoted in the answered message are left out.
  bool dropQuoted = false;
};

// The quoted text of a message. Each line keeps the quote prefix it had and
// gets "<initials>> " when it had none. A line longer than the line length
// is broken at its last break character within the limit (a word longer
// than the limit stays whole) and what is left over moves to the front of
// the next line of the same paragraph; a blank line, or a change of quote
// prefix, ends a paragraph. A blank line is written empty, without prefix.
std::vector<std::string> QuoteText(const std::vector<std::string>& lines,
                                   const QuoteOptions& options);

// The fields a quote header is filled from.
struct QuoteHeaderFields {
  std::string templateText;  // QuoteHdr; empty: no header
  std::string author;        // OrigAuthor
  std::string recipient;     // OrigRecipient
  std::string date;          // the answered message's header date (8 characters)
  std::string time;          // and time (5 characters)
  int thisYear = 2000;       // for a two-digit year
};

// The template with the first "%1" replaced by the author and the first
// "%2" by the recipient (trailing blanks removed); the first "%3" by the
// answered message's date and time ("Thu Mar 7 2024 at 9:05"), a "%4" then
// removed; else the first "%4" by the date ("Thursday March 7 2024"). Each
// mark is replaced where it stands in the template: a name holding "%2" is
// not filled in again. A date that cannot be read is shown as it stands.
std::string BuildQuoteHeader(const QuoteHeaderFields& fields);

// The editor's text for a quote: the header above the quote (an empty line
// first when the header fits the line length; a longer header wrapped over
// several lines and followed by an empty line), then the quote and an empty
// line.
std::vector<std::string> PlaceQuote(const std::vector<std::string>& quote,
                                    const std::string& header, int maxLineLength);

// The lines a written paragraph is posted as: broken at blanks into lines of
// at most maxLineLength characters after the paragraph's quote prefix, which
// each line repeats (a word longer than that stays whole); 0 or below keeps
// the paragraphs as they are. What the editor's inserts wrote (MIME parts,
// uuencoded files) is never broken.
std::vector<std::string> PostedLines(const std::vector<std::string>& paragraphs,
                                     int maxLineLength);

}  // namespace ov
