#pragma once
// What the message editor asks of the reader's main window. The main window
// implements it and hands itself to the editor it creates; a test hands a
// recorder instead.
#include <functional>

namespace ov {

class EditorHost {
 public:
  virtual ~EditorHost() = default;

  // Recomputes the main window's menus and tool buttons (the Send button
  // follows the editor's changed text).
  virtual void updateMenuItems() = 0;
  // The viewer shows its message again when it is next activated: a reply
  // just posted or changed appears at once.
  virtual void RequestViewerReload() = 0;
  // The editor is closing; the main window forgets it.
  virtual void editorClosed() = 0;
  // Runs the work as one operation of the reader, under its one busy guard,
  // so that no other command starts halfway through it: the editor posts
  // its text through it. While another operation runs, the work runs within
  // it only when the reader itself is closing the editor (the close of the
  // packet closes the editor, which posts); otherwise nothing runs: false.
  virtual bool RunAsOperation(const std::function<void()>& work) = 0;
};

}  // namespace ov
