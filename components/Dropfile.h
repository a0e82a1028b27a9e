#pragma once
// The file-drop receiver: lets a window receive files dropped on it, and
// hands the files named on the program's command line to the same handler
// when the window is first shown or activated.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMimeData;

namespace ov {

class TDropFile : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString About READ About)
  Q_PROPERTY(bool Active READ Active WRITE setActive)

 public:
  // owner: the window that receives the drops; arguments: the program's own
  // arguments without the program name.
  explicit TDropFile(QWidget* owner, QStringList arguments);
  ~TDropFile() override;

  QString About() const;
  bool Active() const { return active_; }
  // Switches the owner's acceptance of drops; the same value does nothing.
  void setActive(bool active);

  // The names of the last drop, or the program's arguments.
  const QStringList& Files() const { return files_; }
  int FileCount() const { return static_cast<int>(files_.size()); }

  // Fired with a new list of files; a drop without a handler is left unread.
  std::function<void(TDropFile*)> OnDropFile;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void handFirstArguments();
  bool acceptsDrag(QEvent* event) const;
  void readDrop(QEvent* event);

  QPointer<QWidget> owner_;
  QStringList arguments_;
  QStringList files_;
  bool active_ = false;
  bool firstActivation_ = true;
};

// The local files a drop names, in order.
QStringList DroppedLocalFiles(const QMimeData* data);

}  // namespace ov
