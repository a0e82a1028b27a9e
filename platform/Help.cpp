#include "platform/Help.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>

#include "platform/MessageService.h"

namespace ov {
namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 520;

class HelpWindowService : public HelpService {
 public:
  // A window still open when the process ends goes with the application.
  ~HelpWindowService() override {
    if (window_ && QCoreApplication::instance()) delete window_;
  }

  void show(const HelpRequest& request) override {
    if (request.command == HelpCommand::Quit) {
      if (window_) window_->close();
      return;
    }
    QFile file(QString::fromStdString(request.file));
    if (!file.open(QIODevice::ReadOnly)) {
      showError("Cannot open the help file " + request.file);
      return;
    }
    QTextBrowser* browser = ensureWindow();
    if (loadedFile_ != request.file) {
      browser->setHtml(QString::fromUtf8(file.readAll()));
      loadedFile_ = request.file;
    }
    browser->show();
    browser->raise();
    browser->activateWindow();
    const QString anchor = QString::fromStdString(HelpAnchor(request));
    // The anchor is found only once the document has been laid out.
    QTimer::singleShot(0, browser, [browser, anchor] { browser->scrollToAnchor(anchor); });
  }

 private:
  QTextBrowser* ensureWindow() {
    if (!window_) {
      window_ = new QTextBrowser;
      window_->setObjectName("HelpWindow");
      window_->setAttribute(Qt::WA_DeleteOnClose);
      window_->setWindowTitle(QApplication::applicationDisplayName() + " Help");
      window_->setOpenExternalLinks(true);
      window_->resize(kWindowWidth, kWindowHeight);
      loadedFile_.clear();
    }
    return window_;
  }

  QPointer<QTextBrowser> window_;
  std::string loadedFile_;
};

HelpService* installed = nullptr;
std::string helpFile;

HelpWindowService& windowService() {
  static HelpWindowService service;
  return service;
}

void send(HelpCommand command, int context = 0) {
  helpService().show(HelpRequest{command, helpFile, context});
}

}  // namespace

HelpService& helpService() { return installed ? *installed : windowService(); }

void setHelpService(HelpService* service) { installed = service; }

void SetHelpFile(const std::string& path) { helpFile = path; }

const std::string& HelpFile() { return helpFile; }

void HelpContents() { send(HelpCommand::Contents); }

void HelpContext(int context) { send(HelpCommand::Context, context); }

void HelpOnHelp() { send(HelpCommand::HelpOnHelp); }

void HelpQuit() { send(HelpCommand::Quit); }

std::string HelpAnchor(const HelpRequest& request) {
  switch (request.command) {
    case HelpCommand::Context: return std::to_string(request.context);
    case HelpCommand::HelpOnHelp: return "helponhelp";
    default: return "contents";
  }
}

}  // namespace ov
