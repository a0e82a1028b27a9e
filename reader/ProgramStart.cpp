#include "reader/ProgramStart.h"

#include <QApplication>
#include <QIcon>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "components/AppPaths.h"
#include "components/LibraryPreload.h"
#include "components/ProductKey.h"
#include "components/RegHelpers.h"
#include "packet/PacketArchive.h"
#include "platform/DesktopServices.h"
#include "platform/DialogService.h"
#include "platform/FontWarmUp.h"
#include "platform/HeapWarmUp.h"
#include "platform/Help.h"
#include "platform/ImageWarmUp.h"
#include "platform/SingleInstance.h"
#include "platform/StartUpThread.h"
#include "reader/ApplicationStyle.h"
#include "reader/MainWindow.h"
#include "reader/Ovlogo.h"
#include "reader/ReaderDialogService.h"
#include "reader/StartupTrace.h"

namespace ov {

std::string HandOverLine(const QStringList& arguments, const QDir& currentDir) {
  if (arguments.isEmpty()) return {};
  QStringList parts = arguments;
  if (QDir::isRelativePath(parts.first()))
    parts.first() = QDir::cleanPath(currentDir.absoluteFilePath(parts.first()));
  return parts.join(' ').toStdString();
}

bool HandOverToFirstInstance(SingleInstance& instance, const QStringList& arguments) {
  if (!arguments.isEmpty())
    WriteRegString(RegRoot::LocalMachine, kPacketKey, kCurrentValue, HandOverLine(arguments));
  return instance.sendToFirst(SingleInstance::kOpenPacketMessage);
}

int ReaderMain(int argc, char** argv) {
  FontWarmUp fonts;
  QApplication app(argc, argv);
  fonts.applicationReady();
  const StartUpThread imageDecoder(WarmUpImageDecoder);
  const StartUpThread heapPages(HeapWarmUpJob());
  const auto fontsEnd = qScopeGuard([&fonts] { fonts.finish(); });
  UseApplicationStyle();
  QApplication::setApplicationName("ovqwk32");
  setApplicationTitle(kApplicationTitle);
  const QStringList arguments = QApplication::arguments().mid(1);
  installDesktopServices();
  TraceStartup("application");

  SingleInstance instance(SingleInstance::keyFor(QString::fromStdString(AppPaths::dataDir())));
  if (!instance.tryBecomeFirst()) {
    if (HandOverToFirstInstance(instance, arguments)) return 0;
    std::fprintf(stderr, "ovqwk32: another reader is running but does not answer\n");
    return 1;
  }

  // The zip library (with the crypto library libzip brings) loads while the
  // windows are built, from when the main window has loaded its own
  // libraries: the open of the first packet finds it loaded.
  const LibraryPreload zipLibraries(packetZip().LibraryPaths());
  // Until the pictures come, the window icon is the product's emblem (child
  // windows take it as their menu icon, so none loads the style's).
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ProductEmblem(QSize(32, 32)))));
  ShowLogo(kVersionText, true);
  TraceStartup("logo shown");
  SetHelpFile(QDir(QString::fromStdString(AppPaths::resourceDir()))
                  .filePath(kHelpFileName)
                  .toStdString());
  ReaderDialogService dialogs(dialogService());
  setDialogService(&dialogs);
  int result = 0;
  {
    auto form = std::make_unique<TMainForm>(DefaultReaderHooks(), arguments);
    QObject::connect(&instance, &SingleInstance::messageReceived, form.get(),
                     [form = form.get()](int message) {
                       if (message == SingleInstance::kOpenPacketMessage) form->HandOverArrived();
                     });
    TraceStartup("main window created");
    form->show();
    TraceStartup("main window shown");
    // The logo's pictures need fonts: they are drawn on the font thread once
    // the start-up's own work is done, and then reach the logo and the
    // window icon.
    QTimer::singleShot(0, &app, [&fonts] {
      fonts.post([] { DeliverLogoPictures(DrawLogoPictures(kVersionText)); });
    });
    // The packet named on the command line opens now, not after a turn of
    // the event loop that has nothing else to do.
    form->RunPendingOpens();
    result = QApplication::exec();
  }
  setDialogService(nullptr);
  return result;
}

}  // namespace ov
