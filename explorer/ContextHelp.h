#pragma once
// ContextHelp: F1 in one window opens the help topic of what the user is
// on: the highlighted item while one of the window's menus is open, else
// the focused control, else its nearest parent with a topic, else the
// window's. A topic is a widget's or menu item's "helpContext" property.
#include <QObject>

class QMenu;
class QWidget;

namespace ov {

inline constexpr const char* kHelpContextProperty = "helpContext";

class ContextHelp : public QObject {
 public:
  explicit ContextHelp(QWidget* window);

  // F1 while the menu is open opens its highlighted item's topic.
  void WatchMenu(QMenu* menu);
  // The topic of the control, or of the nearest of its parents in the
  // window that has one; 0 when none has.
  int ContextFor(const QWidget* control) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFocusedTopic();

  QWidget* window_;
};

}  // namespace ov
