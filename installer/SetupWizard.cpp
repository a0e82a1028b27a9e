/*
 * Runs the installer from one main window. FormCreate checks that the reader is not running, then
 * prepares the work folder and reads setup.inf through the engine, and fills the screen. It then
 * hands RunPageSequence callbacks that call back into ShowPage and Install. Pages are built anew
 * by MakePage for each showing and run through the injected PageRunner, while SetupEngine holds
 * the state they share. FinishOrExit shows the last page only after a completed install, then
 * removes the work folder.
 */
#include "installer/SetupWizard.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "installer/Backdrop.h"
#include "installer/DestinationPage.h"
#include "installer/ExitPage.h"
#include "installer/FinishedPage.h"
#include "installer/Installation.h"
#include "installer/LicensePage.h"
#include "installer/ReadmePage.h"
#include "installer/SplashPage.h"
#include "installer/StatusWindow.h"
#include "installer/SummaryPage.h"
#include "installer/WelcomePage.h"
#include "installer/WizardPage.h"
#include "platform/DesktopServices.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

// Pixels kept between the background picture and the window's right and bottom edges.
constexpr int kImageMargin = 30;

}  // namespace

TOvrikWizard::TOvrikWizard(SetupFolders folders, PageRunner& runner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      engine_(std::move(folders)),
      runner_(runner) {
  setObjectName("OvrikWizard");
  setWindowTitle(QString::fromStdString(engine_.Inf.Name) + " Setup");
  QPalette blue = palette();
  blue.setColor(QPalette::Window, Qt::blue);
  setPalette(blue);
  BackDrop1 = new TBackDrop(this);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setScaledContents(true);
  Image1->hide();
  SetupLabel = new QLabel(this);
  SetupLabel->setObjectName("SetupLabel");
  QFont title = SetupLabel->font();
  title.setPointSize(28);
  title.setBold(true);
  title.setItalic(true);
  SetupLabel->setFont(title);
  SetupLabel->setStyleSheet("color: white;");
  SetupLabel->move(24, 16);
  WithoutMinimiseAndMaximise(*this);
  // WithoutMinimiseAndMaximise has already created the native window, so the handle exists here.
  // The filter can then catch its Expose events and run FillScreen.
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
}

void TOvrikWizard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture is anchored to the bottom-right corner, so each size change moves it, including
  // the one FillScreen causes.
  PlaceImage();
}

