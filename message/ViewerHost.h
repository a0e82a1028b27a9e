#pragma once
// What the message viewer asks of the reader's main window. The main window
// implements it and hands itself to the viewer it creates; a test hands a
// fake frame instead.
#include <QString>

namespace ov {

class ViewerHost {
 public:
  virtual ~ViewerHost() = default;

  // Navigation commands of the main window.
  virtual void nextMessage() = 0;
  virtual void previousMessage() = 0;
  virtual void nextConference() = 0;
  virtual void previousConference() = 0;

  // Message and packet commands of the main window.
  virtual void replyToMessage() = 0;
  virtual void newMessage() = 0;
  virtual void printMessage() = 0;
  virtual void deleteMessage() = 0;  // kills or restores the message
  virtual void searchMessages() = 0;
  virtual void openPacket() = 0;
  virtual void closePacket() = 0;
  virtual void exitReader() = 0;
  // A new message to the address found in the text: the compose dialog with
  // the address, then the editor (while an editor is open, it is shown
  // instead and nothing else happens).
  virtual void mailToAddress(const QString& address) = 0;
  // Whether the main window's next- / previous-message command is enabled.
  virtual bool canStepMessage(bool forward) const = 0;

  // Recomputes the main window's menus and tool buttons from the state.
  virtual void updateMenuItems() = 0;
  virtual void setStatusText(const QString& text) = 0;
  // The information panel of the status line turns red while the message on
  // show is cut at the display limit, and back to normal otherwise.
  virtual void setInfoPanelAlert(bool alert) = 0;
  // The paperclip button and the Extract item of the Message menu.
  virtual void setPaperclipEnabled(bool enabled) = 0;
  // The viewer is closing; the main window forgets it.
  virtual void viewerClosed() = 0;
  // The viewer has shown the current message again after a reload request.
  virtual void viewerReloaded() = 0;
};

}  // namespace ov
