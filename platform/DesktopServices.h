#pragma once
// The Qt backends of the services the engine asks for (message boxes, common
// dialogs, the hourglass). A program or library with windows installs them
// once at start, before anything may ask; tests then install their scripted
// services over them.

namespace ov {

void installDesktopServices();

}  // namespace ov
