/*
 * Keeps the engine's progress reports for a packet operation and decides when the window may
 * appear. The constructor remembers the progress view already installed and installs this one; the
 * destructor puts that one back. showProgress does not show anything at once: it marks a show as
 * pending and starts both a clock and a single-shot timer. Whichever comes first after the delay,
 * the timer or any report, calls ShowNow. hideProgress, closeEvent and the destructor clear
 * packetState().Operation.ProgressWindowShown, which showProgress sets.
 */
#include "reader/PacketProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "components/Gauge95.h"
#include "packet/PacketState.h"
#include "platform/Cp437.h"

namespace ov {
namespace {

constexpr int kBoxes = 34;
const QColor kTeal(0, 128, 128);

// Both gauges share this look and differ only in name and box colour: red for the current file,
// yellow for the whole operation.
TGauge95* progressGauge(QWidget* parent, const char* name, const QColor& boxes) {
  auto* gauge = new TGauge95(parent);
  gauge->setObjectName(name);
  gauge->setBoxCount(kBoxes);
  gauge->setBoxColor(boxes);
  gauge->setColor(Qt::black);
  gauge->setAlign(TGauge95::alTop);
  gauge->setFixedHeight(16);
  return gauge;
}

}  // namespace

QString EngineText(const std::string& text) { return QString::fromStdString(text); }

// Only a visible parent window is centred over; otherwise the primary screen's free area is used,
// and with neither the window stays where it is. Example: an area of 800x600 at 0,0 has centre
// (399,299), and a 425x65 window has centre (212,32), so it moves to (187,267).
void CentreWindow(QWidget* window) {
  QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QRect area;
  if (over && over->isVisible())
    area = over->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid()) window->move(area.center() - window->rect().center());
}

TMailOpenDlg::TMailOpenDlg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), previous_(&progressView()) {
  setObjectName("MailOpenDlg");
  setWindowTitle("Opening packet");
  // Showing the window does not take the focus from the main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kClientSize);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kTeal);
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);

  Gauge951 = progressGauge(this, "Gauge951", Qt::red);
  StatusTotal = progressGauge(this, "StatusTotal", Qt::yellow);
  Promptlabel = new QLabel(this);
  Promptlabel->setObjectName("Promptlabel");
  Promptlabel->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  // With these margins the client height of 65 holds both 16-pixel gauges: 4+16+2+label+2+16+4
  // leaves 21 pixels for the prompt.
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  layout->addWidget(Gauge951);
  layout->addWidget(Promptlabel);
  layout->addWidget(StatusTotal);

  showTimer_ = new QTimer(this);
  showTimer_->setSingleShot(true);
  showTimer_->setInterval(kShowDelayMs);
  connect(showTimer_, &QTimer::timeout, this, &TMailOpenDlg::ShowNow);

  // Installed last, so the engine's first report already finds the gauges and the label.
  setProgressView(this);
}

TMailOpenDlg::~TMailOpenDlg() {
  // A view installed after this one, and still in place, is left alone.
  if (&progressView() == this) setProgressView(previous_);
  packetState().Operation.ProgressWindowShown = false;
}

void TMailOpenDlg::setCaption(const std::string& caption) { setWindowTitle(EngineText(caption)); }

void TMailOpenDlg::setPrompt(const std::string& prompt) {
  Promptlabel->setText(EngineText(prompt));
  ShowWhenDue();
}

void TMailOpenDlg::setFilePercent(int percent) {
  // Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
  Gauge951->setProgress(std::clamp(percent, 0, 100));
  ShowWhenDue();
}

void TMailOpenDlg::setTotalPercent(int percent) {
  StatusTotal->setProgress(std::clamp(percent, 0, 100));
  ShowWhenDue();
}

void TMailOpenDlg::showProgress() {
  packetState().Operation.ProgressWindowShown = true;
  if (isVisible()) {
    raise();
    repaint();
  } else if (!showPending_) {
    showPending_ = true;
    pendingSince_.start();
    showTimer_->start();
  }
}

// The engine reports from the GUI thread while it works, so the timer may
// not get its turn: each report looks at the clock as well.
void TMailOpenDlg::ShowWhenDue() {
  // Example: a report 310 ms after showProgress shows the window; one at 200 ms leaves it pending.
  if (showPending_ && pendingSince_.elapsed() >= kShowDelayMs) ShowNow();
}

void TMailOpenDlg::ShowNow() {
  if (!showPending_) return;
  // Under a message box the window waits for the next report.
  if (QApplication::activeModalWidget()) return;
  // Pending is cleared and the timer stopped first, so the timer and a report cannot both show the
  // window.
  showPending_ = false;
  showTimer_->stop();
  CentreWindow(this);
  show();
  FormActivate();
  raise();
  repaint();
}

void TMailOpenDlg::CancelPendingShow() {
  showPending_ = false;
  showTimer_->stop();
}

void TMailOpenDlg::hideProgress() {
  packetState().Operation.ProgressWindowShown = false;
  CancelPendingShow();
  hide();
  // These run after CancelPendingShow: they call ShowWhenDue, which would otherwise show a window
  // that is being hidden.
  setTotalPercent(0);
  setFilePercent(0);
  Promptlabel->clear();
}

// A pending show counts as shown, so the engine sees the window it asked for even during the
// delay.
bool TMailOpenDlg::isShown() const { return isVisible() || showPending_; }

void TMailOpenDlg::FormActivate() { setWindowState(Qt::WindowNoState); }

void TMailOpenDlg::closeEvent(QCloseEvent* event) {
  packetState().Operation.ProgressWindowShown = false;
  CancelPendingShow();
  QWidget::closeEvent(event);
}

}  // namespace ov
