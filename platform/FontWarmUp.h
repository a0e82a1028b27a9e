#pragma once
// Loading the fonts (the font configuration and the toolkit's list of
// families) is the longest single step of a start, and nothing before the
// first measured text needs them. FontWarmUp loads them on a thread of its
// own once the application object exists; the GUI thread meanwhile builds
// what measures no text, and waits for them once, before the first text it
// measures (WaitForFontConfiguration).
#include <future>

namespace ov {

class FontWarmUp {
 public:
  // Starts the load; the application object must exist. When no thread can
  // be made, the fonts load at their first use instead.
  FontWarmUp();
  // Waits for the load, which must end before the application object does.
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  void wait() const;

 private:
  std::future<void> loaded_;
};

// Waits until the warm-up of the program, if one runs, has loaded the fonts.
void WaitForFontConfiguration();

}  // namespace ov
