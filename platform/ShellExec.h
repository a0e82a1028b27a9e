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

// The installed service, else the default: the desktop's opener once
// installDesktopServices() has run, before that nothing is opened.
ShellService& shellService();
// Installs a service (not owned); nullptr puts the default back.
void setShellService(ShellService* service);
// Makes a service (not owned) the default that nullptr puts back.
void setDefaultShellService(ShellService& service);

}  // namespace ov
