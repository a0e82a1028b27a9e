/*
 * Implements the message, dialog and shell services with Qt; installDesktopServices registers them
 * as the defaults and routes BusyCursor's indicator to the modal watch. Each box and dialog asks
 * DialogParent for its parent at the moment it opens. Requests carry std::string, converted with
 * fromStdString and back with toStdString, and a cancelled Qt dialog comes back as an empty
 * optional.
 */
#include "platform/DesktopServices.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "platform/BusyCursor.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"
#include "platform/ModalWatch.h"
#include "platform/ShellExec.h"

namespace ov {
namespace {

// A function-local static, so the string exists whenever the title is first set or read, whatever
// order statics are constructed in.
QString& title() {
  static QString text;
  return text;
}

QMessageBox::Icon iconFor(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::Information;
  }
}

QMessageBox::StandardButtons buttonsFor(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNoAbort: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

// Any button not listed, Ok included, gives MsgResult::Ok.
MsgResult resultFor(int button) {
  switch (button) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
  }
}

QMessageBox::StandardButton buttonOf(MsgResult answer) {
  switch (answer) {
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    case MsgResult::Abort: return QMessageBox::Abort;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

// The system's texts break their lines with CR, CR LF or LF; the box shows
// each as a line break.
QString ScreenLines(const std::string& text) {
  QString lines = QString::fromStdString(text);
  // CR LF goes first; replacing lone CRs first would turn each CR LF into two line breaks.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

class QtMessageService : public MessageService {
 public:
  // An empty caption falls back to the program title; exec() blocks until the box is answered.
  MsgResult show(const MessageRequest& request) override {
    const QString caption = request.caption.empty() ? applicationTitle()
                                                    : QString::fromStdString(request.caption);
    QMessageBox box(iconFor(request.kind), caption, ScreenLines(request.text),
                    buttonsFor(request.buttons), DialogParent());
    if (request.defaultAnswer) box.setDefaultButton(buttonOf(*request.defaultAnswer));
    return resultFor(box.exec());
  }
};

// No file name gives the folder alone, and no folder gives the name alone; folder "in" and name
// "a.zip" give "in/a.zip".
QString startPath(const FileDialogRequest& request) {
  QString dir = QString::fromStdString(request.initialDir);
  if (request.fileName.empty()) return dir;
  return dir.isEmpty() ? QString::fromStdString(request.fileName)
                       : QDir(dir).filePath(QString::fromStdString(request.fileName));
}

// Qt's static file dialogs return an empty string when cancelled, which becomes no answer.
std::optional<std::string> answerOf(const QString& chosen) {
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

// A plain pointer, constant-initialised, so that it may be set while the
// program loads, before or after this file's objects are constructed.
FolderDialog folderDialog = nullptr;

class QtDialogService : public DialogService {
 public:
  std::optional<std::string> openFile(const FileDialogRequest& request) override {
    return answerOf(QFileDialog::getOpenFileName(
        DialogParent(), QString::fromStdString(request.title), startPath(request),
        QString::fromStdString(request.filter)));
  }

  // An object rather than the static call, so that defaultExt can be set; the dialog appends it to
  // a name typed without a suffix.
  std::optional<std::string> saveFile(const FileDialogRequest& request) override {
    QFileDialog dialog(DialogParent(), QString::fromStdString(request.title),
                       startPath(request), QString::fromStdString(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
  }

  std::optional<std::string> pickFolder(const FolderRequest& request) override {
    // An installed folder dialog replaces Qt's entirely, and its answer is returned unchanged.
    if (folderDialog) return folderDialog(request);
    return answerOf(QFileDialog::getExistingDirectory(DialogParent(),
                                                      QString::fromStdString(request.prompt),
                                                      QString::fromStdString(request.initialDir)));
  }

  std::optional<std::string> inputText(const InputRequest& request) override {
    bool ok = false;
    const QString text = QInputDialog::getText(
        DialogParent(), QString::fromStdString(request.caption),
        QString::fromStdString(request.prompt), QLineEdit::Normal,
        QString::fromStdString(request.text), &ok);
    if (!ok) return std::nullopt;
    // The dialog sets no length limit, so the text is cut afterwards to maxLength UTF-16 units;
    // QString::left keeps the whole text when maxLength is negative or larger.
    return text.left(request.maxLength).toStdString();
  }

  std::optional<FontChoice> pickFont(const FontRequest& request) override {
    QFont initial(QString::fromStdString(request.initial.name));
    if (request.initial.size > 0) initial.setPointSize(request.initial.size);
    initial.setBold(request.initial.bold);
    initial.setItalic(request.initial.italic);
    // The dialog selects a style by its name; without one it opens on the
    // family's first listed style ("Oblique" for some), which Ok would keep.
    initial.setStyleName(QFontInfo(initial).styleName());
    QFontDialog::FontDialogOptions options;
    if (request.fixedPitchOnly) options |= QFontDialog::MonospacedFonts;
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, initial, DialogParent(), QString(), options);
    if (!ok) return std::nullopt;
    // Only family, point size, bold and italic come back; the style name set above is not
    // returned.
    return FontChoice{chosen.family().toStdString(), chosen.pointSize(), chosen.bold(),
                      chosen.italic()};
  }
};

class DesktopShellService : public ShellService {
 public:
  bool openDocument(const std::string& path) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  }

  bool openUrl(const std::string& url) override {
    // Strict parsing rejects malformed text, and a relative reference such as a bare file name is
    // refused before the desktop is asked.
    const QUrl link(QString::fromStdString(url), QUrl::StrictMode);
    return link.isValid() && !link.isRelative() && QDesktopServices::openUrl(link);
  }

  bool startProgram(const std::string& commandLine) override {
    // splitCommand honours quotes, so a quoted program path with spaces stays one argument. The
    // program is not waited for, and an empty line gives false.
    QStringList arguments = QProcess::splitCommand(QString::fromStdString(commandLine));
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
  }
};

// Runs only as the busy indicator, so only when the first BusyCursor holder starts and when the
// last one ends.
void showWaitCursor(bool busy) { ModalWatch::instance().setBusy(busy); }

}  // namespace

QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  // Only plain Qt::Window top levels qualify, so dialogs, tool windows and popups are passed over;
  // with none visible the result is null and the box opens unparented.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->windowType() == Qt::Window && window->isVisible()) return window;
  return nullptr;
}

void setFolderDialog(FolderDialog dialog) { folderDialog = dialog; }

void setApplicationTitle(const QString& text) { title() = text; }

// An empty title, whether cleared or never set, falls back to QCoreApplication::applicationName.
QString applicationTitle() {
  return title().isEmpty() ? QCoreApplication::applicationName() : title();
}

void installDesktopServices() {
  // Function-local statics, so the registered defaults stay valid until the program ends; a second
  // call registers the same objects again.
  static QtMessageService messages;
  static QtDialogService dialogs;
  static DesktopShellService shell;
  setDefaultMessageService(messages);
  setDefaultDialogService(dialogs);
  setDefaultShellService(shell);
  setBusyIndicator(showWaitCursor);
  ModalWatch::install();
}

}  // namespace ov
