/*
 * Resolves the program's resource folder and its writable data and work folders, creating the data
 * folder when it comes from OVQWK_DATA or the user's data location.
 */
#include "components/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

namespace ov {

std::string AppPaths::resourceDir() {
  // Without an application object, the current folder is used.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  return QDir::currentPath().toStdString();
}

std::string AppPaths::dataDir() {
  if (const char* env = std::getenv("OVQWK_DATA"); env && *env) {
    QDir().mkpath(QString::fromLocal8Bit(env));
    return env;
  }
  const QString programDir = QString::fromStdString(resourceDir());
  if (QFileInfo(programDir).isWritable()) return programDir.toStdString();
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/OvrikQWK";
  QDir().mkpath(dir);
  return dir.toStdString();
}

std::string AppPaths::workDir() { return dataDir() + "/ovmail"; }

}  // namespace ov
