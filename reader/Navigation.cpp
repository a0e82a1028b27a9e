/*
 * Works out the main window's four navigation steps as functions with no state. They take a
 * NavPosition, the number of with-mail conferences and a counter callback. conferenceAfter does
 * the wrapping arithmetic, and countOf turns a missing callback or a negative count into 0.
 * nearestWithMessages walks round the conferences to the next one that holds mail.
 */
#include "reader/Navigation.h"

#include <algorithm>

namespace ov {
namespace {

bool validStart(const NavPosition& at, int conferences) {
  // Only the conference is checked. An out-of-range message is handled by each step.
  return conferences > 0 && at.conference >= 1 && at.conference <= conferences;
}

// The conference `steps` places after (or, negative, before) `conference`.
int conferenceAfter(int conference, int steps, int conferences) {
  // The second modulo keeps negative steps in range. With conference 1, steps -1 and 3
  // conferences, (0 - 1) % 3 is -1, and (-1 + 3) % 3 gives 2, so the result is conference 3.
  const int zeroBased = ((conference - 1 + steps) % conferences + conferences) % conferences;
  return zeroBased + 1;
}

int countOf(const MessageCounter& count, int conference) {
  return std::max(count ? count(conference) : 0, 0);
}

// The nearest conference in the direction (+1 or -1) that holds a message;
// after a full turn the start conference itself is tried last.
std::optional<NavPosition> nearestWithMessages(int from, int direction, int conferences,
                                               const MessageCounter& count) {
  // step reaches conferences, so the start conference comes last.
  for (int step = 1; step <= conferences; ++step) {
    const int conference = conferenceAfter(from, direction * step, conferences);
    const int messages = countOf(count, conference);
    // Moving forward lands on message 1, moving back on the last message.
    if (messages > 0)
      return NavPosition{conference, direction > 0 ? 1 : messages, messages};
  }
  return std::nullopt;
}

}  // namespace

std::optional<NavPosition> NextConference(const NavPosition& at, int conferences,
                                          const MessageCounter& count) {
  if (!validStart(at, conferences)) return std::nullopt;
  const int conference = conferenceAfter(at.conference, 1, conferences);
  // Moves to message 1 even when the conference holds none.
  return NavPosition{conference, 1, countOf(count, conference)};
}

std::optional<NavPosition> PrevConference(const NavPosition& at, int conferences,
                                          const MessageCounter& count) {
  if (!validStart(at, conferences)) return std::nullopt;
  const int conference = conferenceAfter(at.conference, -1, conferences);
  const int messages = countOf(count, conference);
  // An empty conference still gets message 1 rather than 0.
  return NavPosition{conference, std::max(messages, 1), messages};
}

std::optional<NavPosition> NextMessage(const NavPosition& at, int conferences,
                                       const MessageCounter& count) {
  if (!validStart(at, conferences)) return std::nullopt;
  const int messages = countOf(count, at.conference);
  // A message of 0 moves to message 1. A message at or past the last leaves the conference.
  if (at.message >= 0 && at.message < messages)
    return NavPosition{at.conference, at.message + 1, messages};
  return nearestWithMessages(at.conference, +1, conferences, count);
}

std::optional<NavPosition> PrevMessage(const NavPosition& at, int conferences,
                                       const MessageCounter& count) {
  if (!validStart(at, conferences)) return std::nullopt;
  const int messages = countOf(count, at.conference);
  // Clamping means that message 9 in a conference of 5 steps back to 5.
  const int previous = std::min(at.message - 1, messages);
  if (previous >= 1) return NavPosition{at.conference, previous, messages};
  return nearestWithMessages(at.conference, -1, conferences, count);
}

}  // namespace ov
