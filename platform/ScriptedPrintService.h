#pragma once
// A print service for tests: every job is recorded with its lines instead of
// going to a printer (and, when a PDF folder is set, also laid out by Qt into
// a PDF file there; a job printing to a file is laid out into that file); a
// test can make the next job fail to start or fail after some lines. The
// print dialog is answered from a queue: a dialog with no queued answer is
// reported to the failure handler and cancelled.
#include <deque>
#include <functional>
#include <optional>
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
    std::string pdfFile;  // where Qt laid it out: its file, or one in the PDF folder
  };

  std::unique_ptr<TextPrintJob> beginTextJob(const TextPrintRequest& request) override;
  std::optional<PrintChoice> askPrint() override;
  void printerSetup() override { ++setups_; }

  // Queues the answer of the next print dialog; nullopt is Cancel.
  void expectPrintDialog(std::optional<PrintChoice> answer) { answers_.push_back(answer); }
  int printDialogsShown() const { return dialogs_; }
  int printerSetupsShown() const { return setups_; }
  std::size_t pending() const { return answers_.size(); }
  // Each later job is also printed into "job<n>.pdf" in this folder.
  void setPdfFolder(std::string folder) { pdfFolder_ = std::move(folder); }
  void setFailureHandler(std::function<void(const std::string&)> handler) {
    onFailure_ = std::move(handler);
  }

  // The next job cannot be started (no printer).
  void failNextStart() { failNextStart_ = true; }
  // The next job refuses its line after the given number of printed lines.
  void failNextJobAfter(int lines) { failAfterLines_ = lines; }

  const std::deque<Job>& jobs() const { return jobs_; }
  // Only while no job is open: an open job writes into its entry. Also
  // forgets the queued answers, the counts and the PDF folder.
  void clear();

 private:
  std::deque<Job> jobs_;  // a deque: running jobs keep pointers to their entry
  bool failNextStart_ = false;
  int failAfterLines_ = -1;
  std::deque<std::optional<PrintChoice>> answers_;
  int dialogs_ = 0;
  int setups_ = 0;
  std::string pdfFolder_;
  std::function<void(const std::string&)> onFailure_;
};

}  // namespace ov
