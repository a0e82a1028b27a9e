#pragma once
// What the packet engine asks of the windows: the engine holds no widget, so
// the main window installs these at start-up. Every hook may be left empty.
#include <functional>
#include <string>
#include <utility>

namespace ov {

struct EngineHooks {
  std::function<void()> repaint;                          // paint what changed, now
  std::function<void(const std::string&)> statusText;     // main status line
  // Last one first; false when one stays open (an editor whose text could
  // not be posted).
  std::function<bool()> closeChildWindows;
  std::function<void()> destroyExplorer;                  // the attached-file explorer
  std::function<void()> refreshConferenceList;            // when it is shown
  std::function<void()> selectDownloads;                  // after an open
  std::function<void()> disablePaperclip;                 // on a packet reset
  std::function<void()> updateMenus;                      // UpdateMenuItems
};

EngineHooks& engineHooks();

// Calls a hook when it is set.
template <typename Hook, typename... Args>
void callHook(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace ov
