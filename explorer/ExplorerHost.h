#pragma once
// The explorer library's side of what its host lends it (ExplorerApi.h):
// message boxes, the folder picker, the desktop opener and help go to the
// host's own services when the host published them, else to this library's
// own Qt defaults (installDesktopServices).
namespace ov {

// Takes up the host's record, or goes back to the defaults without one.
void AdoptHostServices();

}  // namespace ov
