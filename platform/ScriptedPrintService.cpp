#include "platform/ScriptedPrintService.h"

namespace ov {
namespace {

class ScriptedTextPrintJob : public TextPrintJob {
 public:
  ScriptedTextPrintJob(ScriptedPrintService::Job& job, int failAfterLines)
      : job_(job), failAfterLines_(failAfterLines) {}

  bool printLine(const std::string& line) override {
    if (failAfterLines_ >= 0 && int(job_.lines.size()) >= failAfterLines_) {
      error_ = "scripted printer failure";
      return false;
    }
    job_.lines.push_back(line);
    return true;
  }
  bool finish() override {
    job_.finished = true;
    return true;
  }
  void abort() override { job_.aborted = true; }
  std::string errorText() const override { return error_; }

 private:
  ScriptedPrintService::Job& job_;
  int failAfterLines_;
  std::string error_;
};

}  // namespace

std::unique_ptr<TextPrintJob> ScriptedPrintService::beginTextJob(const TextPrintRequest& request) {
  if (failNextStart_) {
    failNextStart_ = false;
    return nullptr;
  }
  jobs_.push_back({request, {}, false, false});
  const int failAfter = failAfterLines_;
  failAfterLines_ = -1;
  return std::make_unique<ScriptedTextPrintJob>(jobs_.back(), failAfter);
}

void ScriptedPrintService::clear() {
  jobs_.clear();
  failNextStart_ = false;
  failAfterLines_ = -1;
}

}  // namespace ov
