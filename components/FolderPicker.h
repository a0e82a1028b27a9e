#pragma once
// TPickDir, the modal folder picker: a prompt, the field holding the chosen
// folder and the folder tree. The Qt dialog service shows it for
// every folder request, with the caption and button texts of the request
// (the reader's "Browes for folder", the installer's "Select Directory").
#include <QDialog>
#include <optional>
#include <string>

#include "platform/DialogService.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ov {

class TResolutionFix;
class TSystemTreeView;

class TPickDir : public QDialog {
  Q_OBJECT

 public:
  static constexpr QSize kClientSize{369, 312};

  explicit TPickDir(QWidget* parent = nullptr);

  // The caption, prompt, starting folder and button texts of a request.
  void Prepare(const FolderRequest& request);

  QLabel* prompt = nullptr;
  QFrame* Bevel1 = nullptr;
  QLineEdit* picked = nullptr;
  TSystemTreeView* SystemTreeView1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button2 = nullptr;
  TResolutionFix* ResolutionFix1 = nullptr;

  void FormCreate();
  void FormShow();
  void SystemTreeView1Click();
  void pickedChange();
  // Insert and Delete while the tree has the focus; answers whether the key
  // was used.
  bool FormKeyDown(QKeyEvent* event);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the picker for a request: the folder chosen, or nothing on Cancel.
std::optional<std::string> PickFolderWithTPickDir(const FolderRequest& request);

}  // namespace ov
