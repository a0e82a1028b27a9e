#include "reader/ReaderDialogService.h"

#include <QLabel>

#include "components/SingleLineEdit.h"
#include "platform/DesktopServices.h"
#include "reader/Inputdlg.h"

namespace ov {

// Four of the five requests go unchanged to the fallback service, which is held by reference and
// must outlive this one. Only text input is answered here, by an input box parented on
// DialogParent() and filled from the request.
ReaderDialogService::ReaderDialogService(DialogService& fallback) : fallback_(fallback) {}

std::optional<std::string> ReaderDialogService::openFile(const FileDialogRequest& request) {
  return fallback_.openFile(request);
}

std::optional<std::string> ReaderDialogService::saveFile(const FileDialogRequest& request) {
  return fallback_.saveFile(request);
}

std::optional<std::string> ReaderDialogService::pickFolder(const FolderRequest& request) {
  return fallback_.pickFolder(request);
}

std::optional<FontChoice> ReaderDialogService::pickFont(const FontRequest& request) {
  return fallback_.pickFont(request);
}

std::optional<std::string> ReaderDialogService::inputText(const InputRequest& request) {
  TInbox box(DialogParent());
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.SetPrompt(QString::fromStdString(request.prompt));
  // A length of zero or less leaves the edit's own limit.
  if (request.maxLength > 0) box.inputEdit->setMaxLength(request.maxLength);
  box.inputEdit->setText(QString::fromStdString(request.text));
  // A cancelled box gives no value, unlike an accepted empty text, which gives an empty string.
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.inputEdit->text().toStdString();
}

}  // namespace ov
