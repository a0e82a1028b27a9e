#pragma once
// What the main window asks of its child windows. Each child window class
// (conference list, message list, viewer, editor) implements its interface
// beside QWidget and is registered with TMainForm::AddChildWindow; the main
// window finds the interface on the registered widget.
#include <QString>

class QMenu;

namespace ov {

enum class ChildKind { ConfList, MsgList, Viewer, Editor, NewFiles, Other };

class ChildWindow {
 public:
  virtual ~ChildWindow() = default;
  // Runs when the window becomes the active child of the main window.
  virtual void FormActivate() {}
  // A menu of the window's own that the main window's menu bar shows while
  // the window is the active child (the viewer's Edit menu); none by default.
  virtual QMenu* ChildMenu() const { return nullptr; }
};

class ConfListWindow : public ChildWindow {
 public:
  // Selects the entry at the 0-based position in the with-mail list.
  virtual void SelectConference(int index) = 0;
  // Fills the list again from the with-mail list and the index files.
  // "Veiw" is the name the other units call: keep its spelling.
  virtual void UpdateVeiw() = 0;
};

class MsgListWindow : public ChildWindow {
 public:
  // Reloads the list of the current conference (sets its message count),
  // its cache read again.
  virtual void ReloadMessages() = 0;
  // Selects the entry at the 0-based position.
  virtual void SelectMessage(int index) = 0;
  // The 0-based position of the selected entry; -1 when none is.
  virtual int SelectedMessage() const = 0;
};

class ViewerWindow : public ChildWindow {
 public:
  // Shows the current message of the current conference.
  virtual void ReadNextMsg() = 0;
  // The same without giving the viewer the focus: another window stays
  // active.
  virtual void SetCurrentMsg() = 0;
  // Writes the read mark of the shown message at block index (block - 1).
  virtual void MarkMessageRead(int blockIndex) = 0;
  // The messages.dat block of the message shown, 0 before the first.
  virtual int ShownBlock() const = 0;
  virtual void CaretToStart() = 0;
  // For the status line.
  virtual int LineCount() const = 0;
  virtual bool WordWrap() const = 0;
  virtual QString FontName() const = 0;
  // Takes the viewer settings in force after the options changed them.
  virtual void ApplySettings() = 0;
  // The main window's commands on the message shown.
  virtual void ViewerFind() = 0;
  virtual void ViewerFindNext() = 0;
  virtual void ViewerGotoLine() = 0;
  virtual void PrintMsg() = 0;
  virtual void SaveMsg() = 0;
  // Closes the find dialog (before an editor opens).
  virtual void CloseViewerFind() = 0;
};

// The message editor as the main window drives it. The editor window class
// implements this beside QWidget; ReaderHooks::OpenEditor adds it as a child
// of the main window. The reader's close closes it first: an editor that
// refuses the close (its text kept) keeps the reader open.
class EditorWindow : public ChildWindow {
 public:
  virtual bool Modified() const = 0;
  // For the status line: the caret's column and line.
  virtual int CurrX() const = 0;
  virtual int CurrY() const = 0;
  virtual bool WordWrap() const = 0;
  virtual QString FontName() const = 0;
  // Takes the editor settings in force after the options changed them: the
  // memo's font and text colour, the header panel's colour, and the word
  // wrap (toggled through the editor's own menu item, whose new state
  // becomes the setting).
  virtual void ApplySettings() = 0;
  // The Search menu and Print on the text being written.
  virtual void EditorFind() = 0;
  virtual void EditorFindNext() = 0;
  virtual void EditorReplace() = 0;
  virtual void EditorGotoLine() = 0;
  virtual void PrintMessageText() = 0;
  // Cancel: the editor closes without posting.
  virtual void Cancel1Click() = 0;
  // Send: the close that follows posts the text. The main window then
  // closes the editor's window; an editor that cannot post refuses the
  // close and stays open with its text.
  virtual void SetPostOnClose() = 0;
};

}  // namespace ov
