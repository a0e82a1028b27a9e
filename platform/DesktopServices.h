#pragma once
// The Qt backends of the services the engine asks for (message boxes, common
// dialogs, the hourglass, the desktop's opener). A program or library with
// windows installs them once at start, before anything may ask; tests then
// install their scripted services over them.
#include <optional>
#include <string>

#include "platform/DialogService.h"

class QString;
class QWidget;

namespace ov {

void installDesktopServices();

// The program's title: the caption of its message boxes and of its help
// window. The application's name until it is set. It is not Qt's
// application display name, which the toolkit appends to every window's
// title on this desktop.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The window a box or dialog opens over: the modal dialog that is up, else
// the active window, else the program's visible main window. Just after a
// dialog closes no window is active until the window manager gives the
// activation back; a box shown then must still open over the program, not
// alone in the middle of the screen where the main window may cover it.
QWidget* DialogParent();

// The dialog that the Qt dialog service shows for a folder request. The
// component library's folder picker puts itself here when a program loads
// (components/FolderPicker.cpp); without one, Qt's own folder dialog is
// shown.
using FolderDialog = std::optional<std::string> (*)(const FolderRequest& request);
void setFolderDialog(FolderDialog dialog);

}  // namespace ov
