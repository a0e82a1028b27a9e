/*
 * Tests the quoting helpers a reply is built with. They make initials from a name or an Internet
 * address, find the quote prefix of a line, and choose initials while setting the compose record's
 * forward block. They also fill the quote header from a template, re-flow quoted text and break
 * posted paragraphs. Most tests run a table of cases through one function and stream each case's
 * name or input into the failure message. One test generates random text and checks what every
 * re-flow must keep. The last test checks that a paragraph of 100000 lines is broken completely.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "message/Quoting.h"
#include "packet/PacketState.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

// Splits at any whitespace, so the generated-text test can compare words without caring where the
// re-flow put blanks or line breaks.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Each case gives the To name, the long To and the initials expected. Two words give their first
// letters ("JOHN SMITH" gives "JS"), whatever the padding or double blanks. One word doubles its
// letter ("BOB" gives "BB"). An address in parentheses or angle brackets after the name is
// ignored. "INTERNET" takes the initials from the long To's name before the '@', split at a dot,
// and a name with no dot gives one letter. A bare address, a blank name or "(" gives nothing.
TEST(MakeInitials, NamesAddressesAndTheInternetRecipient) {
  struct Case {
    const char* name;
    const char* longTo;
    const char* initials;
  } cases[] = {
      {"JOHN SMITH", " ", "JS"},
      {"JOHN SMITH               ", " ", "JS"},  // a To field as stored
      {"JOHN  SMITH", " ", "JS"},
      {"BOB", " ", "BB"},
      {"BOB                      ", " ", "BB"},
      {"Bob (bob@host.org)", " ", "BB"},
      {"John Smith <john@host.org>", " ", "JS"},
      {"INTERNET", "john.smith@host.org", "JS"},
      {"INTERNET", "<john.smith@host.org>", "JS"},
      {"INTERNET", "john@host.org", "j"},
      {"INTERNET", " ", "II"},  // no long To to take
      {"john@host.org", " ", ""},
      {"", " ", ""},
      {"   ", " ", ""},
      {"(", " ", ""},
  };
  // The streamed name and long To tell which row of the table failed.
  for (const Case& c : cases)
    EXPECT_EQ(MakeInitials(c.name, c.longTo), c.initials) << c.name << " / " << c.longTo;
}

// DeleteWordAt removes the word that covers offset at, together with one neighbouring blank. "Bob
// (bob@x)" at 8 lies in "(bob@x)" and leaves "Bob". "a b@c d" at 3 leaves "a d" with one blank
// kept. An offset past the end, 9 in "short", leaves the text unchanged.
TEST(DeleteWordAt, TakesTheWordWithOneOfItsBlanks) {
  struct Case {
    const char* text;
    std::size_t at;
    const char* left;
  } cases[] = {
      {"Bob (bob@x)", 8, "Bob"},
      {"bob@x Smith", 3, "Smith"},
      {"a b@c d", 3, "a d"},
      {"alone@x", 5, ""},
      {"short", 9, "short"},
  };
  // DeleteWordAt edits its argument in place, so each case works on its own copy.
  for (const Case& c : cases) {
    std::string text = c.text;
    DeleteWordAt(text, c.at);
    EXPECT_EQ(text, c.left) << c.text;
  }
}

// A quote mark is up to five non-blank characters directly followed by '>'. Marks separated by
// blanks at the start are collected together ("JS> AB> text" gives "JS> AB>"). "ABCDEF>" has six
// characters and "Sentence> far" eight, so neither is a mark. In "a > b" the '>' does not touch
// the word. In "JS> 5 > 3" the scan stops after "JS>". A leading blank stays part of the prefix.
TEST(QuotePrefixOf, TakesQuoteMarksNearTheStartOnly) {
  struct Case {
    const char* line;
    const char* prefix;
  } cases[] = {
      {"JS> Hello", "JS>"},
      {"JS> AB> text", "JS> AB>"},
      {"> > > deep", "> > >"},
      {"No quote here", ""},
      {"JS> 5 > 3 is true", "JS>"},
      {"a > b", ""},
      {" JS> indented", " JS>"},
      {"Sentence> far", ""},
      {"ABCDE> x", "ABCDE>"},
      {"ABCDEF> x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotePrefixOf(c.line), c.prefix) << c.line;
}

// The initials always come from OrigAuthor. The first call's To is the author in another case and
// with padding, so OriginallyFrom stays a single blank. That is the value these tests expect when
// no forward block is made. For a different recipient, OriginallyFrom becomes the author, or the
// second argument when that is not a single blank. The same record is reused, so each call
// overwrites the previous OriginallyFrom.
TEST(ChooseInitials, TheAuthorsInitialsAndTheForwardBlockForAQuoteToSomeoneElse) {
  ComposeRecord compose;
  compose.OrigAuthor = "sam sysop";
  EXPECT_EQ(ChooseInitials("SAM SYSOP                ", " ", compose), "SS");
  EXPECT_EQ(compose.OriginallyFrom, " ");

  compose.OrigAuthor = "SAM SYSOP                ";
  EXPECT_EQ(ChooseInitials("ANN OTHER                ", " ", compose), "SS");
  EXPECT_EQ(compose.OriginallyFrom, "SAM SYSOP                ");
  EXPECT_EQ(ChooseInitials("ANN OTHER", "Sam Sysop <sam@host.org>", compose), "SS");
  EXPECT_EQ(compose.OriginallyFrom, "Sam Sysop <sam@host.org>");
}

// The header's To and From hold 25 characters, and an Internet area's To
// says "INTERNET": the recipient the dialog captured decides.
TEST(ChooseInitials, AReplyToTheAuthorByAnyOfItsNamesCarriesNoForwardBlock) {
  // The long sender is longer than the 25-character header field. In the first case the To is cut
  // to 25 ("SAMUEL SYSOP OF THE OFFLI") yet is still recognised as the author through LongTo. The
  // last case keeps the forward block to that same recipient, because OrigAuthor differs from the
  // header's From.
  constexpr const char* kLongFrom = "Samuel Sysop of the Offline Board";
  struct Case {
    const char* name;
    const char* origAuthor;  // the header's From is SAM SYSOP
    const char* viewerLongFrom;
    const char* toField;
    const char* replyTo;
    const char* longTo;
    const char* originallyFrom;
  } cases[] = {
      {"the long sender", "SAM SYSOP", kLongFrom, "SAMUEL SYSOP OF THE OFFLI",
       "Samuel Sysop of the Offli", kLongFrom, " "},
      {"an Internet address", "SAM SYSOP", " ", "INTERNET", "sam sysop", " ", " "},
      {"someone else", "SAM SYSOP", kLongFrom, "JOHN READER", "JOHN READER", " ", kLongFrom},
      {"the sender of a forwarded text", "ANN AUTHOR", kLongFrom, "SAMUEL SYSOP OF THE OFFLI",
       "Samuel Sysop of the Offli", kLongFrom, kLongFrom},
  };
  // A fresh record per case, so no OriginallyFrom is left over from the case before.
  for (const Case& c : cases) {
    ComposeRecord compose;
    // Every case has the same header From; only the last case gives OrigAuthor a different name.
    PutField(compose.OrigHeader, QwkField::From, "SAM SYSOP");
    compose.OrigAuthor = c.origAuthor;
    compose.ReplyTo = c.replyTo;
    compose.LongTo = c.longTo;
    // The returned initials are ignored here; only the forward block is checked.
    ChooseInitials(c.toField, c.viewerLongFrom, compose);
    EXPECT_EQ(compose.OriginallyFrom, c.originallyFrom) << c.name;
  }
}

// %1 and %2 are replaced by the author and the recipient with their padding trimmed. %3 gives
// short weekday and month names, the day, a four-digit year and "at" with the time. %4 gives full
// names without the time. thisYear is supplied beside the two-digit year of date. "%3%4" shows
// that only one date is written, and a template without marks is returned as it is.
TEST(BuildQuoteHeader, MarksAreFilledWhereTheyStandInTheTemplate) {
  QuoteHeaderFields fields;
  fields.author = "JOHN SMITH               ";
  fields.recipient = "ANN JONES                ";
  fields.date = "03-07-24";
  fields.time = "21:05";
  fields.thisYear = 2024;
  struct Case {
    const char* pattern;
    const char* header;
  } cases[] = {
      {"< %1 said in a message to %2 >", "< JOHN SMITH said in a message to ANN JONES >"},
      {"%2 wrote to %1", "ANN JONES wrote to JOHN SMITH"},
      {"only %2", "only ANN JONES"},
      {"On %3 %1 wrote", "On Thu Mar 7 2024 at 21:05 JOHN SMITH wrote"},
      {"%3%4 x", "Thu Mar 7 2024 at 21:05 x"},
      {"On %4 you said", "On Thursday March 7 2024 you said"},
      {"no marks", "no marks"},
      {"", ""},
  };
  for (const Case& c : cases) {
    fields.templateText = c.pattern;
    EXPECT_EQ(BuildQuoteHeader(fields), c.header) << c.pattern;
  }

  // Substituted text is not scanned again, so the "%2" inside the author stays literal.
  fields.templateText = "%1 to %2";
  fields.author = "A %2 B";
  EXPECT_EQ(BuildQuoteHeader(fields), "A %2 B to ANN JONES");

  // A date and time that cannot be read are inserted as they stand: "xx at yy" for %3 and just
  // "xx" for %4.
  fields.date = "xx";
  fields.time = "yy";
  fields.templateText = "%3 / %1";
  EXPECT_EQ(BuildQuoteHeader(fields), "xx at yy / A %2 B");
  fields.templateText = "%4";
  EXPECT_EQ(BuildQuoteHeader(fields), "xx");
}

// Lines that were not quoted get "JS> ", while lines already quoted keep their own prefix. The
// lines of a paragraph are joined and broken at blanks so that the text after the prefix fits max.
// For example, "one two three four" is 18 characters, and adding " five" would make 23, which is
// over 20. A blank or all-blank line or a change of prefix ends a paragraph. dropQuoted removes
// old quotes. A word longer than max stands alone. max 0 turns re-flow off. CR and LF are
// stripped.
TEST(QuoteText, ReflowFixtures) {
  struct Case {
    const char* name;
    Lines source;
    int max;
    bool dropQuoted;
    Lines quoted;
  } cases[] = {
      {"short lines keep their breaks", {"Hello there", "", "Bye"}, 20, false,
       {"JS> Hello there", "", "JS> Bye"}},
      {"an old quote keeps its prefix", {"AB> Old text", "JS> Hello"}, 20, false,
       {"AB> Old text", "JS> Hello"}},
      {"the last part of a long paragraph is kept", {"one two three four five six seven eight"},
       20, false, {"JS> one two three four", "JS> five six seven eight"}},
      {"what is left over starts the next line", {"aaaa bbbb cccc dddd eeee", "ffff"}, 20, false,
       {"JS> aaaa bbbb cccc dddd", "JS> eeee ffff"}},
      {"a change of prefix ends the paragraph", {"aaaa bbbb cccc dddd eeee", "AB> quoted"}, 20,
       false, {"JS> aaaa bbbb cccc dddd", "JS> eeee", "AB> quoted"}},
      {"a blank line ends the paragraph", {"aaaa bbbb cccc dddd eeee", "   ", "ffff"}, 20, false,
       {"JS> aaaa bbbb cccc dddd", "JS> eeee", "", "JS> ffff"}},
      {"an old quote is re-flowed under its own prefix", {"AB> aaaa bbbb cccc dddd eeee"}, 20,
       false, {"AB> aaaa bbbb cccc dddd", "AB> eeee"}},
      {"old quotes removed", {"AB> old", "new text", "AB> CD> older"}, 20, true,
       {"JS> new text"}},
      {"a word longer than the line stays whole", {"short " + std::string(30, 'x') + " end"}, 20,
       false, {"JS> short", "JS> " + std::string(30, 'x'), "JS> end"}},
      {"no line length: no re-flow", {"aaaa bbbb cccc dddd eeee ffff"}, 0, false,
       {"JS> aaaa bbbb cccc dddd eeee ffff"}},
      {"line ends are dropped", {"Hello\r\n", "x\r"}, 20, false, {"JS> Hello", "JS> x"}},
      {"a line of 300 characters is re-flowed, not cut", {std::string(150, 'a') + " " + std::string(149, 'b')},
       200, false, {"JS> " + std::string(150, 'a'), "JS> " + std::string(149, 'b')}},
  };
  for (const Case& c : cases) {
    // Each case gets fresh options; only the limit and dropQuoted vary.
    QuoteOptions options;
    options.initials = "JS";
    options.maxLineLength = c.max;
    options.dropQuoted = c.dropQuoted;
    EXPECT_EQ(QuoteText(c.source, options), c.quoted) << c.name;
  }
}

// Random lines are blank ("" or two blanks) or hold words, sometimes after "AB>". The check runs
// for limits including negative and zero. Each non-empty output line must carry "JS>" or "AB>".
// All words must come out in their order, each blank input line must give one empty output line,
// and with max > 0 a line of two or more words must fit the limit.
TEST(QuoteText, GeneratedTextKeepsEveryWordInOrderWithinTheLineLength) {
  // A fixed seed makes every run generate the same text, so a failure can be repeated.
  std::mt19937 random(20240307);
  // Returns a value from 0 to n-1.
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int max : {-5, 0, 1, 10, 20, 72}) {
    for (int round = 0; round < 20; ++round) {
      Lines source;
      std::vector<std::string> words;
      int blanks = 0;
      for (int line = 0, count = 1 + below(30); line < count; ++line) {
        if (below(6) == 0) {
          source.emplace_back(below(2) ? "" : "  ");
          ++blanks;
          continue;
        }
        std::string text = below(4) == 0 ? "AB>" : "";
        for (int w = 0, n = 1 + below(25); w < n; ++w) {
          // Usually 1 to 8 letters, but one word in ten has up to 30 letters, so it goes past the
          // small limits.
          std::string word(1 + below(below(10) == 0 ? 30 : 8), 'a');
          for (char& ch : word) ch = static_cast<char>('a' + below(26));
          words.push_back(word);
          text += std::string(1 + below(2), ' ') + word;
        }
        source.push_back(text);
      }
      // Aggregate order: initials, line length, dropQuoted.
      QuoteOptions options{"JS", max, false};
      const Lines quoted = QuoteText(source, options);

      std::vector<std::string> seen;
      int empty = 0;
      for (const std::string& line : quoted) {
        if (line.empty()) {
          ++empty;
          continue;
        }
        const std::string prefix = QuotePrefixOf(line);
        ASSERT_TRUE(prefix == "JS>" || prefix == "AB>") << line;
        std::string rest = line.substr(prefix.size());
        // Only the single blank the quoting adds after the prefix is removed, so rest is measured
        // as the limit counts it.
        if (rest.starts_with(' ')) rest.erase(0, 1);
        const std::vector<std::string> lineWords = Words(rest);
        seen.insert(seen.end(), lineWords.begin(), lineWords.end());
        // A line of one word is exempt, because a word longer than the limit is kept whole.
        if (max > 0 && lineWords.size() > 1) {
          EXPECT_LE(static_cast<int>(rest.size()), max) << "limit " << max << ": " << line;
        }
      }
      EXPECT_EQ(seen, words) << "limit " << max;
      EXPECT_EQ(empty, blanks) << "limit " << max;
    }
  }
}

// A one-line header gets a blank line above it and the quote directly below it. A header wrapped
// to the width gets a blank line after it instead. "< JOHN SMITH said in" is exactly 20
// characters. Without a header there is only the quote and a closing blank line.
TEST(PlaceQuote, TheHeaderStandsAboveTheQuote) {
  const Lines quote{"JS> Hello"};
  EXPECT_EQ(PlaceQuote(quote, "< A said to B >", 72), (Lines{"", "< A said to B >", "JS> Hello", ""}));
  EXPECT_EQ(PlaceQuote(quote, "", 72), (Lines{"JS> Hello", ""}));
  EXPECT_EQ(PlaceQuote(quote, "< JOHN SMITH said in a message to ANN >", 20),
            (Lines{"< JOHN SMITH said in", "a message to ANN >", "", "JS> Hello", ""}));
}

// Short lines are posted as typed, trailing blanks included. Longer paragraphs break at blanks. A
// quoted paragraph repeats its prefix on each line. A word over the limit stands alone. The first
// line's indent is kept on the first line only. A limit of 0 changes nothing.
TEST(PostedLines, ParagraphsBrokenAtBlanksUnderTheirQuotePrefix) {
  struct Case {
    const char* name;
    Lines paragraphs;
    int max;
    Lines posted;
  } cases[] = {
      {"a short line as typed", {"short  ", ""}, 20, {"short  ", ""}},
      {"broken at blanks", {"aaaa bbbb cccc dddd eeee"}, 20, {"aaaa bbbb cccc dddd", "eeee"}},
      {"a quote keeps its prefix", {"JS> aaaa bbbb cccc dddd eeee"}, 20,
       {"JS> aaaa bbbb cccc dddd", "JS> eeee"}},
      {"a long word stays whole", {std::string(30, 'x') + " y"}, 20, {std::string(30, 'x'), "y"}},
      {"the indent of the first line", {"  aaaa bbbb cccc dddd"}, 20, {"  aaaa bbbb cccc", "dddd"}},
      {"no limit: as typed", {"aaaa bbbb cccc dddd eeee"}, 0, {"aaaa bbbb cccc dddd eeee"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PostedLines(c.paragraphs, c.max), c.posted) << c.name;
}

// A paragraph of hundreds of kilobytes (a pasted file, a message without
// line ends) is broken line by line; copying what was left after each line
// made a few megabytes take hours.
TEST(PostedLines, AVeryLongParagraphIsBrokenIntoEveryLine) {
  // With a limit of 5, each "ab cd" fills a line exactly, so 100000 repetitions give 100000 lines.
  // The prefix is not counted, and the last line keeps its trailing blank.
  std::string paragraph;
  for (int i = 0; i < 100000; ++i) paragraph += "ab cd ";
  const Lines posted = PostedLines({"JS> " + paragraph}, 5);
  ASSERT_EQ(posted.size(), 100000u);
  EXPECT_EQ(posted.front(), "JS> ab cd");
  EXPECT_EQ(posted.back(), "JS> ab cd ");

  // The same paragraph quoted, followed by a second paragraph "more", gives one extra line.
  const Lines quoted = QuoteText({paragraph, "more"}, {"JS", 5, false});
  ASSERT_EQ(quoted.size(), 100001u);
  EXPECT_EQ(quoted[1], "JS> ab cd");
  EXPECT_EQ(quoted.back(), "JS> more");
  // The paragraph used as a header wraps into 100000 lines, plus the two blank lines PlaceQuote
  // adds.
  EXPECT_EQ(PlaceQuote({}, paragraph, 5).size(), 100002u);
}

}  // namespace
}  // namespace ov
