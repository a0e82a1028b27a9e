#pragma once
// The start-up logo: a borderless blue window that stays on top with the
// product picture and its version, closed by its own timer two seconds
// after the main window is first activated.
#include <QImage>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace ov {

class tLabel3D;

// The logo's pictures, drawn without widgets: the product picture, its
// version caption, and the window icon. They need the fonts.
struct LogoPictures {
  QImage picture;
  QImage caption;
  QImage icon;
};
LogoPictures DrawLogoPictures(const QString& version);

class TOvLogoForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTimerInterval = 2000;

  // With picturesLater, the picture and the caption stay blank (and no font
  // is touched) until SetPictures gives them: the logo shows while the
  // fonts load.
  explicit TOvLogoForm(const QString& version, bool picturesLater = false,
                       QWidget* parent = nullptr);

  void SetPictures(const LogoPictures& pictures);
  // Paints at once; a logo still waiting for its pictures paints at its next
  // turn instead (the pictures repaint it anyway when they come).
  void PaintNow();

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
// without activating it, and paints it (PaintNow).
TOvLogoForm* ShowLogo(const QString& version, bool picturesLater = false);
// Gives the pictures to the logo (if it is still up) and the application's
// window icon.
void ShowLogoPictures(const LogoPictures& pictures);
// The logo while it exists.
TOvLogoForm* OvLogoForm();

// A picture of the product, as the logo and the about box show it.
// ProductEmblem is the picture without its texts: it needs no fonts, so it
// is the window icon while the fonts load.
QImage ProductImage(const QSize& size);
QImage ProductEmblem(const QSize& size);
QPixmap ProductPicture(const QSize& size);

}  // namespace ov
