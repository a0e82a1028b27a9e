/*
 * A print service for tests. beginTextJob appends an entry to jobs_ and returns a
 * ScriptedTextPrintJob that writes into that entry by reference, forwarding each call to a PDF job
 * when one was started. Each fail-next setting is consumed by one start. askPrint pops queued
 * answers in order.
 */
#include "platform/ScriptedPrintService.h"

#include <filesystem>

namespace ov {
namespace {

class ScriptedTextPrintJob : public TextPrintJob {
 public:
  ScriptedTextPrintJob(ScriptedPrintService::Job& job, int failAfterLines,
                       std::unique_ptr<TextPrintJob> pdf)
      : job_(job), failAfterLines_(failAfterLines), pdf_(std::move(pdf)) {}

  bool printLine(const std::string& line) override {
    // failAfterLines_ is compared with the lines already recorded. With 2, the first two lines are
    // kept and the third is refused without being recorded.
    if (failAfterLines_ >= 0 && int(job_.lines.size()) >= failAfterLines_) {
      error_ = "scripted printer failure";
      return false;
    }
    job_.lines.push_back(line);
    if (pdf_ && !pdf_->printLine(line)) {
      error_ = pdf_->errorText();
      return false;
    }
    return true;
  }
  bool finish() override {
    job_.finished = true;
    if (pdf_ && !pdf_->finish()) {
      error_ = pdf_->errorText();
      return false;
    }
    return true;
  }
  void abort() override {
    job_.aborted = true;
    if (pdf_) pdf_->abort();
  }
  std::string errorText() const override { return error_; }

 private:
  ScriptedPrintService::Job& job_;
  int failAfterLines_;
  std::unique_ptr<TextPrintJob> pdf_;
  std::string error_;
};

}  // namespace

std::unique_ptr<TextPrintJob> ScriptedPrintService::beginTextJob(const TextPrintRequest& request) {
  if (failNextStart_) {
    failNextStart_ = false;
    return nullptr;
  }
  jobs_.push_back({request, {}, false, false, {}});
  std::unique_ptr<TextPrintJob> pdf;
  // The request's own output file takes precedence over the folder. In the folder, the name uses
  // the number of recorded jobs including this one, so the third job gives "job3.pdf".
  if (!request.outputFile.empty() || !pdfFolder_.empty()) {
    jobs_.back().pdfFile =
        !request.outputFile.empty()
            ? request.outputFile
            : (std::filesystem::path(pdfFolder_) / ("job" + std::to_string(jobs_.size()) + ".pdf"))
                  .string();
    pdf = beginPdfTextJob(request, jobs_.back().pdfFile);
    if (!pdf) {
      // A PDF job that cannot start leaves no entry behind, and a pending failNextJobAfter stays
      // armed for the next start.
      jobs_.pop_back();
      return nullptr;
    }
  }
  const int failAfter = failAfterLines_;
  failAfterLines_ = -1;
  return std::make_unique<ScriptedTextPrintJob>(jobs_.back(), failAfter, std::move(pdf));
}

std::optional<PrintChoice> ScriptedPrintService::askPrint() {
  ++dialogs_;
  if (answers_.empty()) {
    if (onFailure_) onFailure_("unexpected print dialog");
    return std::nullopt;
  }
  const std::optional<PrintChoice> answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedPrintService::clear() {
  jobs_.clear();
  failNextStart_ = false;
  failAfterLines_ = -1;
  answers_.clear();
  dialogs_ = 0;
  setups_ = 0;
  pdfFolder_.clear();
}

}  // namespace ov
