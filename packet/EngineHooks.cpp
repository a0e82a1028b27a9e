/*
 * One function-local static, built on the first call and shared by every caller.
 */
#include "packet/EngineHooks.h"

namespace ov {

EngineHooks& engineHooks() {
  static EngineHooks hooks;
  return hooks;
}

}  // namespace ov
