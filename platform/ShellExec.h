#pragma once
// Handing a document to the desktop's opener (the program the desktop
// associates with its kind). The windows ask the installed service, so that
// tests can record what would have been opened instead of starting a
// program.
#include <string>

namespace ov {

class ShellService {
 public:
  virtual ~ShellService() = default;
  // True when the desktop took the document.
  virtual bool openDocument(const std::string& path) = 0;
};

// The installed service; the desktop's opener until another one is installed.
ShellService& shellService();
// Installs a service (not owned); nullptr puts the desktop's opener back.
void setShellService(ShellService* service);

}  // namespace ov
