/*
 * Picks the service that answers dialogs: the installed one when set, otherwise a default that
 * starts as a service cancelling every dialog and can be replaced. Installing nullptr returns to
 * that default without forgetting it.
 */
#include "platform/DialogService.h"

namespace ov {
namespace {

// A program without windows: every dialog is cancelled.
class NoDialogService : public DialogService {
 public:
  std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> pickFolder(const FolderRequest&) override { return std::nullopt; }
  std::optional<std::string> inputText(const InputRequest&) override { return std::nullopt; }
};

NoDialogService noDialogs;
DialogService* fallback = &noDialogs;
DialogService* installed = nullptr;

}  // namespace

// The base font picker answers as cancelled, so a service that overrides only the four pure
// methods still handles font requests.
std::optional<FontChoice> DialogService::pickFont(const FontRequest&) { return std::nullopt; }

DialogService& dialogService() { return installed ? *installed : *fallback; }

void setDialogService(DialogService* service) { installed = service; }

void setDefaultDialogService(DialogService& service) { fallback = &service; }

}  // namespace ov
