/*
 * Formats measured figures into lines printed at once, and collects budget verdicts. printVerdicts
 * prints those verdicts at the end, each with PASS or FAIL, and answers whether all of them held.
 */
#include "bench/BenchReport.h"

#include <cstdio>

namespace ov::bench {
namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Suffix(const std::string& comment) {
  return comment.empty() ? "" : "  (" + comment + ")";
}

}  // namespace

void BenchReport::note(const std::string& text) const {
  std::printf("%s\n", text.c_str());
  // The flush lets each line appear as soon as its figure is measured, even when stdout is
  // block-buffered, as with a pipe.
  std::fflush(stdout);
}

void BenchReport::seconds(const std::string& name, double seconds, const std::string& how) {
  note(name + ": " + Fixed(seconds, 3) + " s" + Suffix(how));
}

void BenchReport::ratio(const std::string& name, double value, const std::string& comment) {
  note(name + ": " + Fixed(value, 2) + "x" + Suffix(comment));
}

void BenchReport::mebibytes(const std::string& name, double mib, const std::string& comment) {
  note(name + ": " + Fixed(mib, 1) + " MiB" + Suffix(comment));
}

void BenchReport::budget(const std::string& name, double value, double limit,
                         const std::string& unit, bool inclusive) {
  // Example: a value of 1.50 against a limit of 1.50 passes only when inclusive is set.
  const bool passed = inclusive ? value <= limit : value < limit;
  verdicts_.push_back({name + ": " + Fixed(value, 2) + unit + (inclusive ? " <= " : " < ") +
                           Fixed(limit, 2) + unit,
                       passed});
}

void BenchReport::unmeasured(const std::string& name, const std::string& why) {
  // Stored as failed, so printVerdicts answers false however the other budgets went.
  verdicts_.push_back({name + ": not measured, " + why, false});
}

bool BenchReport::printVerdicts() const {
  // With no verdicts recorded, all stays true and only the blank line is printed.
  bool all = true;
  note("");
  for (const Verdict& verdict : verdicts_) {
    note(std::string(verdict.passed ? "PASS " : "FAIL ") + verdict.line);
    all = all && verdict.passed;
  }
  return all;
}

}  // namespace ov::bench
