#pragma once
// The new files window: the files the board announced in newfiles.dat,
// names on the left and the chosen file's description on the right. When
// the door takes file requests, a listed file or any file by name can be
// requested; the request is queued in todoor.ext. One window at a time, a
// child of the main window; it holds the parsed list for its whole life.
#include <QWidget>

#include "packet/NewFiles.h"
#include "reader/ChildWindows.h"

class QAction;
class QListWidget;
class QMenu;
class QPlainTextEdit;

namespace ov {

class TMainForm;
class TResolutionFix;

class TNewFilesForm : public QWidget, public ChildWindow {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8271;
  static constexpr const char* kCaption = "New Files";

  explicit TNewFilesForm(TMainForm& main, QWidget* parent = nullptr);

  const NewFilesList& Files() const { return files_; }
  void FormActivate() override;

  // Request the selected file; nothing without a selection.
  void FileListBoxDblClick();
  void RequestAnyfile1Click();
  void PopupMenu1Popup();

  QListWidget* FileListBox = nullptr;
  QPlainTextEdit* FileDiscription = nullptr;  // the control's own spelling
  QMenu* PopupMenu1 = nullptr;
  QAction* Requestfile1 = nullptr;
  QAction* RequestAnyfile1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* OpenPacket1 = nullptr;
  QAction* ClosePacket1 = nullptr;
  QAction* ExitMailReader1 = nullptr;
  TResolutionFix* ResolutionFix1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreatePopup();
  void FormCreate();
  void FileListBoxClick();
  const NewFileRecord* SelectedFile() const;

  TMainForm& main_;
  NewFilesList files_;
};

}  // namespace ov
