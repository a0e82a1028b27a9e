#include "reader/Ovlogo.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "components/Label3D.h"
#include "platform/DesktopServices.h"
#include "platform/ModalWatch.h"

namespace ov {
namespace {

constexpr QSize kLogoSize(400, 322);
constexpr QSize kPictureSize(360, 250);
constexpr QSize kCaptionSize(360, 32);
constexpr QSize kIconSize(32, 32);
const QColor kLogoBlue(0, 0, 128);

QPointer<TOvLogoForm> logo;

void drawEnvelope(QPainter& p, const QRectF& r) {
  p.setPen(QPen(Qt::white, 3));
  p.setBrush(QColor(255, 255, 224));
  p.drawRect(r);
  QPainterPath flap;
  flap.moveTo(r.topLeft());
  flap.lineTo(r.center().x(), r.top() + r.height() * 0.55);
  flap.lineTo(r.topRight());
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kLogoBlue, 3));
  p.drawPath(flap);
}

QFont CaptionFont() { return QFont("DejaVu Sans", 16, QFont::Bold); }

// The version under the picture, embossed. Its size is fixed, so that laying
// the logo out measures no text; while the logo waits for its pictures it
// paints nothing, and then the caption drawn for it.
class VersionCaption : public tLabel3D {
 public:
  VersionCaption(QWidget* parent, bool imageLater) : tLabel3D(parent), waiting_(imageLater) {}

  QSize sizeHint() const override { return kCaptionSize; }
  QSize minimumSizeHint() const override { return kCaptionSize; }

  void setImage(const QImage& image) {
    image_ = image;
    waiting_ = false;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (image_.isNull()) {
      if (!waiting_) tLabel3D::paintEvent(event);
      return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.drawImage(area.center() - image_.rect().center(), image_);
  }

 private:
  bool waiting_;
  QImage image_;
};

QImage DrawCaption(const QString& version) {
  QImage caption(kCaptionSize, QImage::Format_ARGB32_Premultiplied);
  caption.fill(Qt::transparent);
  QPainter p(&caption);
  p.setFont(CaptionFont());
  DrawEmbossedCaption(p, caption.rect(), Qt::AlignCenter | Qt::TextExpandTabs, "v" + version, 1,
                      Qt::white);
  return caption;
}

// The logo's picture. Until it has one, it keeps the picture's place and
// paints nothing (the logo's blue shows through): an empty label would
// measure text for its size and its paint, which needs the fonts.
class LogoPicture : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override { return pixmap().isNull() ? kPictureSize : QLabel::sizeHint(); }
  QSize minimumSizeHint() const override {
    return pixmap().isNull() ? kPictureSize : QLabel::minimumSizeHint();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!pixmap().isNull()) QLabel::paintEvent(event);
  }
};

}  // namespace

QImage ProductEmblem(const QSize& size) {
  QImage emblem(size, QImage::Format_RGB32);
  emblem.fill(kLogoBlue);
  QPainter p(&emblem);
  p.setRenderHint(QPainter::Antialiasing);
  drawEnvelope(p, QRectF(size.width() * 0.25, size.height() * 0.08, size.width() * 0.5,
                         size.height() * 0.42));
  return emblem;
}

QImage ProductImage(const QSize& size) {
  QImage picture = ProductEmblem(size);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = size.width();
  const qreal h = size.height();
  QFont title("DejaVu Sans", std::max(8, size.height() / 9), QFont::Bold);
  p.setFont(title);
  p.setPen(Qt::yellow);
  p.drawText(QRectF(0, h * 0.55, w, h * 0.25), Qt::AlignCenter, "OvrikQWK");
  QFont subtitle("DejaVu Sans", std::max(6, size.height() / 20));
  p.setFont(subtitle);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, h * 0.78, w, h * 0.15), Qt::AlignCenter, "Offline Mail Reader");
  return picture;
}

QPixmap ProductPicture(const QSize& size) { return QPixmap::fromImage(ProductImage(size)); }

LogoPictures DrawLogoPictures(const QString& version) {
  return {ProductImage(kPictureSize), DrawCaption(version), ProductImage(kIconSize)};
}

TOvLogoForm::TOvLogoForm(const QString& version, bool picturesLater, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setObjectName("OvLogoForm");
  // Untitled, the window would be named after the program's file.
  setWindowTitle(applicationTitle());
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kLogoSize);
  setCursor(Qt::WaitCursor);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kLogoBlue);
  setPalette(palette);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(3);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Panel1);

  Image1 = new LogoPicture(Panel1);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignCenter);
  if (!picturesLater) Image1->setPixmap(ProductPicture(kPictureSize));
  VersionLabel = new VersionCaption(Panel1, picturesLater);
  VersionLabel->setObjectName("VersionLabel");
  VersionLabel->setAlignment(Qt::AlignCenter);
  VersionLabel->setFont(CaptionFont());
  VersionLabel->setFontColor(Qt::white);
  auto* inner = new QVBoxLayout(Panel1);
  inner->addWidget(Image1, 1);
  inner->addWidget(VersionLabel);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTimerInterval);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TOvLogoForm::Timer1Timer);

  FormCreate(version);
  // A box or dialog shown while the logo is up comes above it. A box at
  // start-up holds the start-up back, and with it the pictures: the logo
  // then draws them itself rather than stay blank beside the box.
  connect(&ModalWatch::instance(), &ModalWatch::modalChanged, this, [this, version](bool up) {
    if (up && Image1->pixmap().isNull()) SetPictures(DrawLogoPictures(version));
    SetTopmost(!up);
  });
}

void TOvLogoForm::FormCreate(const QString& version) { VersionLabel->setText("v" + version); }

void TOvLogoForm::SetPictures(const LogoPictures& pictures) {
  Image1->setPixmap(QPixmap::fromImage(pictures.picture));
  static_cast<VersionCaption*>(VersionLabel)->setImage(pictures.caption);
}

void TOvLogoForm::PaintNow() {
  if (Image1->pixmap().isNull())
    update();
  else
    repaint();
}

// Activation before the main window started the timer keeps it off; once
// started, a click on the logo must not keep it on top for good.
void TOvLogoForm::FormActivate() {
  if (!timerStarted_) Timer1->stop();
}

void TOvLogoForm::Timer1Timer() { close(); }

void TOvLogoForm::StartTimer() {
  timerStarted_ = true;
  Timer1->start();
}

// The window system is told directly, so that the logo is neither hidden
// nor shown again (which would put it back on top of everything).
void TOvLogoForm::SetTopmost(bool topmost) {
  const Qt::WindowFlags flags = windowFlags();
  if (topmost == bool(flags & Qt::WindowStaysOnTopHint)) return;
  const Qt::WindowFlags changed = topmost ? flags | Qt::WindowStaysOnTopHint
                                          : flags & ~Qt::WindowStaysOnTopHint;
  overrideWindowFlags(changed);
  if (QWindow* window = windowHandle()) window->setFlags(changed);
  if (!topmost) lower();
}

bool TOvLogoForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

TOvLogoForm* ShowLogo(const QString& version, bool picturesLater) {
  if (logo) logo->close();
  logo = new TOvLogoForm(version, picturesLater);
  logo->show();
  logo->raise();
  logo->PaintNow();
  return logo;
}

TOvLogoForm* OvLogoForm() { return logo; }

void ShowLogoPictures(const LogoPictures& pictures) {
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(pictures.icon)));
  if (logo) logo->SetPictures(pictures);
}

}  // namespace ov
