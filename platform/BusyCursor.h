#pragma once
// The hourglass while a long operation runs. Nested holders share one
// indicator, so the cursor never stacks and is restored exactly once. The
// cursor itself is drawn by the indicator a program with windows installs
// (installDesktopServices); without one, holding only counts.

namespace ov {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  static bool active();
};

// Called with true when the first holder starts and false when the last ends.
using BusyIndicator = void (*)(bool busy);
void setBusyIndicator(BusyIndicator indicator);

}  // namespace ov
