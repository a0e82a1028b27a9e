// The four navigation steps on a table of positions, with the wrap-around
// at both ends and the cases where there is nowhere to go.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "reader/Navigation.h"

namespace ov {
namespace {

// Messages per conference (1-based position i at index i - 1).
MessageCounter counts(std::vector<int> perConference) {
  // Captures the vector by value, so the counter stays valid after counts() returns. Conferences
  // are 1-based: counts({3, 0, 5}) gives 3 → 5, while 0 and 4 give -1.
  return [perConference](int conference) {
    return conference >= 1 && conference <= static_cast<int>(perConference.size())
               ? perConference[conference - 1]
               : -1;  // a counter asked outside the list shows up as a wrong count
  };
}

// One value per navigation function; run() maps each to its call.
enum class Step { NextConf, PrevConf, NextMsg, PrevMsg };

// The conference count passed is the list size, so the function under test and the counter agree
// on how many conferences exist. The default branch serves PrevMsg.
std::optional<NavPosition> run(Step step, NavPosition at, const std::vector<int>& perConference) {
  const int conferences = static_cast<int>(perConference.size());
  const MessageCounter count = counts(perConference);
  switch (step) {
    case Step::NextConf: return NextConference(at, conferences, count);
    case Step::PrevConf: return PrevConference(at, conferences, count);
    case Step::NextMsg: return NextMessage(at, conferences, count);
    default: return PrevMessage(at, conferences, count);
  }
}

// `expected` set to std::nullopt means the step must report that there is nowhere to go.
struct Case {
  const char* name;
  Step step;
  NavPosition at;
  std::vector<int> perConference;
  std::optional<NavPosition> expected;
};

TEST(Navigation, StepsWrapAroundAndNeverLeaveTheLists) {
  // Worked case: from message 3 of 3 in conference 1, next message finds conference 2 empty and
  // lands on message 1 of 5 in conference 3. From conference 3's last message it wraps back to
  // conference 1.
  const std::vector<int> packet = {3, 0, 5};  // conference 2 holds no message
  const Case cases[] = {
      {"next message inside a conference", Step::NextMsg, {1, 1, 3}, packet, NavPosition{1, 2, 3}},
      {"next message skips an empty conference", Step::NextMsg, {1, 3, 3}, packet,
       NavPosition{3, 1, 5}},
      {"next message after the last of the last conference", Step::NextMsg, {3, 5, 5}, packet,
       NavPosition{1, 1, 3}},
      {"next message with a stale count past the end", Step::NextMsg, {1, 9, 9}, packet,
       NavPosition{3, 1, 5}},
      {"next message in the only conference wraps to its first", Step::NextMsg, {1, 2, 2}, {2},
       NavPosition{1, 1, 2}},
      {"previous message inside a conference", Step::PrevMsg, {3, 4, 5}, packet,
       NavPosition{3, 3, 5}},
      {"previous message skips an empty conference", Step::PrevMsg, {3, 1, 5}, packet,
       NavPosition{1, 3, 3}},
      {"previous message before the first of the first conference", Step::PrevMsg, {1, 1, 3},
       packet, NavPosition{3, 5, 5}},
      {"previous message from past the end lands on the last", Step::PrevMsg, {1, 7, 7}, packet,
       NavPosition{1, 3, 3}},
      {"next conference starts at message 1", Step::NextConf, {1, 2, 3}, packet,
       NavPosition{2, 1, 0}},
      {"next conference after the last", Step::NextConf, {3, 4, 5}, packet, NavPosition{1, 1, 3}},
      {"previous conference lands on its last message", Step::PrevConf, {3, 1, 5}, packet,
       NavPosition{2, 1, 0}},
      {"previous conference before the first", Step::PrevConf, {1, 1, 3}, packet,
       NavPosition{3, 5, 5}},
      {"no conference with mail: next message", Step::NextMsg, {1, 1, 0}, {}, std::nullopt},
      {"no conference with mail: previous message", Step::PrevMsg, {1, 1, 0}, {}, std::nullopt},
      {"no conference with mail: next conference", Step::NextConf, {1, 1, 0}, {}, std::nullopt},
      {"no conference with mail: previous conference", Step::PrevConf, {1, 1, 0}, {},
       std::nullopt},
      {"conferences without messages: next message", Step::NextMsg, {1, 1, 0}, {0, 0},
       std::nullopt},
      {"conferences without messages: previous message", Step::PrevMsg, {2, 1, 0}, {0, 0},
       std::nullopt},
      {"current conference past the list's end", Step::NextConf, {4, 1, 0}, packet, std::nullopt},
      {"current conference before the list", Step::PrevMsg, {0, 1, 0}, packet, std::nullopt},
  };
  // ASSERT_EQ returns from the whole test, so a presence mismatch stops the remaining cases too.
  // The fields are compared one by one, so NavPosition needs no equality operator.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = run(c.step, c.at, c.perConference);
    ASSERT_EQ(result.has_value(), c.expected.has_value());
    if (result) {
      EXPECT_EQ(result->conference, c.expected->conference);
      EXPECT_EQ(result->message, c.expected->message);
      EXPECT_EQ(result->messageCount, c.expected->messageCount);
    }
  }
}

}  // namespace
}  // namespace ov
