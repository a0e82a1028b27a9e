#include "reader/ProgramStart.h"

#include <QApplication>
#include <QIcon>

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
#include "platform/Help.h"
#include "platform/Progress.h"
#include "platform/SingleInstance.h"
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
  QApplication app(argc, argv);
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

  // The fonts load while the logo and the frame are built: the frame waits
  // for them before it first measures text. The zip library, with the
  // crypto library libzip brings, loads meanwhile too: the open of a packet
  // named on the command line finds it loaded.
  const FontWarmUp fonts;
  const LibraryPreload zipLibraries(packetZip().LibraryPaths());
  // The logo's pictures and the product's picture as the window icon need
  // fonts: until they are drawn, the logo shows its frame and the window
  // icon is the product's emblem (child windows take it as their menu icon,
  // so none loads the style's).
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
    // The packet named on the command line opens now, not after a turn of
    // the event loop that has nothing else to do.
    form->RunPendingOpens();
    // The fonts are loaded. A new window icon reaches every window, and the
    // child windows lay out and repaint their title bars for it: the logo's
    // pictures wait until what is already waiting has been painted.
    runAfterPendingEvents([] { ShowLogoPictures(DrawLogoPictures(kVersionText)); });
    result = QApplication::exec();
  }
  setDialogService(nullptr);
  return result;
}

}  // namespace ov
