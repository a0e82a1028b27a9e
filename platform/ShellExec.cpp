#include "platform/ShellExec.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace ov {
namespace {

class DesktopShellService : public ShellService {
 public:
  bool openDocument(const std::string& path) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
};

DesktopShellService desktopService;
ShellService* installed = nullptr;

}  // namespace

ShellService& shellService() { return installed ? *installed : desktopService; }

void setShellService(ShellService* service) { installed = service; }

}  // namespace ov
