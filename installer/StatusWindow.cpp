#include "installer/StatusWindow.h"

#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "components/Gauge95.h"
#include "installer/Backdrop.h"
#include "installer/SetupEngine.h"
#include "installer/WizardPage.h"
#include "platform/Progress.h"

namespace ov {
namespace {

constexpr int kGaugeBoxes = 17;
// How long the window waits to be seen before the extraction starts anyway.
constexpr int kExposeWaitMs = 5000;

TGauge95* MakeGauge(QWidget* parent, const char* name, const QColor& boxes) {
  auto* gauge = new TGauge95(parent);
  gauge->setObjectName(name);
  gauge->setBoxCount(kGaugeBoxes);
  gauge->setBoxColor(boxes);
  gauge->setColor(Qt::black);
  gauge->setMinValue(0);
  gauge->setMaxValue(100);
  gauge->setProgress(0);
  return gauge;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setStyleSheet("color: white;");
  return label;
}

}  // namespace

TStatusForm::TStatusForm(SetupEngine& engine, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      engine_(engine),
      progress_(engine.TotalSize, engine.DestDir) {
  setObjectName("StatusForm");
  setWindowTitle("Installer");
  BackDrop1 = new TBackDrop(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 12, 16, 16);
  WizTitle = MakeLabel(this, QString::fromStdString(engine.Inf.Name + " version " + engine.Inf.Version),
                       "WizTitle");
  WizTitle->setStyleSheet("color: yellow; font-weight: bold; font-size: 14pt;");
  outer->addWidget(WizTitle);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setAutoFillBackground(true);
  QPalette teal = panel->palette();
  teal.setColor(QPalette::Window, QColor(0, 128, 128));
  panel->setPalette(teal);
  auto* grid = new QGridLayout(panel);
  CurrentFile = MakeLabel(panel, "", "CurrentFile");
  CurrentFile->setMinimumWidth(260);
  StatusG = MakeGauge(panel, "StatusG", Qt::green);
  CompleteG = MakeGauge(panel, "CompleteG", Qt::yellow);
  diskg = MakeGauge(panel, "diskg", Qt::red);
  statp = MakeLabel(panel, "0%", "statp");
  compp = MakeLabel(panel, "0%", "compp");
  diskp = MakeLabel(panel, "", "diskp");
  grid->addWidget(MakeLabel(panel, "Status :", "Label1"), 0, 0);
  grid->addWidget(MakeLabel(panel, "File :", "Label2"), 1, 0);
  grid->addWidget(CurrentFile, 0, 1, 1, 2);
  grid->addWidget(StatusG, 1, 1);
  grid->addWidget(statp, 1, 2);
  grid->addWidget(MakeLabel(panel, "Installed:", "Label3"), 2, 0);
  grid->addWidget(CompleteG, 2, 1);
  grid->addWidget(compp, 2, 2);
  grid->addWidget(MakeLabel(panel, "Disk Used:", "Label4"), 3, 0);
  grid->addWidget(diskg, 3, 1);
  grid->addWidget(diskp, 3, 2);
  outer->addWidget(panel);
  adjustSize();
  setFixedSize(sizeHint());

  WithoutMinimiseAndMaximise(*this);
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  engine.XZ.OnExtracting = [this](TXceedZip&, const TXcdFileStats& stats) { XZExtracting(stats); };
  engine.XZ.OnStatus = [this](TXceedZip&, const TXcdFileStats& stats) { XZStatus(stats); };
  ShowProgress();
}

TStatusForm::~TStatusForm() {
  engine_.XZ.OnExtracting = nullptr;
  engine_.XZ.OnStatus = nullptr;
}

// The window manager maps the window in its own time, and the extraction
// lets events run only when what the window shows changes: on a short
// installation the window would never be painted. So the window waits here
// until it can be seen, letting no input in, and paints itself at once.
void TStatusForm::ShowBeforeExtraction() {
  show();
  QWindow* window = windowHandle();
  if (window && !window->isExposed()) {
    QEventLoop untilExposed;
    exposeWait_ = &untilExposed;
    QTimer::singleShot(kExposeWaitMs, &untilExposed, &QEventLoop::quit);
    untilExposed.exec(QEventLoop::ExcludeUserInputEvents);
    exposeWait_ = nullptr;
  }
  repaint();
}

bool TStatusForm::eventFilter(QObject* watched, QEvent* event) {
  if (exposeWait_ && watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed())
    exposeWait_->quit();
  return QWidget::eventFilter(watched, event);
}

void TStatusForm::XZExtracting(const TXcdFileStats& stats) {
  progress_.EntryStarted(stats);
  PaintProgress();
}

void TStatusForm::XZStatus(const TXcdFileStats& stats) {
  progress_.EntryProgress(stats);
  PaintProgress();
}

// The extraction runs on this thread: the window is painted from here, each
// time what it shows has changed (at most once per percent of a gauge and
// once per file), or it would stay unpainted until the extraction ends.
void TStatusForm::PaintProgress() {
  if (ShowProgress()) letPendingEventsRunNow();
}

bool TStatusForm::ShowProgress() {
  const Shown now{progress_.CurrentFile(), progress_.EntryPercent(), progress_.WholePercent(),
                  progress_.DiskPercent()};
  if (shown_ == now) return false;
  shown_ = now;
  const auto percent = [](int value) { return QString::number(value) + "%"; };
  CurrentFile->setText(QString::fromStdString(progress_.CurrentFile()));
  StatusG->setProgress(progress_.EntryPercent());
  statp->setText(percent(progress_.EntryPercent()));
  CompleteG->setProgress(progress_.WholePercent());
  compp->setText(percent(progress_.WholePercent()));
  diskg->setProgress(progress_.DiskPercent());
  diskp->setText(percent(progress_.DiskPercent()));
  return true;
}

}  // namespace ov
