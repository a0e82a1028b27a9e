#pragma once
// Common dialogs (open/save file, folder, text input). Like the message
// boxes, the engine and the windows ask the installed service, so that tests
// can answer every dialog from a script.
#include <optional>
#include <string>
#include <vector>

namespace ov {

struct FileDialogRequest {
  std::string title;
  std::string initialDir;
  std::string fileName;    // proposed file name
  std::string filter;      // Qt filter text, e.g. "QWK packets (*.qwk *.QWK)"
  std::string defaultExt;  // without the dot
};

// A folder request. The texts default to the reader's folder dialog; the
// installer passes its own caption and button texts.
struct FolderRequest {
  std::string prompt;      // the line above the folder field
  std::string initialDir;  // the folder in the field when the dialog opens
  std::string caption = "Browes for folder";  // spelt so: the dialog's own caption
  std::string okText = "&Ok";
  std::string cancelText = "&Cancel";
};

// A font as the font dialog shows and answers it.
struct FontChoice {
  std::string name;
  int size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool operator==(const FontChoice&) const = default;
};

struct FontRequest {
  FontChoice initial;
  bool fixedPitchOnly = false;  // only fonts whose characters are all as wide
};

struct InputRequest {
  std::string caption;
  std::string prompt;
  std::string text;        // the current text
  int maxLength = 255;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Each answers nothing when the user cancels.
  virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> pickFolder(const FolderRequest& request) = 0;
  virtual std::optional<std::string> inputText(const InputRequest& request) = 0;
  // Services without a font dialog answer as if cancelled.
  virtual std::optional<FontChoice> pickFont(const FontRequest& request);
};

// The installed service, else the default: Qt dialogs once
// installDesktopServices() has run, before that every dialog is cancelled.
DialogService& dialogService();
// Installs a service (not owned); nullptr puts the default back.
void setDialogService(DialogService* service);
// Makes a service (not owned) the default that nullptr puts back.
void setDefaultDialogService(DialogService& service);

}  // namespace ov
