#pragma once
// What the message editor asks of the reader's main window. The main window
// implements it and hands itself to the editor it creates; a test hands a
// recorder instead.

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
};

}  // namespace ov
