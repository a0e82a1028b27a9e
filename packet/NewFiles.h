#pragma once
// newfiles.dat: the board's list of newly uploaded files, one entry per file
// with a free-text description over one or more lines. An entry line holds a
// "."; with d the column of its first ".", the name is columns 1 to d + 3,
// the size the first word after it, the date the first word from column 24
// and the description the text from column 32. Indented lines without a "."
// in columns 1 to 30 continue the description. The file comes from a
// stranger: every column cut stays inside its line.
#include <string>
#include <string_view>
#include <vector>

namespace ov {

inline constexpr const char* kNewFilesFileName = "newfiles.dat";

struct NewFileRecord {
  std::string name;  // with its extension
  std::string size;  // as written in the file
  std::string date;  // as written in the file
  // The description lines, then the summary "[Size:...]=[Uploaded:...]".
  std::vector<std::string> descriptions;
};

using NewFilesList = std::vector<NewFileRecord>;

// The entries of newfiles.dat's lines (bytes as in the file).
NewFilesList ParseNewFiles(std::string_view bytes);
// The entries of newfiles.dat in the folder. A file that cannot be read
// gives "error Reading File <path>" and an empty list.
NewFilesList ReadNewFilesList(const std::string& folder);
// newfiles.dat in the folder, found without regard to case; empty when the
// packet has none.
std::string NewFilesPath(const std::string& folder);

// The n-th record counting from 1; the last when the list is shorter and
// the first when n <= 1. nullptr for an empty list.
const NewFileRecord* NewFileAt(const NewFilesList& list, int n);
int CountNewFiles(const NewFilesList& list);

}  // namespace ov
