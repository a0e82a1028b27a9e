#include "reader/Ovlogo.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "components/Label3D.h"
#include "platform/ModalWatch.h"

namespace ov {
namespace {

constexpr QSize kLogoSize(400, 322);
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

}  // namespace

QPixmap ProductPicture(const QSize& size) {
  QPixmap picture(size);
  picture.fill(kLogoBlue);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = size.width();
  const qreal h = size.height();
  drawEnvelope(p, QRectF(w * 0.25, h * 0.08, w * 0.5, h * 0.42));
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

TOvLogoForm::TOvLogoForm(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setObjectName("OvLogoForm");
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

  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(ProductPicture(QSize(360, 250)));
  VersionLabel = new tLabel3D(Panel1);
  VersionLabel->setObjectName("VersionLabel");
  VersionLabel->setAlignment(Qt::AlignCenter);
  VersionLabel->setFont(QFont("DejaVu Sans", 16, QFont::Bold));
  VersionLabel->setFontColor(Qt::white);
  VersionLabel->setMinimumHeight(VersionLabel->sizeHint().height() + 2);
  auto* inner = new QVBoxLayout(Panel1);
  inner->addWidget(Image1, 1);
  inner->addWidget(VersionLabel);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kTimerInterval);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TOvLogoForm::Timer1Timer);

  FormCreate(version);
  // A box or dialog shown while the logo is up comes above it.
  connect(&ModalWatch::instance(), &ModalWatch::modalChanged, this,
          [this](bool up) { SetTopmost(!up); });
}

void TOvLogoForm::FormCreate(const QString& version) { VersionLabel->setText("v" + version); }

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

TOvLogoForm* ShowLogo(const QString& version) {
  if (logo) logo->close();
  logo = new TOvLogoForm(version);
  logo->show();
  logo->raise();
  logo->repaint();
  return logo;
}

TOvLogoForm* OvLogoForm() { return logo; }

}  // namespace ov
