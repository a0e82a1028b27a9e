#pragma once
// The Qt backends of the services the engine asks for (message boxes, common
// dialogs, the hourglass, the desktop's opener). A program or library with
// windows installs them once at start, before anything may ask; tests then
// install their scripted services over them.
#include <optional>
#include <string>

#include "platform/DialogService.h"

namespace ov {

void installDesktopServices();

// The dialog that the Qt dialog service shows for a folder request. The
// component library's folder picker puts itself here when a program loads
// (components/FolderPicker.cpp); without one, Qt's own folder dialog is
// shown.
using FolderDialog = std::optional<std::string> (*)(const FolderRequest& request);
void setFolderDialog(FolderDialog dialog);

}  // namespace ov
