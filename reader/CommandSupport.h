#pragma once
// What the main window's command units share: the one guard of the
// operation in progress, and an engine open that no exception leaves.
#include <functional>
#include <string>

namespace ov {

// The operation in progress. The main window owns the one guard; a command
// that starts an operation holds an OperationScope from its start to its
// end, on every path. Scopes nest: OperationBusy is set while any is held
// and cleared when the last one ends, which also runs onEnd (the menus come
// back, the packets that wait are opened). Nothing else writes the flag.
class OperationGuard {
 public:
  std::function<void()> onEnd;

 private:
  friend class OperationScope;
  int depth_ = 0;
};

class OperationScope {
 public:
  explicit OperationScope(OperationGuard& guard);
  ~OperationScope();
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  OperationGuard& guard_;
};

// Runs an engine open; an exception must not cross the event loop, so it
// becomes an error box naming the file and a failed open.
bool OpenThrough(const std::function<bool(const std::string&)>& open, const std::string& file);

}  // namespace ov
