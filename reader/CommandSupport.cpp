#include "reader/CommandSupport.h"

#include <exception>

#include "packet/PacketState.h"
#include "platform/MessageService.h"

namespace ov {

OperationScope::OperationScope() { packetState().Operation.OperationBusy = true; }

OperationScope::~OperationScope() { packetState().Operation.OperationBusy = false; }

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
