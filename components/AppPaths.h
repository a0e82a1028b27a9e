#pragma once
// Where the program's files live. resourceDir() is the program's own folder
// (help file, "history.txt", the zip libraries, pkzip and pkunzip);
// dataDir() holds "ovmail" and the board folders: the program's folder when
// it is writable, else the user's data folder, or OVQWK_DATA when set.
#include <string>

namespace ov {

class AppPaths {
 public:
  static std::string resourceDir();
  static std::string dataDir();
  static std::string workDir();  // dataDir() + "/ovmail"
};

}  // namespace ov
