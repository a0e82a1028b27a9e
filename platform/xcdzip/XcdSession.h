#pragma once
// One library call as the caller sees it: the callback with its abort
// answer, and what the operation found along the way, reduced at the end to
// one result code.
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/xcdzip/XcdZipApi.h"

namespace xcd {

class Session {
 public:
  Session(XcdCallback callback, void* user) : callback_(callback), user_(user) {}

  // Calls back; false once the caller has answered "abort" (then for good).
  bool notify(int32_t code, void* data);
  bool aborted() const { return aborted_; }

  // Reports a file left out (callback 1060); false when the caller aborted.
  bool skip(const std::string& name, uint8_t reason);

  void noteMatched() { ++matched_; }
  void noteDone() { ++done_; }
  void noteCorrupt() { corrupt_ = true; }
  int matched() const { return matched_; }
  int done() const { return done_; }

  // The result of an operation that ran to its end: damage before skipped
  // files, skipped files before "nothing matched" and "nothing changed".
  int32_t finalResult() const;

 private:
  XcdCallback callback_;
  void* user_;
  bool aborted_ = false;
  bool skipped_ = false;
  bool corrupt_ = false;
  int matched_ = 0;
  int done_ = 0;
};

// DOS date (high word) and time (low word) of a local time; times before
// 1980 become its first second.
uint32_t ToDosDateTime(std::time_t time);

// Percent of part in whole, 0..100; 100 for an empty whole.
uint8_t PercentOf(uint64_t part, uint64_t whole);

// int32 fields of the records: larger sizes are held at the maximum.
int32_t ClampToInt32(uint64_t value);

}  // namespace xcd
