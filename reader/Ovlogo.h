#pragma once
// The start-up logo: a borderless blue window that stays on top with the
// product picture and its version, closed by its own timer two seconds
// after the main window is first activated.
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace ov {

class tLabel3D;

class TOvLogoForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTimerInterval = 2000;

  explicit TOvLogoForm(const QString& version, QWidget* parent = nullptr);

  // Puts the logo in the topmost band, or takes it out (while a message box
  // must show above it), without moving or activating it.
  void SetTopmost(bool topmost);
  // Started by the main window's first activation; the logo then closes.
  void StartTimer();

  QFrame* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  tLabel3D* VersionLabel = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  bool event(QEvent* event) override;

 private:
  void FormCreate(const QString& version);
  void FormActivate();
  void Timer1Timer();

  bool timerStarted_ = false;
};

// Creates the logo with the version text, shows it in the topmost band
// without activating it, and repaints it.
TOvLogoForm* ShowLogo(const QString& version);
// The logo while it exists.
TOvLogoForm* OvLogoForm();

// A picture of the product, as the logo and the about box show it.
QPixmap ProductPicture(const QSize& size);

}  // namespace ov
