/*
 * Holds one process-wide hook that FaultPoint calls with the point's name whenever it is set.
 */
#include "platform/safefiles/FaultPoints.h"

namespace ov {
namespace {

FaultHook faultHook = nullptr;

}  // namespace

void SetFaultHook(FaultHook hook) { faultHook = hook; }

void FaultPoint(const char* point) {
  if (faultHook) faultHook(point);
}

}  // namespace ov
