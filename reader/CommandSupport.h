#pragma once
// What the main window's command units share: the busy flag held for the
// length of a command, and an engine open that no exception leaves.
#include <functional>
#include <string>

namespace ov {

// OperationBusy from the start of a command to its end, on every path.
class OperationScope {
 public:
  OperationScope();
  ~OperationScope();
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
};

// Runs an engine open; an exception must not cross the event loop, so it
// becomes an error box naming the file and a failed open.
bool OpenThrough(const std::function<bool(const std::string&)>& open, const std::string& file);

}  // namespace ov
