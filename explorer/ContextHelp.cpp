/*
 * Opens a help topic on F1 in one window. A window-wide F1 shortcut shows the topic of the focused
 * control, or of its nearest parent with one, and an event filter on each watched menu catches F1
 * first and shows the highlighted item's topic, falling back to the window's own. Topics are
 * integer properties; a zero or a missing property means there is none.
 */
#include "explorer/ContextHelp.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include "platform/Help.h"

namespace ov {
namespace {

// A null object, or a missing or non-numeric property, reads as 0, which every caller treats as no
// topic.
int ContextOf(const QObject* object) {
  return object ? object->property(kHelpContextProperty).toInt() : 0;
}

void ShowTopic(int context) {
  if (context > 0) HelpContext(context);
}

}  // namespace

ContextHelp::ContextHelp(QWidget* window) : QObject(window), window_(window) {
  // WindowShortcut makes F1 fire wherever focus is inside this window, and never from another
  // window; the shortcut is a child of the window, so it lives as long as the window does.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window, nullptr, nullptr, Qt::WindowShortcut);
  connect(f1, &QShortcut::activated, this, [this] { ShowFocusedTopic(); });
}

void ContextHelp::WatchMenu(QMenu* menu) { menu->installEventFilter(this); }

int ContextHelp::ContextFor(const QWidget* control) const {
  for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
    if (const int context = ContextOf(widget)) return context;
    // The climb ends at the window, so the window's own topic is the last one tried; a control
    // outside the window climbs up to its own top-level widget.
    if (widget == window_) break;
  }
  return 0;
}

void ContextHelp::ShowFocusedTopic() {
  const QWidget* focus = QApplication::focusWidget();
  // No focus, or focus in another window, falls back to the window's own topic.
  ShowTopic(ContextFor(focus && focus->window() == window_ ? focus : window_));
}

// The menu is closed first, so that the help window is not behind it.
bool ContextHelp::eventFilter(QObject* watched, QEvent* event) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (!menu || event->type() != QEvent::KeyPress ||
      static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
    return false;
  // activeAction is null when no item is highlighted; ContextOf reads null as 0.
  int context = ContextOf(menu->activeAction());
  if (context == 0) context = ContextFor(window_);
  menu->close();
  ShowTopic(context);
  // Returning true consumes the key, so the closed menu never handles F1 itself.
  return true;
}

}  // namespace ov
