#pragma once
// The hourglass while a long operation runs. Nested holders share one
// override cursor, so the cursor never stacks and is restored exactly once.
namespace ov {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  static bool active();
};

}  // namespace ov
