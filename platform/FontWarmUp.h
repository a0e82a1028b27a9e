#pragma once
// Loading the font configuration is the longest single step of a start, and
// nothing before the first measured text needs it. FontWarmUp does it on a
// thread of its own: fontconfig reads its configuration and caches from the
// first line of the program, and once the application object exists the
// thread fills the toolkit's font list; afterwards it runs the jobs posted
// to it (pictures that need fonts and no widgets). The GUI thread meanwhile builds
// what needs no fonts, and calls WaitForFontConfiguration() before it first
// measures text, so that the configuration is never loaded twice at once.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/StartUpThread.h"

namespace ov {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();  // finish()
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // The application object exists: the thread may fill the font list.
  void applicationReady();
  // Runs job on the thread once the fonts are loaded; jobs still waiting
  // when the program ends are dropped.
  void post(std::function<void()> job);
  // Waits until the font list is filled (or, before applicationReady,
  // until the configuration is read). Until then it runs the jobs given,
  // one by one, each only while the fonts are still not there.
  void waitForFonts(const std::vector<std::function<void()>>& meanwhile = {});
  // Ends the thread, after the job it is running; it must end before the
  // application object does.
  void finish();

 private:
  enum class Stage { Configuring, Configured, FontsReady, Done };

  void run();
  void runJobs();
  void enter(Stage stage);
  bool fontsThere() const;  // with mutex_ held

  std::mutex mutex_;
  std::condition_variable changed_;
  Stage stage_ = Stage::Configuring;
  bool applicationReady_ = false;
  bool finishing_ = false;
  std::deque<std::function<void()>> jobs_;
  StartUpThread thread_;  // last: it starts once everything above is made
};

// Waits for the running warm-up, if there is one. The jobs given are work
// the GUI thread would do later anyway, needing no fonts: they fill the
// wait, and those the wait leaves no time for are left to their turn.
void WaitForFontConfiguration(const std::vector<std::function<void()>>& meanwhile = {});

}  // namespace ov
