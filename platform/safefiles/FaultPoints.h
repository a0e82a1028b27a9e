#pragma once
// Named points in the operations that must survive a crash at any moment
// (closing a packet, posting a reply, replacing a file). A test installs a
// hook that stops the program at one of them, to show that the next start
// loses nothing; outside tests no hook is set and a point costs one test
// of a pointer.
namespace ov {

using FaultHook = void (*)(const char* point);

void SetFaultHook(FaultHook hook);
// Calls the hook, when one is set, with the point's name.
void FaultPoint(const char* point);

}  // namespace ov
