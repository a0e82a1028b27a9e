#include "packet/FileRequests.h"

#include "packet/DoorId.h"
#include "packet/FileNames.h"
#include "packet/NewFiles.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

constexpr std::size_t kMaxRequestName = 12;

// Stops the request with a message when it may not go on.
bool MayRequest(std::string_view name) {
  const DoorSettingsRecord& door = packetState().Packet.DoorSettings;
  std::vector<std::string> queued;
  LoadRequests(queued);
  switch (CheckFileRequest(door, queued, name)) {
    case RequestCheck::AlreadyRequested:
      messageDlg("File " + Cp437ToUtf8(name) + " has already been requested from BBS",
                 MsgKind::Information, MsgButtons::Ok);
      return false;
    case RequestCheck::LimitReached:
      messageDlg(kRequestLimitText, MsgKind::Information, MsgButtons::Ok);
      return false;
    case RequestCheck::Allowed: return true;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

// The confirmation; "Request file <what>" on its last line.
bool ConfirmRequest(const std::string& what) {
  const std::string text = "The BBS only allows " +
                           std::to_string(packetState().Packet.DoorSettings.MaxRequests) +
                           " files requested per day.\r\n\r\nRequest file " + what;
  return messageDlg(text, MsgKind::Information, MsgButtons::OkCancel) == MsgResult::Ok;
}

}  // namespace

bool DoorAllowsRequests(const DoorSettingsRecord& door) {
  return (door.ControlTypes & DoorControl::AllowRequest) != 0;
}

RequestCheck CheckFileRequest(const DoorSettingsRecord& door,
                              const std::vector<std::string>& queued, std::string_view name) {
  // Both sides are trimmed of blanks and upper-cased, so " file.zip" matches "FILE.ZIP".
  const std::string wanted = UpperCase(TrimCh(name, ' '));
  for (const std::string& entry : queued)
    if (UpperCase(TrimCh(entry, ' ')) == wanted) return RequestCheck::AlreadyRequested;
  // Tested after the duplicate check, so a duplicate reports AlreadyRequested even at the limit. A
  // MaxRequests of 0 refuses every new name.
  if (static_cast<int64_t>(queued.size()) >= door.MaxRequests) return RequestCheck::LimitReached;
  return RequestCheck::Allowed;
}

std::string TypedRequestName(std::string_view typed) {
  // The text up to the first CR or LF: "a.zip\r\nx" gives "a.zip".
  return std::string(typed.substr(0, typed.find_first_of("\r\n")));
}

bool ValidRequestName(std::string_view name) {
  // "ARCHIVE.ZIP" (11 characters) passes; "README" fails for want of a dot.
  return name.size() <= kMaxRequestName && name.find('.') != std::string_view::npos;
}

void RequestNewFile(const NewFileRecord& file) {
  if (!DoorAllowsRequests(packetState().Packet.DoorSettings)) return;
  if (!MayRequest(file.name)) return;
  // A listed file is queued upper-cased; a typed name is queued as typed.
  if (ConfirmRequest(Cp437ToUtf8(file.name) + "   " + Cp437ToUtf8(file.size) + " bytes"))
    AppendToDoorExt(RequestLine(UpperCase(file.name)));
}

void RequestAnyFile() {
  if (!DoorAllowsRequests(packetState().Packet.DoorSettings)) return;
  std::string typed;
  if (!AskForText(kRequestCaption, kRequestPrompt, typed, static_cast<int>(kShortStringMax)))
    return;
  // Converted to code page 437 first, so the length check counts those bytes.
  const std::string name = ToCp437(QString::fromStdString(TypedRequestName(typed)));
  if (name.empty()) return;
  if (!ValidRequestName(name)) {
    messageDlg(Cp437ToUtf8(name) + " is not a valid filename.", MsgKind::Error, MsgButtons::Ok);
    return;
  }
  if (!MayRequest(name)) return;
  if (ConfirmRequest(Cp437ToUtf8(name))) AppendToDoorExt(RequestLine(name));
}

}  // namespace ov
