#pragma once
// The reader's dialog service: text input through the input box, every
// other kind of dialog as the Qt default shows it (folders in the folder
// picker).
#include "platform/DialogService.h"

namespace ov {

class ReaderDialogService : public DialogService {
 public:
  // fallback: the service for the other kinds (the one installed before).
  explicit ReaderDialogService(DialogService& fallback);

  std::optional<std::string> openFile(const FileDialogRequest& request) override;
  std::optional<std::string> saveFile(const FileDialogRequest& request) override;
  std::optional<std::string> pickFolder(const FolderRequest& request) override;
  std::optional<std::string> inputText(const InputRequest& request) override;
  std::optional<FontChoice> pickFont(const FontRequest& request) override;

 private:
  DialogService& fallback_;
};

}  // namespace ov
