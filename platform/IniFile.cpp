/*
 * Holds a profile as an ordered list of sections, each a list of raw lines tagged with a
 * lower-cased key, so that Text() reproduces every line no edit touched. The constructor reads the
 * whole file, and Parse splits it into lines, with AddLine opening a section at each header. Two
 * indexes, firstSection_ and each section's firstKey, map lower-cased names to the position of
 * their first occurrence. Any edit that inserts or removes lines or sections must rebuild the
 * affected index with IndexKeys or Reindex. UpdateFile hands Text() to SafeReplaceFile.
 */
#include "platform/IniFile.h"

#include <QString>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/safefiles/SafeReplace.h"

namespace ov {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The section name of a header line ("[name]"), or false.
bool HeaderName(const std::string& trimmed, std::string& name) {
  if (trimmed.empty() || trimmed.front() != '[') return false;
  const std::size_t close = trimmed.find(']');
  if (close == std::string::npos) return false;
  name = Trimmed(trimmed.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line, lower-cased; empty for comments and lines
// without a key.
std::string KeyOf(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty() || trimmed.front() == ';') return {};
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return {};
  // A line such as "=5" yields an empty key and so counts as a line without a key.
  return Lowered(Trimmed(text.substr(0, equals)));
}

// Blanks after "=" belong to the value: "Name = Bob" reads as " Bob".
std::string ValueOf(const std::string& text) { return text.substr(text.find('=') + 1); }

std::string OneLine(const std::string& value) {
  // Cutting at the first CR or LF keeps one written value from turning into extra lines when the
  // file is read back.
  return value.substr(0, value.find_first_of("\r\n"));
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
  // Section 0 holds the lines before any header; EraseSection removes only headed sections, so
  // sections_ is never empty and back() in AddLine and FindOrAdd always has an element.
  sections_.push_back(Section{});  // the lines before the first header
  std::error_code error;
  // A missing file, or one whose existence cannot be checked, gives an empty profile with Loaded()
  // false and no error.
  if (!std::filesystem::exists(fileName_, error)) return;
  std::string bytes;
  try {
    if (!std::filesystem::is_regular_file(fileName_)) throw std::ios_base::failure("not a file");
    std::ifstream in(fileName_, std::ios::binary);
    if (!in) throw std::ios_base::failure("cannot open");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::ios_base::failure("cannot read");
  } catch (const std::exception&) {
    error_ = "Could not read " + fileName_;
    return;
  }
  Parse(bytes);
  loaded_ = true;
}

void IniFile::Parse(const std::string& bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    AddLine(bytes.substr(start, end - start));
    start = end;
    // CR LF, a lone CR and a lone LF each end one line, and a final line end adds no empty line: a
    // CR LF CR LF b gives the lines a, empty, b.
    if (start < bytes.size() && bytes[start] == '\r') ++start;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  Reindex();
}

void IniFile::AddLine(const std::string& text) {
  std::string name;
  // Header detection trims first, and text after the first "]" is ignored: "  [ Mail ] x" opens
  // section "Mail".
  if (HeaderName(Trimmed(text), name)) {
    Section section;
    section.name = name;
    section.hasHeader = true;
    section.lines.push_back(Line{text, {}});
    sections_.push_back(std::move(section));
    return;
  }
  Section& current = sections_.back();
  // Lines before the first header get no key, so they can never be read, replaced or deleted.
  current.lines.push_back(Line{text, current.hasHeader ? KeyOf(text) : std::string()});
}

void IniFile::IndexKeys(Section& section) {
  section.firstKey.clear();
  // try_emplace keeps the first position of a repeated key, which is what makes the first key of a
  // name win.
  for (std::size_t i = 0; i < section.lines.size(); ++i)
    if (!section.lines[i].key.empty()) section.firstKey.try_emplace(section.lines[i].key, i);
}

void IniFile::Reindex() {
  firstSection_.clear();
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    IndexKeys(sections_[i]);
    if (sections_[i].hasHeader) firstSection_.try_emplace(Lowered(sections_[i].name), i);
  }
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
  auto it = firstSection_.find(Lowered(Trimmed(section)));
  return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section& IniFile::FindOrAdd(const std::string& section) {
  if (const Section* found = Find(section)) return sections_[found - sections_.data()];
  Section& last = sections_.back();
  // The blank line joins the previous section's lines, ahead of the new header.
  if (!last.lines.empty() && !Trimmed(last.lines.back().text).empty())
    last.lines.push_back(Line{});  // a blank line between sections
  Section added;
  added.name = Trimmed(section);
  added.hasHeader = true;
  added.lines.push_back(Line{"[" + added.name + "]", {}});
  sections_.push_back(std::move(added));
  firstSection_.try_emplace(Lowered(sections_.back().name), sections_.size() - 1);
  return sections_.back();
}

const IniFile::Line* IniFile::FindLine(const std::string& section, const std::string& key) const {
  const Section* found = Find(section);
  if (!found) return nullptr;
  auto it = found->firstKey.find(Lowered(Trimmed(key)));
  return it == found->firstKey.end() ? nullptr : &found->lines[it->second];
}

bool IniFile::SectionExists(const std::string& section) const { return Find(section) != nullptr; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindLine(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].hasHeader && firstSection_.at(Lowered(sections_[i].name)) == i)
      names.push_back(sections_[i].name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  const Section* found = Find(section);
  if (!found) return keys;
  for (std::size_t i = 0; i < found->lines.size(); ++i) {
    const Line& line = found->lines[i];
    // Keys are listed as written, trimmed but in their own case, not as the lower-cased index key.
    if (!line.key.empty() && found->firstKey.at(line.key) == i)
      keys.push_back(Trimmed(line.text.substr(0, line.text.find('='))));
  }
  return keys;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const Line* line = FindLine(section, key);
  return line ? ValueOf(line->text) : defaultValue;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                             int32_t defaultValue) const {
  const std::string text = Trimmed(ReadString(section, key, {}));
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  // A missing key, empty or non-numeric text, trailing characters and values outside int32_t all
  // give the default: " +42 " reads 42, while "12abc" and "99999999999" give the default.
  if (error != std::errc() || end != last || first == last) return defaultValue;
  return value;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key,
                       bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  Section& target = FindOrAdd(section);
  const std::string name = Trimmed(key);
  const std::string lowered = Lowered(name);
  const std::string single = OneLine(value);
  if (auto it = target.firstKey.find(lowered); it != target.firstKey.end()) {
    Line& line = target.lines[it->second];
    // The key keeps the spelling already in the file, but blanks around it and around "=" go: "
    // Port = 80" written with 81 becomes "Port=81". No line moves, so the index stays valid.
    line.text = Trimmed(line.text.substr(0, line.text.find('='))) + "=" + single;
    return;
  }
  // After the section's last line that is not blank.
  std::size_t at = target.lines.size();
  while (at > 1 && Trimmed(target.lines[at - 1].text).empty()) --at;
  // Trailing blank lines stay after the new key, and at stops at 1 so the header stays first: [a],
  // x=1, blank becomes [a], x=1, y=2, blank.
  target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(at),
                      Line{name + "=" + single, lowered});
  // Inserting shifts the positions of later lines, so the section's key index is rebuilt.
  IndexKeys(target);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  const std::string lowered = Lowered(Trimmed(key));
  for (Section& s : sections_) {
    // Unlike the writes, which touch only the first section of a name, this removes the key from
    // every section of that name.
    if (!s.hasHeader || Lowered(s.name) != Lowered(Trimmed(section))) continue;
    std::erase_if(s.lines, [&](const Line& line) { return line.key == lowered; });
    IndexKeys(s);
  }
}

void IniFile::EraseSection(const std::string& section) {
  const std::string lowered = Lowered(Trimmed(section));
  std::erase_if(sections_,
                [&](const Section& s) { return s.hasHeader && Lowered(s.name) == lowered; });
  // Erasing shifts the positions of later sections, so both indexes are rebuilt.
  Reindex();
}

std::string IniFile::Text() const {
  std::string text;
  for (const Section& section : sections_)
    for (const Line& line : section.lines) text += line.text + "\r\n";
  return text;
}

bool IniFile::UpdateFile() {
  // Cleared first, so a successful save also drops an earlier read error.
  error_.clear();
  const ReplaceOutcome outcome = SafeReplaceFile(fileName_, Text());
  if (!outcome.ok) error_ = "Could not write " + fileName_ + ": " + outcome.errorText();
  return outcome.ok;
}

}  // namespace ov
