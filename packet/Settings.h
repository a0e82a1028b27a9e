#pragma once
// The reader's settings under the product key of the registry: read once
// when the main window is created, written once when it is destroyed. A
// missing value, or one of another type, takes its default.
#include <cstdint>
#include <string>

#include "components/ProductKey.h"

namespace ov {

struct SettingsRecord;

// Keys below the product key.
inline const std::string kLocationKey = kMainKey + "\\Location";
inline const std::string kUserKey = kConfigKey + "\\User";
inline const std::string kSignatureKey = kUserKey + "\\Signature";
inline const std::string kDirectoriesKey = kConfigKey + "\\Directories";
inline const std::string kGeneralKey = kConfigKey + "\\General";
inline const std::string kAttachedFilesKey = kGeneralKey + "\\Attached Files";
inline const std::string kViewerKey = kConfigKey + "\\Viewer";
inline const std::string kViewerFontKey = kViewerKey + "\\Font";
inline const std::string kViewerColorKey = kViewerKey + "\\Color";
inline const std::string kEditorKey = kConfigKey + "\\Editor";
inline const std::string kEditorFontKey = kEditorKey + "\\Font";
inline const std::string kEditorColorKey = kEditorKey + "\\Color";
inline const std::string kPacketConfigKey = kConfigKey + "\\Packet";

// The Boolean switches read and written directly through ReadConfigFlag and
// WriteConfigFlag: a section below "\Config\" and a value name.
namespace ConfigFlag {
inline constexpr const char* kEditorSection = "Editor";
inline constexpr const char* kPacketSection = "Packet";
inline constexpr const char* kQuotes = "Quotes";    // Editor
inline constexpr const char* kOpenMax = "OpenMax";  // Packet, and the rest
inline constexpr const char* kOpenMaxReader = "OpenMaxReader";
inline constexpr const char* kShowInfo = "ShowInfo";
inline constexpr const char* kShowNewFiles = "ShowNewFiles";
inline constexpr const char* kShowConfList = "ShowConfList";
inline constexpr const char* kShowMsgList = "ShowMsgList";
inline constexpr const char* kAutoDeleteAttached = "AutoDeleteAttached";
inline constexpr const char* kDispUnRead = "DispUnRead";
}  // namespace ConfigFlag

inline constexpr const char* kCurrentVersionValue = "Current Version";
inline constexpr const char* kCurrentVersion = "1.0";
extern const char* const kFirstRunText;

// The main window's place; the window reads it before LoadSettings (so that
// missing values keep the present place) and applies it afterwards.
enum class WindowShowState : int32_t { Normal = 0, Maximized = 1, Minimized = 2 };
struct WindowPlacement {
  WindowShowState State = WindowShowState::Normal;
  int32_t Top = 0;
  int32_t Left = 0;
  int32_t Height = 0;
  int32_t Width = 0;
};

// The default of the packets, replies and attached-files folders: the
// user's desktop folder, or the home folder where there is none.
std::string DesktopFolder();

// Reads every setting into the record and the placement. A registry that has
// never been written shows the first-run information box; the answer is
// true then (the first start). The internal archive is switched on
// afterwards, whatever the registry holds. The packets, replies and
// attached-files folders default to DesktopFolder().
bool LoadSettings(SettingsRecord& settings, WindowPlacement& placement);
// LoadSettings in two steps: the reading (true on the first start), and the
// first-run information box.
bool ReadSettings(SettingsRecord& settings, WindowPlacement& placement);
void ShowFirstRunInformation();
// Writes every setting back, "Current Version" first.
void SaveSettings(const SettingsRecord& settings, const WindowPlacement& placement);
// The same without the window's place: the options dialog's settings are
// kept at once, not only when the reader ends.
void SaveSettings(const SettingsRecord& settings);

}  // namespace ov
