/*
 * Keeps OperationBusy in step with how many OperationScope objects hold the shared guard, and runs
 * an engine open so that an exception becomes an error box and a false result.
 */
#include "reader/CommandSupport.h"

#include <exception>

#include "packet/PacketState.h"
#include "platform/MessageService.h"

namespace ov {

OperationScope::OperationScope(OperationGuard& guard) : guard_(guard) {
  ++guard_.depth_;
  packetState().Operation.OperationBusy = true;
}

OperationScope::~OperationScope() {
  if (--guard_.depth_ > 0) return;
  packetState().Operation.OperationBusy = false;
  if (guard_.onEnd) guard_.onEnd();
}

bool OpenThrough(const std::function<bool(const std::string&)>& open, const std::string& file) {
  if (!open) return false;
  try {
    return open(file);
  } catch (const std::exception& error) {
    showError("Could not open " + file + "\r" + error.what());
    return false;
  }
}

}  // namespace ov
