#pragma once
// A print service for tests: every job is recorded with its lines instead of
// going to a printer; a test can make the next job fail to start or fail
// after some lines.
#include <deque>
#include <string>
#include <vector>

#include "platform/PrintService.h"

namespace ov {

class ScriptedPrintService : public PrintService {
 public:
  struct Job {
    TextPrintRequest request;
    std::vector<std::string> lines;
    bool finished = false;
    bool aborted = false;
  };

  std::unique_ptr<TextPrintJob> beginTextJob(const TextPrintRequest& request) override;

  // The next job cannot be started (no printer).
  void failNextStart() { failNextStart_ = true; }
  // The next job refuses its line after the given number of printed lines.
  void failNextJobAfter(int lines) { failAfterLines_ = lines; }

  const std::deque<Job>& jobs() const { return jobs_; }
  // Only while no job is open: an open job writes into its entry.
  void clear();

 private:
  std::deque<Job> jobs_;  // a deque: running jobs keep pointers to their entry
  bool failNextStart_ = false;
  int failAfterLines_ = -1;
};

}  // namespace ov
