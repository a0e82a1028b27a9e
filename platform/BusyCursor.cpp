#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ov {
namespace {
int holders = 0;
}

BusyCursor::BusyCursor() {
  if (holders++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
  if (--holders == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::restoreOverrideCursor();
}

bool BusyCursor::active() { return holders > 0; }

}  // namespace ov
