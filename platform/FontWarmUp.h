#pragma once
// Loading the font configuration is the longest single step of a start, and
// nothing before the first measured text needs it. FontWarmUp does it on a
// thread of its own: fontconfig reads its configuration and caches from the
// first line of the program, and once the application object exists the
// thread fills the toolkit's font list, then runs the caller's follow-up
// (pictures that need fonts and no widgets). The GUI thread meanwhile builds
// what needs no fonts, and calls WaitForFontConfiguration() before it first
// measures text, so that the configuration is never loaded twice at once.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ov {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();  // finish()
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // The application object exists: the thread may fill the font list, and
  // then runs followUp (on the thread).
  void applicationReady(std::function<void()> followUp = {});
  // Waits until the font list is filled (or, before applicationReady,
  // until the configuration is read).
  void waitForFonts();
  // Ends the thread, after its follow-up; it must end before the
  // application object does.
  void finish();

 private:
  enum class Stage { Configuring, Configured, FillingList, FontsReady, Done };

  void run();
  void enter(Stage stage);

  std::mutex mutex_;
  std::condition_variable changed_;
  Stage stage_ = Stage::Configuring;
  bool applicationReady_ = false;
  bool finishing_ = false;
  std::function<void()> followUp_;
  std::thread thread_;
};

// Waits for the running warm-up, if there is one.
void WaitForFontConfiguration();

}  // namespace ov
