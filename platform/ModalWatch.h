#pragma once
// Notices every modal box and dialog the program shows, whoever shows it:
// while one is up the normal cursor shows over everything (not the
// hourglass of the operation waiting behind it), and windows that stay on
// top (the start-up logo) are told, so that they give way to it.
// installDesktopServices() installs it.
#include <QObject>
#include <QSet>

class QWidget;

namespace ov {

class ModalWatch : public QObject {
  Q_OBJECT

 public:
  static ModalWatch& instance();
  // Watches the application's windows; safe to call again.
  static void install();

  // True while a modal window is shown.
  bool modalUp() const { return !shown_.isEmpty(); }

  // The cursor of an operation: the hourglass while busy, unless a modal
  // window is up.
  void setBusy(bool busy);

 signals:
  // The first modal window is about to show (true), the last one has gone
  // (false).
  void modalChanged(bool up);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ModalWatch() = default;
  void modalShown(QWidget* window);
  void modalGone(QWidget* window);
  void applyCursor();

  QSet<QWidget*> shown_;
  bool busy_ = false;
  bool cursorSet_ = false;
};

}  // namespace ov
