#pragma once
// IniFile: the one reader and writer of Windows profile files ("setup.inf",
// "unwizard.inf", the address book). Sections and keys are found without
// regard to ASCII case; the first section and the first key of a name win.
// A value is every byte after the key's "=" up to the line end, kept exactly
// (commas, semicolons, quotes and blanks included). Lines, comments and
// unknown lines are kept in their order; the file is written with CR LF
// line ends, through a temporary file renamed over the old one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ov {

class IniFile {
 public:
  // Reads the file when it exists; a missing file is an empty profile.
  explicit IniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  // Whether the file existed and was read.
  bool Loaded() const { return loaded_; }
  // Why the last read or save failed (names the file); empty after success.
  const std::string& ErrorString() const { return error_; }

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // Section names in file order, each name once.
  std::vector<std::string> ReadSections() const;
  // Key names of the section in file order, each name once.
  std::vector<std::string> ReadSection(const std::string& section) const;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // A whole decimal number (blanks around it allowed); else the default.
  int32_t ReadInteger(const std::string& section, const std::string& key,
                      int32_t defaultValue) const;
  // An integer, true when it is not 0; else the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

  // Replaces the first key of the name, or adds the key at the end of the
  // section (the section at the end of the file). A value is one line: it
  // ends at its first line break.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  void DeleteKey(const std::string& section, const std::string& key);  // every key of the name
  void EraseSection(const std::string& section);                      // every section of the name

  // The whole profile as it is written: CR LF after every line.
  std::string Text() const;
  // Writes the file (temporary file, then rename). False with ErrorString().
  bool UpdateFile();

 private:
  struct Line {
    std::string text;  // the line without its end
    std::string key;   // lower-cased key name; empty for other lines
  };
  struct Section {
    std::string name;  // as written; the first section (before any header) has none
    bool hasHeader = false;
    std::vector<Line> lines;
    std::unordered_map<std::string, std::size_t> firstKey;  // lower-cased key -> line
  };

  void Parse(const std::string& bytes);
  void AddLine(const std::string& text);
  void Reindex();
  static void IndexKeys(Section& section);
  const Section* Find(const std::string& section) const;
  Section& FindOrAdd(const std::string& section);
  const Line* FindLine(const std::string& section, const std::string& key) const;

  std::string fileName_;
  bool loaded_ = false;
  std::string error_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> firstSection_;  // lower-cased name -> index
};

}  // namespace ov
