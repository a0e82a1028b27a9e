#pragma once
// What the options dialog checks before it stores or lets the user leave,
// without widgets: the fields as typed, the first fault found with its
// message and the page and field to show. Folder fields lose a trailing
// separator; they are never upper-cased (file names are case-sensitive).
#include <optional>
#include <string>
#include <string_view>

namespace ov {

enum class OptionsPage { User, Directories, Editor, Viewer, Open, Close };
enum class OptionsField { UserName, Zip, Mail, Replies, AttachDir, MovePacket, MaxLine };

struct OptionsFields {
  std::string userName{};
  bool internalZip = true;
  std::string zipDir{};
  std::string mailDir{};
  std::string repliesDir{};
  bool autoAttach = false;
  std::string attachDir{};
  int closeAction = 0;  // 3: move/rename the packet
  std::string moveDir{};
  std::string maxLine{};  // the text of the line-length field
};

struct OptionsFault {
  std::string message;
  OptionsPage page;
  OptionsField field;
};

// Ok checks everything; any other close only what the reader cannot work
// without (the folders).
enum class OptionsCheck { Apply, Validate };

std::optional<OptionsFault> CheckOptions(OptionsFields& fields, OptionsCheck check);

// The line length bounds: wrapping and quoting need room for a word, and a
// line of a message is at most 255 characters.
inline constexpr int kMinLineLength = 20;
inline constexpr int kMaxLineLength = 255;
inline constexpr const char* kLineLengthReset = "79";
// The line length typed, when it is a whole number within the bounds.
std::optional<int> ParseLineLength(std::string_view text);
// The message for a line length that ParseLineLength refuses.
std::string LineLengthFaultText(std::string_view text);

inline constexpr const char* kNameMissingText =
    "Please enter your name the way it appears on the BBS";
inline constexpr const char* kNoPkzipText = "Can not find PKZIP in specified directory";
inline constexpr const char* kNoPkunzipText = "Can not find PKUNZIP in specified directory";
inline constexpr const char* kNoMailDirText =
    "Mail directory does not exist. Please enter a existing directory";
inline constexpr const char* kNoReplyDirText =
    "Reply directory does not exist. Please enter a existing directory";
inline constexpr const char* kNoAttachDirText =
    "Auto extract attached directory does not exist. Please enter a existing directory";
inline constexpr const char* kNoMoveDirText =
    "Move packet to directory does not exist. Please enter a existing directory";
// "opperate" is the message's own spelling.
inline constexpr const char* kCannotOperateText =
    "Ovrik QWK can not opperate correctly without this information";
inline constexpr const char* kNotANumberText = "Please enter a integer value less than 79.";
inline constexpr const char* kOutOfRangeText = "Please enter a integer value from 20 to 255.";

}  // namespace ov
