#include "platform/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace ov {
namespace {

QString startPath(const FileDialogRequest& request) {
  QString dir = QString::fromStdString(request.initialDir);
  if (request.fileName.empty()) return dir;
  return dir.isEmpty() ? QString::fromStdString(request.fileName)
                       : QDir(dir).filePath(QString::fromStdString(request.fileName));
}

std::optional<std::string> answerOf(const QString& chosen) {
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

class QtDialogService : public DialogService {
 public:
  std::optional<std::string> openFile(const FileDialogRequest& request) override {
    return answerOf(QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString::fromStdString(request.title), startPath(request),
        QString::fromStdString(request.filter)));
  }

  std::optional<std::string> saveFile(const FileDialogRequest& request) override {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                       startPath(request), QString::fromStdString(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
  }

  std::optional<std::string> pickFolder(const std::string& prompt,
                                        const std::string& initialDir) override {
    return answerOf(QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                      QString::fromStdString(prompt),
                                                      QString::fromStdString(initialDir)));
  }

  std::optional<std::string> inputText(const InputRequest& request) override {
    bool ok = false;
    const QString text = QInputDialog::getText(
        QApplication::activeWindow(), QString::fromStdString(request.caption),
        QString::fromStdString(request.prompt), QLineEdit::Normal,
        QString::fromStdString(request.text), &ok);
    if (!ok) return std::nullopt;
    return text.left(request.maxLength).toStdString();
  }
};

QtDialogService qtService;
DialogService* installed = nullptr;

}  // namespace

DialogService& dialogService() { return installed ? *installed : qtService; }

void setDialogService(DialogService* service) { installed = service; }

}  // namespace ov
