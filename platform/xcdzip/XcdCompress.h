#pragma once
// The "xcdzip" side: add, freshen, update and delete.
#include <cstdint>

#include "platform/xcdzip/XcdArgs.h"
#include "platform/xcdzip/XcdSession.h"

namespace xcd {

int32_t RunZip(const ZipRequest& request, Session& session);

}  // namespace xcd
