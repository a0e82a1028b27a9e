#include "reader/ExplorerLibrary.h"

#include <QDir>

#include "components/AppPaths.h"

namespace ov {

ExplorerLibrary::~ExplorerLibrary() { unload(); }

std::string ExplorerLibrary::defaultPath() {
  return QDir(QString::fromStdString(AppPaths::resourceDir()))
      .filePath(QString::fromLatin1(kExplorerLibraryFile))
      .toStdString();
}

bool ExplorerLibrary::load(const std::string& path) {
  unload();
  library_.setFileName(QString::fromStdString(path));
  return library_.load();
}

QFunctionPointer ExplorerLibrary::resolve(const char* entry) {
  return library_.isLoaded() ? library_.resolve(entry) : nullptr;
}

void ExplorerLibrary::unload() {
  if (library_.isLoaded()) library_.unload();
}

}  // namespace ov
