/*
 * Swallows the ActionChanged events of a shown, non-native menu bar and posts one queued relayout
 * per turn of the event loop, which resends a single ActionChanged that the filter lets through.
 */
#include "reader/DeferredMenuBarLayout.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QMenuBar>

namespace ov {

DeferredMenuBarLayout::DeferredMenuBarLayout(QMenuBar* bar) : QObject(bar), bar_(bar) {
  bar_->installEventFilter(this);
}

bool DeferredMenuBarLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched != bar_ || event->type() != QEvent::ActionChanged || relayingOut_ ||
      !bar_->isVisible() || bar_->isNativeMenuBar())
    return false;
  if (!relayoutPosted_) {
    relayoutPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { relayout(); }, Qt::QueuedConnection);
  }
  return true;
}

void DeferredMenuBarLayout::relayout() {
  relayoutPosted_ = false;
  const QList<QAction*> actions = bar_->actions();
  if (actions.isEmpty()) return;
  // Any of its menus stands for all: the bar measures every title.
  QActionEvent changed(QEvent::ActionChanged, actions.first());
  // Set around the send so the filter passes this event on instead of swallowing it again.
  relayingOut_ = true;
  QCoreApplication::sendEvent(bar_, &changed);
  relayingOut_ = false;
}

}  // namespace ov