// A window manager may maximise no window that has no maximise button
// (openbox does not): the main screen takes the screen's free area itself,
// its frame included. The frame is known once the window manager has framed
// the window, which it does before it lets the window be seen.
bool TOvrikWizard::eventFilter(QObject* watched, QEvent* event) {
  // FillScreen is queued so it runs after the expose has been handled, when frameMargins reports
  // the frame. Later Expose events queue it again, which changes nothing once the geometry
  // matches.
  if (watched == windowHandle() && event->type() == QEvent::Expose)
    QMetaObject::invokeMethod(this, &TOvrikWizard::FillScreen, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

void TOvrikWizard::FillScreen() {
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // Example: with a free area of 1920x1050 at (0,0), and a frame of 4 px on the left, right and
  // bottom and 24 px on top, the client area becomes 1912x1022 at (4,24).
  const QRect wanted = screen()->availableGeometry().marginsRemoved(frame);
  // Comparing first avoids a resize, and the events it brings, when the geometry is already right.
  if (geometry() != wanted) setGeometry(wanted);
}

void TOvrikWizard::PlaceImage() {
  // Example: in a 1000x700 window, a 200x100 picture is placed at (770, 570).
  Image1->move(width() - Image1->width() - kImageMargin, height() - Image1->height() - kImageMargin);
}

int TOvrikWizard::FormCreate() {
  if (engine_.ReaderIsRunning()) {
    messageDlg("Setup can not install this software while it is running.\n Close the OvrikQWK "
               "off-line mail reader and run setup again.",
               MsgKind::Information);
    // Returns before the work folder is created, so there is nothing to remove.
    return 1;
  }
  engine_.CreateWorkDir();
  engine_.ExtractSetupLib();
  // When setup.inf cannot be read, the work folder is removed and setup ends with 1, before any
  // window is shown.
  if (!engine_.ReadSetupInf()) {
    engine_.RemoveWorkDir();
    return 1;
  }
  setApplicationTitle(QString::fromStdString(engine_.Inf.Name + " Setup"));
  ShowBackground();
  engine_.LoadProgramGroups();
  SetupLabel->setText(QString::fromStdString(engine_.Inf.Name + " Setup"));
  SetupLabel->adjustSize();
  setWindowTitle(SetupLabel->text());
  // Called directly so the window has a large geometry before its first show. The expose filter
  // corrects it once the frame is known.
  FillScreen();
  show();
  repaint();
  engine_.DetectUpdate();

  // RunPageSequence reaches the pages, the archive listing, the destination folder and the install
  // through these callbacks, each capturing this window or its engine.
  PageSteps steps;
  steps.ShowPage = [this](PageKind kind) { return ShowPage(kind); };
  steps.ListInstallArchive = [this] { return engine_.ListInstallArchive(); };
  steps.MakeDestDir = [this] { return engine_.MakeDestDir(); };
  steps.DestDirNotCreated = [] {
    messageDlg("Setup encountered a problem creating \ndestination directory.", MsgKind::Information);
  };
  steps.Install = [this] { Install(); };
  RunPageSequence(engine_.Inf.BootFlags, steps);
  return FinishOrExit();
}

void TOvrikWizard::ShowBackground() {
  if (!engine_.Inf.Has(kBootBackground)) {
    Image1->hide();
    return;
  }
  // The blue face becomes the button colour before the picture is loaded, so a picture that fails
  // to load leaves a plain face with Image1 hidden.
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  const QPixmap picture(QString::fromStdString(engine_.WorkFile(engine_.Inf.BackgroundBitmap)));
  if (picture.isNull()) return;
  Image1->setPixmap(picture);
  Image1->resize(picture.size());
  Image1->show();
  PlaceImage();
}

std::unique_ptr<TWizardPage> TOvrikWizard::MakePage(PageKind kind) {
  switch (kind) {
    case PageKind::Splash: return std::make_unique<TLogoDlg>(engine_, this);
    case PageKind::Welcome: return std::make_unique<TWelcomeDlg>(engine_, this);
    case PageKind::License: return std::make_unique<TLicenseDlg>(engine_, this);
    case PageKind::Readme: return std::make_unique<TReadmeDlg>(engine_, this);
    case PageKind::Destination: return std::make_unique<TWizard>(engine_, this);
    case PageKind::Summary: return std::make_unique<TSummery>(engine_, this);
    case PageKind::Exit: return std::make_unique<TExitDlg>(engine_, this);
    case PageKind::Finished: return std::make_unique<TFinnishedForm>(engine_, this);
  }
  return nullptr;
}

int TOvrikWizard::ShowPage(PageKind kind) {
  repaint();
  // A fresh page per showing reads the engine's current state. The page is destroyed when Run
  // returns.
  std::unique_ptr<TWizardPage> page = MakePage(kind);
  return runner_.Run(*page);
}

void TOvrikWizard::Install() {
  RegisterUninstall(engine_);
  WriteUninstallInfo(engine_);
  {
    // Scoped so the status window is destroyed, detaching its archive callbacks, before the
    // group-icon question.
    TStatusForm status(engine_, this);
    status.ShowBeforeExtraction();
    ExtractProductFiles(engine_);
  }
  repaint();
  const SetupInf& inf = engine_.Inf;
  // With no group chosen, nothing is asked. A No answer leaves the files installed without icons.
  if (!engine_.ProgGroup.empty() &&
      askYesNo("Create group folder icons for " + inf.Name + " in " + engine_.ProgGroup + "?"))
    CreateGroupIcons(engine_);
  raise();
  engine_.InstallDone = true;
}

int TOvrikWizard::FinishOrExit() {
  if (engine_.InstallDone) ShowPage(PageKind::Finished);
  engine_.RemoveWorkDir();
  // 0 only when the install completed with no failures recorded; a cancelled run or any failure
  // gives 1.
  return engine_.InstallDone && engine_.Failures.empty() ? 0 : 1;
}

int InstallerMain(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("installer");
  setApplicationTitle(QString(kDefaultProductName) + " Setup");
  installDesktopServices();
  ModalPageRunner runner;
  TOvrikWizard wizard(SetupFolders::ForUser(QApplication::applicationDirPath().toStdString()),
                      runner);
  return wizard.FormCreate();
}

}  // namespace ov
