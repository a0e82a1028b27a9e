#pragma once
// File requests to the board: a file of newfiles.dat, or any file by name,
// queued as a "REQUEST <name>" line in todoor.ext when the door allows
// requests. The queued requests are read again from todoor.ext for every
// request; names are compared without regard to case.
#include <string>
#include <string_view>
#include <vector>

namespace ov {

struct DoorSettingsRecord;
struct NewFileRecord;

enum class RequestCheck { Allowed, AlreadyRequested, LimitReached };

// Whether a file of that name (code page 437) may be requested, given the
// requests already queued.
RequestCheck CheckFileRequest(const DoorSettingsRecord& door,
                              const std::vector<std::string>& queued, std::string_view name);
// A typed name is its first line; valid with at most 12 characters and a ".".
std::string TypedRequestName(std::string_view typed);
bool ValidRequestName(std::string_view name);
bool DoorAllowsRequests(const DoorSettingsRecord& door);

// Asks the user to confirm a request of the listed file and queues it in
// upper case. Nothing unless the door allows requests.
void RequestNewFile(const NewFileRecord& file);
// Asks for a file name, checks it and queues it as typed. Nothing unless
// the door allows requests.
void RequestAnyFile();

inline constexpr const char* kRequestCaption = "Request a file";
inline constexpr const char* kRequestPrompt = "Enter a valid filename :";
inline constexpr const char* kRequestLimitText =
    "You have reached the maximum allowed file requests from the BBS";

}  // namespace ov
