#pragma once
// What long engine operations report to: a caption, a prompt line, a gauge
// for the current file and one for the whole operation. The windows that
// show it live in the reader; until one is installed, reports go nowhere.
#include <functional>
#include <string>

namespace ov {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void setPrompt(const std::string& prompt) = 0;
  virtual void setFilePercent(int percent) = 0;
  virtual void setTotalPercent(int percent) = 0;
  virtual void showProgress() = 0;
  virtual void hideProgress() = 0;
  virtual bool isShown() const = 0;
};

ProgressView& progressView();
// Installs a view (not owned); nullptr puts the silent default back.
void setProgressView(ProgressView* view);

// Lets pending window events run, at most once every few milliseconds, so
// that loops over 200,000 items stay fast and the window stays alive.
void letPendingEventsRun();
// The same without the throttle, for the end of an operation.
void letPendingEventsRunNow();

// Runs the work once the events waiting now, the windows' repaints among
// them, have been handled: for work nobody waits for (files synced to disk
// after an open), so that it does not hold up what the user is shown. At
// once when there is no application; dropped when the application ends
// first, so work that must be done is also done where it is needed.
void runAfterPendingEvents(std::function<void()> work);

}  // namespace ov
