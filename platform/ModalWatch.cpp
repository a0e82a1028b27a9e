/*
 * Keeps a set of the top-level modal windows now showing, fed by an event filter on the whole
 * application, and one level of the override cursor in step with that set and a busy flag.
 * modalChanged fires only when the set becomes non-empty or empty again.
 */
#include "platform/ModalWatch.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace ov {

ModalWatch& ModalWatch::instance() {
  static ModalWatch* watch = new ModalWatch;  // lives as long as the program
  return *watch;
}

void ModalWatch::install() {
  static bool installed = false;
  // Without a QApplication nothing is installed and the flag stays false, so a later call can
  // still install.
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(&instance());
}

bool ModalWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Hide) return false;
  if (!watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow()) return false;
  if (type == QEvent::Show && window->isModal())
    modalShown(window);
  else if (type == QEvent::Hide)
    modalGone(window);
  return false;
}

void ModalWatch::modalShown(QWidget* window) {
  if (shown_.contains(window)) return;
  const bool first = shown_.isEmpty();
  shown_.insert(window);
  // A window deleted without a Hide event is still taken out of the set.
  connect(window, &QObject::destroyed, this,
          [this, window] { modalGone(window); });
  applyCursor();
  if (first) emit modalChanged(true);
}

void ModalWatch::modalGone(QWidget* window) {
  if (!shown_.remove(window)) return;
  disconnect(window, &QObject::destroyed, this, nullptr);
  applyCursor();
  if (shown_.isEmpty()) emit modalChanged(false);
}

void ModalWatch::setBusy(bool busy) {
  busy_ = busy;
  applyCursor();
}

// One level of the application's override cursor is ours: the arrow while
// a modal window is up, else the hourglass while busy, else none.
void ModalWatch::applyCursor() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const bool want = busy_ || modalUp();
  const QCursor cursor(modalUp() ? Qt::ArrowCursor : Qt::WaitCursor);
  // Example: busy alone sets the hourglass; a modal then changes it to the arrow, and its closing
  // changes it back; setBusy(false) then restores it.
  if (want && !cursorSet_)
    QGuiApplication::setOverrideCursor(cursor);
  else if (want)
    QGuiApplication::changeOverrideCursor(cursor);
  else if (cursorSet_)
    QGuiApplication::restoreOverrideCursor();
  cursorSet_ = want;
}

}  // namespace ov
