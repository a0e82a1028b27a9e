#include "reader/PacketProgressWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <QVBoxLayout>

#include "components/Gauge95.h"
#include "packet/PacketState.h"
#include "platform/Cp437.h"

namespace ov {
namespace {

constexpr int kBoxes = 34;
const QColor kTeal(0, 128, 128);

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
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  layout->addWidget(Gauge951);
  layout->addWidget(Promptlabel);
  layout->addWidget(StatusTotal);

  setProgressView(this);
}

TMailOpenDlg::~TMailOpenDlg() {
  if (&progressView() == this) setProgressView(previous_);
  packetState().Operation.ProgressWindowShown = false;
}

void TMailOpenDlg::setCaption(const std::string& caption) { setWindowTitle(EngineText(caption)); }

void TMailOpenDlg::setPrompt(const std::string& prompt) { Promptlabel->setText(EngineText(prompt)); }

void TMailOpenDlg::setFilePercent(int percent) { Gauge951->setProgress(std::clamp(percent, 0, 100)); }

void TMailOpenDlg::setTotalPercent(int percent) {
  StatusTotal->setProgress(std::clamp(percent, 0, 100));
}

void TMailOpenDlg::showProgress() {
  packetState().Operation.ProgressWindowShown = true;
  if (!isVisible()) {
    CentreWindow(this);
    show();
    FormActivate();
  }
  raise();
  repaint();
}

void TMailOpenDlg::hideProgress() {
  packetState().Operation.ProgressWindowShown = false;
  hide();
  setTotalPercent(0);
  setFilePercent(0);
  Promptlabel->clear();
}

bool TMailOpenDlg::isShown() const { return isVisible(); }

void TMailOpenDlg::FormActivate() { setWindowState(Qt::WindowNoState); }

void TMailOpenDlg::closeEvent(QCloseEvent* event) {
  packetState().Operation.ProgressWindowShown = false;
  QWidget::closeEvent(event);
}

}  // namespace ov
