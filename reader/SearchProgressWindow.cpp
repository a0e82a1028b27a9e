/*
 * Shows the message search's progress: an animated magnifying glass beside a prompt, one gauge and
 * a Cancel button. Unlike TMailOpenDlg it appears as soon as showProgress is called, with no
 * delay, and both the file and the total percent drive its single gauge. The Cancel button and
 * Escape only set cancelRequested_; the search has to poll it to stop. Like the packet window, it
 * installs itself as the progress view while it exists and puts the previous view back when
 * destroyed, if that is still in place. GlassStrip draws the animation frames.
 */
#include "reader/SearchProgressWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "components/Animate.h"
#include "components/Gauge95.h"
#include "reader/PacketProgressWindow.h"

namespace ov {

// Draws the frames side by side, each kGlassFrameSize wide, on red, which the animation treats as
// transparent. Every frame shows the same page; only the glass moves, around a circle of radius 8
// about (28,28).
QImage GlassStrip() {
  const int w = kGlassFrameSize.width();
  QImage strip(w * kGlassFrames, kGlassFrameSize.height(), QImage::Format_RGB32);
  strip.fill(Qt::red);
  QPainter p(&strip);
  for (int frame = 0; frame < kGlassFrames; ++frame) {
    p.save();
    p.translate(frame * w, 0);
    // Edges stay hard, so that no blend of red is left around the picture.
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 6, 40, 50));
    for (int line = 0; line < 5; ++line)
      p.drawLine(QPointF(14, 14 + 8 * line), QPointF(42, 14 + 8 * line));
    // Example: frame 0 has angle 0, so the centre is (36,28) and the handle runs from (44,36) to
    // (54,46).
    const double angle = 2 * M_PI * frame / kGlassFrames;
    const QPointF centre(28 + 8 * std::cos(angle), 28 + 8 * std::sin(angle));
    p.setPen(QPen(QColor(120, 60, 0), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(8, 8), centre + QPointF(18, 18));
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(160, 200, 255));
    p.drawEllipse(centre, 11, 11);
    p.restore();
  }
  return strip;
}

TGlassForm::TGlassForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      previous_(&progressView()) {
  setObjectName("GlassForm");
  setWindowTitle("Message Search");
  setFixedSize(kClientSize);

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Animated1 = new TAnimated(frame);
  Animated1->setObjectName("Animated1");
  Animated1->setWidth(kGlassFrameSize.width());
  Animated1->setBitMap(GlassStrip());
  Animated1->setFrameCount(kGlassFrames);
  // Each frame is shown for 250 ms.
  Animated1->setInterval(250);
  // Matches the strip's fill, so only the drawn picture shows.
  Animated1->setTransparentColor(Qt::red);
  Label1 = new QLabel(frame);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label1->setFixedSize(225, 65);
  GlassGauge = new TGauge95(this);
  GlassGauge->setObjectName("GlassGauge");
  GlassGauge->setBoxCount(30);
  GlassGauge->setAlign(TGauge95::alTop);
  GlassGauge->setFixedHeight(20);
  CancelBtn = new QPushButton("&Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  // Only records the request; the search stops at its next progress call.
  connect(CancelBtn, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });

  auto* row = new QHBoxLayout(frame);
  row->addWidget(Animated1);
  row->addWidget(Label1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(GlassGauge, 1);
  bottom->addWidget(CancelBtn);
  layout->addLayout(bottom);

  setProgressView(this);
}

TGlassForm::~TGlassForm() {
  if (&progressView() == this) setProgressView(previous_);
}

void TGlassForm::setCaption(const std::string& caption) { setWindowTitle(EngineText(caption)); }

void TGlassForm::setPrompt(const std::string& prompt) { Label1->setText(EngineText(prompt)); }

// With one gauge, file progress is shown as total progress.
void TGlassForm::setFilePercent(int percent) { setTotalPercent(percent); }

void TGlassForm::setTotalPercent(int percent) {
  GlassGauge->setProgress(std::clamp(percent, 0, 100));
}

// Centring and starting the animation happen only on the first show; later calls just raise and
// repaint, so a moved window stays where it is.
void TGlassForm::showProgress() {
  if (!isVisible()) {
    CentreWindow(this);
    show();
    FormActivate();
  }
  raise();
  repaint();
}

void TGlassForm::hideProgress() {
  // The animation stops with the hide, and FormActivate starts it again on the next show.
  Animated1->setPlay(false);
  hide();
}

bool TGlassForm::isShown() const { return isVisible(); }

void TGlassForm::keyPressEvent(QKeyEvent* event) {
  // Escape asks for a cancel instead of closing the window; other keys go to the base class.
  if (event->key() == Qt::Key_Escape)
    cancelRequested_ = true;
  else
    QWidget::keyPressEvent(event);
}

void TGlassForm::FormActivate() {
  Animated1->setPlay(true);
  setWindowState(Qt::WindowNoState);
}

}  // namespace ov
