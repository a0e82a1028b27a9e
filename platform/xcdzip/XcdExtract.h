#pragma once
// The "xcdunzip" side: extract, freshen, update, list, test and the entry
// queries.
#include <cstdint>
#include <string>

#include "platform/xcdzip/XcdArgs.h"
#include "platform/xcdzip/XcdSession.h"

namespace xcd {

int32_t RunUnzip(const UnzipRequest& request, Session& session);

// which: 0 or XCD_QUERY_COUNT_MULTIDISK counts (callback 70); n > 0
// describes entry n (callback 90).
int32_t RunEntryQuery(int32_t which, const std::string& archive, Session& session);

}  // namespace xcd
