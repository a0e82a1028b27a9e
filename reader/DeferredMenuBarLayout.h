#pragma once
// A shown menu bar measures the titles of all its menus again at every
// change of any of them (enabled, shown, checked). The frame applies its
// menu state several times in one command, a menu at a time, so one packet
// open measured them all some ten times. Installed on a menu bar, this
// filter lets the first change of a turn of the event loop through as a
// single relayout, posted to run before the next paint: the bar then
// measures once, with every change made. A native menu bar, or one not
// shown, receives each change as it comes.
#include <QObject>

class QMenuBar;

namespace ov {

class DeferredMenuBarLayout : public QObject {
 public:
  explicit DeferredMenuBarLayout(QMenuBar* bar);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout();

  QMenuBar* bar_;
  bool relayoutPosted_ = false;
  bool relayingOut_ = false;
};

}  // namespace ov
