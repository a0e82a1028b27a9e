#include "platform/ShellExec.h"

namespace ov {
namespace {

// A program without a desktop: nothing is opened.
class NoShellService : public ShellService {
 public:
  bool openDocument(const std::string&) override { return false; }
};

NoShellService noShell;
ShellService* fallback = &noShell;
ShellService* installed = nullptr;

}  // namespace

ShellService& shellService() { return installed ? *installed : *fallback; }

void setShellService(ShellService* service) { installed = service; }

void setDefaultShellService(ShellService& service) { fallback = &service; }

}  // namespace ov
