#pragma once
// Handing a document or a link to the desktop's opener (the program the
// desktop associates with its kind), and starting a program. The windows ask
// the installed service, so that tests can record what would have been
// opened or started instead of doing it.
#include <string>

namespace ov {

class ShellService {
 public:
  virtual ~ShellService() = default;
  // True when the desktop took the document.
  virtual bool openDocument(const std::string& path) = 0;
  // True when the desktop took the link (an absolute URL).
  virtual bool openUrl(const std::string&) { return false; }
  // Starts the program a command line names, without a shell: the line is
  // split into the program and its arguments (blanks separate them, double
  // quotes group them). True when the program started.
  virtual bool startProgram(const std::string&) { return false; }
};

// The installed service, else the default: the desktop's opener once
// installDesktopServices() has run, before that nothing is opened.
ShellService& shellService();
// Installs a service (not owned); nullptr puts the default back.
void setShellService(ShellService* service);
// Makes a service (not owned) the default that nullptr puts back.
void setDefaultShellService(ShellService& service);

}  // namespace ov
