#pragma once
// What the session of crash_helper (CrashHelper.cpp) writes, for the tests
// that look for it in the reply packets the session leaves.
namespace ov::test::session {

inline constexpr int kReplyConference = 1;
inline constexpr const char* kReplyTo = "SAM SENDER";
inline constexpr const char* kPostedText = "Written by the crash helper";
inline constexpr const char* kEditedText = "Edited by the crash helper";
inline constexpr const char* kEditedMark = " (edited)";

}  // namespace ov::test::session
