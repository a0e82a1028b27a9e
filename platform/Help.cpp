#include "platform/Help.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "platform/DesktopServices.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 520;
constexpr const char* kHelpContextProperty = "helpContext";

bool IsHeading(const QTextBlock& block) { return block.blockFormat().headingLevel() > 0; }

// The block an anchor stands in, and whether text follows it there (the
// importer puts an empty anchor at the end of the block before it, or on the
// block it opens). An invalid block when the document has no such anchor.
QTextBlock FindAnchor(const QTextDocument& document, const QString& anchor, bool& textFollows) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.charFormat().anchorNames().contains(anchor)) {
      textFollows = !block.text().trimmed().isEmpty();
      return block;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().anchorNames().contains(anchor)) continue;
      textFollows = !block.text().mid(fragment.position() - block.position()).trimmed().isEmpty();
      return block;
    }
  }
  return {};
}

// The heading of the section an anchor opens (a heading follows it with
// nothing but empty blocks between) or lies in (the last heading before
// it). Empty when the document has no such anchor.
QString SectionTitle(const QTextDocument& document, const QString& anchor) {
  bool textFollows = false;
  const QTextBlock at = FindAnchor(document, anchor, textFollows);
  if (!at.isValid()) return {};
  if (!textFollows) {
    for (QTextBlock next = at.next(); next.isValid(); next = next.next()) {
      if (IsHeading(next)) return next.text().simplified();
      if (!next.text().trimmed().isEmpty()) break;
    }
  }
  for (QTextBlock block = at; block.isValid(); block = block.previous())
    if (IsHeading(block)) return block.text().simplified();
  return {};
}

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
    const QString anchor = QString::fromStdString(HelpAnchor(request));
    const QString section = SectionTitle(*browser->document(), anchor);
    browser->setWindowTitle(applicationTitle() + " Help" +
                            (section.isEmpty() ? QString() : " - " + section));
    browser->show();
    browser->raise();
    browser->activateWindow();
    // The anchor is found only once the document has been laid out.
    QTimer::singleShot(0, browser, [browser, anchor] { browser->scrollToAnchor(anchor); });
  }

 private:
  // Asked for from a modal dialog, the window belongs to the dialog (and
  // goes with it): a window of its own would take no input while the
  // dialog is up.
  QTextBrowser* ensureWindow() {
    QWidget* owner = QApplication::activeModalWidget();
    if (!window_) {
      window_ = new QTextBrowser(owner);
      window_->setWindowFlags(Qt::Window);
      window_->setObjectName("HelpWindow");
      window_->setAttribute(Qt::WA_DeleteOnClose);
      window_->setOpenExternalLinks(true);
      window_->resize(kWindowWidth, kWindowHeight);
      loadedFile_.clear();
    } else if (window_->parentWidget() != owner) {
      window_->setParent(owner, Qt::Window);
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

// F1 pressed in any window of the program goes to the topic of what has
// the focus there; a window whose widgets carry no number keeps its key.
class ContextHelpFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    const int context = ContextHelpFor(static_cast<QWidget*>(watched));
    if (context <= 0) return false;
    // An open menu closes first, so that the help window is not behind it.
    if (auto* menu = qobject_cast<QMenu*>(watched)) menu->close();
    HelpContext(context);
    return true;
  }
};

int ActionContext(const QAction* action) {
  if (!action) return 0;
  const int own = HelpContextOf(action);
  return own > 0 || !action->menu() ? own : HelpContextOf(action->menu());
}

}  // namespace

HelpService& helpService() { return installed ? *installed : windowService(); }

void setHelpService(HelpService* service) { installed = service; }

void SetHelpFile(const std::string& path) { helpFile = path; }

void HelpContents() { send(HelpCommand::Contents); }

void HelpContext(int context) { send(HelpCommand::Context, context); }

void HelpOnHelp() { send(HelpCommand::HelpOnHelp); }

void HelpQuit() { send(HelpCommand::Quit); }

void SetHelpContext(QObject* object, int context) {
  object->setProperty(kHelpContextProperty, context);
}

int HelpContextOf(const QObject* object) {
  return object ? object->property(kHelpContextProperty).toInt() : 0;
}

int ContextHelpFor(const QWidget* widget) {
  if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
    const int item = ActionContext(menu->activeAction());
    return item > 0 ? item : HelpContextOf(menu);
  }
  if (const auto* bar = qobject_cast<const QMenuBar*>(widget))
    if (const int item = ActionContext(bar->activeAction()); item > 0) return item;
  for (const QWidget* holder = widget; holder; holder = holder->parentWidget()) {
    if (const int context = HelpContextOf(holder); context > 0) return context;
    if (holder->isWindow()) break;
  }
  return 0;
}

void InstallContextHelp() {
  static QPointer<ContextHelpFilter> filter;
  if (filter || !qApp) return;
  filter = new ContextHelpFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

std::string HelpAnchor(const HelpRequest& request) {
  switch (request.command) {
    case HelpCommand::Context: return std::to_string(request.context);
    case HelpCommand::HelpOnHelp: return "helponhelp";
    default: return "contents";
  }
}

}  // namespace ov
