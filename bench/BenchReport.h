#pragma once
// The benchmark's output: one line per figure and ratio as it is measured,
// and at the end one PASS or FAIL line per budget.
#include <string>
#include <vector>

namespace ov::bench {

class BenchReport {
 public:
  void note(const std::string& text) const;
  void seconds(const std::string& name, double seconds, const std::string& how);
  void ratio(const std::string& name, double value, const std::string& comment = {});
  void mebibytes(const std::string& name, double mib, const std::string& comment = {});

  // A budget holds when value < limit (or <= limit when inclusive).
  void budget(const std::string& name, double value, double limit, const std::string& unit,
              bool inclusive = false);
  // A budget that could not be measured counts as failed.
  void unmeasured(const std::string& name, const std::string& why);

  // Prints the verdicts; true when every budget held.
  bool printVerdicts() const;

 private:
  struct Verdict {
    std::string line;
    bool passed;
  };
  std::vector<Verdict> verdicts_;
};

}  // namespace ov::bench
