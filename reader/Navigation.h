#pragma once
// The four navigation steps of the main window, as plain functions of the
// position: conferences are 1-based positions in the with-mail list,
// messages 1-based positions in the conference's index. Every step wraps
// around at both ends, and answers nothing (the command then does nothing)
// when there is no conference with mail or the position lies outside the
// list, so that no step ever names a position outside a list.
#include <functional>
#include <optional>

namespace ov {

struct NavPosition {
  int conference = 1;
  int message = 1;
  int messageCount = 0;  // entries of the conference's index
  bool operator==(const NavPosition&) const = default;
};

// The number of index entries of a conference (1-based with-mail position).
using MessageCounter = std::function<int(int conference)>;

// Message 1 of the next conference; the last one is followed by the first.
std::optional<NavPosition> NextConference(const NavPosition& at, int conferences,
                                          const MessageCounter& count);
// The last message of the previous conference; the first one is preceded by
// the last.
std::optional<NavPosition> PrevConference(const NavPosition& at, int conferences,
                                          const MessageCounter& count);
// The next message; past the conference's last one, message 1 of the next
// conference that holds any. Nothing when no conference holds a message.
std::optional<NavPosition> NextMessage(const NavPosition& at, int conferences,
                                       const MessageCounter& count);
// The previous message; before the first, the last message of the previous
// conference that holds any.
std::optional<NavPosition> PrevMessage(const NavPosition& at, int conferences,
                                       const MessageCounter& count);

}  // namespace ov
