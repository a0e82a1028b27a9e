/*
 * Sends printing to the installed PrintService, else the default, which starts as
 * LoadedPrintService forwarding each call to a Qt service made by libOvPrint. The library is
 * looked for beside the executable and loaded on the first call that needs it, through one
 * PrintLibrary that is never deleted, so the library and its service stay until the program ends.
 * A failed load is reported once, and later calls get nullptr, nothing or no action.
 */
#include "platform/PrintService.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "platform/DesktopServices.h"
#include "platform/MessageService.h"
#include "platform/PrintLibrary.h"

namespace ov {
namespace {

// The printing library, loaded from beside the program at the first print.
// It stays loaded to the end: the service it made lives as long.
class PrintLibrary {
 public:
  PrintService* service() {
    // If the library loaded but the service came back null, the next call asks again.
    if (!service_ && load()) service_ = createService_(&DialogParent);
    return service_;
  }

  std::unique_ptr<TextPrintJob> beginPdfJob(const TextPrintRequest& request,
                                            const std::string& pdfPath) {
    if (!load()) return nullptr;
    // The caller owns the job the library returns, through the unique_ptr.
    return std::unique_ptr<TextPrintJob>(beginPdfJob_(&request, pdfPath.c_str()));
  }

 private:
  bool load() {
    if (createService_ && beginPdfJob_) return true;
    // tried_ limits loading, and the error box, to one attempt. A library missing either entry
    // counts as failed.
    if (tried_) return false;
    tried_ = true;
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(kPrintLibraryFile);
    library_.setFileName(path);
    if (library_.load()) {
      createService_ =
          reinterpret_cast<OvPrintCreateServiceFunction>(library_.resolve(kCreateServiceEntry));
      beginPdfJob_ =
          reinterpret_cast<OvPrintBeginPdfJobFunction>(library_.resolve(kBeginPdfJobEntry));
    }
    if (createService_ && beginPdfJob_) return true;
    showError("Printing is not available: could not load " + path.toStdString() + " (" +
              library_.errorString().toStdString() + ")");
    return false;
  }

  QLibrary library_;
  bool tried_ = false;
  OvPrintCreateServiceFunction createService_ = nullptr;
  OvPrintBeginPdfJobFunction beginPdfJob_ = nullptr;
  PrintService* service_ = nullptr;  // never deleted: its code is the library's
};

PrintLibrary& printLibrary() {
  static PrintLibrary* library = new PrintLibrary;
  return *library;
}

// The Qt printer of the printing library, loaded when it is first asked.
class LoadedPrintService : public PrintService {
 public:
  std::unique_ptr<TextPrintJob> beginTextJob(const TextPrintRequest& request) override {
    PrintService* loaded = printLibrary().service();
    return loaded ? loaded->beginTextJob(request) : nullptr;
  }

  std::optional<PrintChoice> askPrint() override {
    PrintService* loaded = printLibrary().service();
    return loaded ? loaded->askPrint() : std::nullopt;
  }

  void printerSetup() override {
    if (PrintService* loaded = printLibrary().service()) loaded->printerSetup();
  }
};

LoadedPrintService loadedService;
PrintService* fallback = &loadedService;
PrintService* installed = nullptr;

}  // namespace

PrintService& printService() { return installed ? *installed : *fallback; }

void setPrintService(PrintService* service) { installed = service; }

void setDefaultPrintService(PrintService& service) { fallback = &service; }

std::unique_ptr<TextPrintJob> beginPdfTextJob(const TextPrintRequest& request,
                                              const std::string& pdfPath) {
  return printLibrary().beginPdfJob(request, pdfPath);
}

}  // namespace ov
