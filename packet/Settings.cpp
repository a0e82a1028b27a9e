/*
 * Reads and writes the reader's settings and the main window's place in the registry, under the
 * local-machine root. VisitSettings names each setting once, with its key, value name, default and
 * range. It is run either with a SettingsReader, which fills the record and falls back to
 * defaults, or with a SettingsWriter, which stores the record and ignores defaults and ranges.
 * ReadSettings and the two-argument SaveSettings wrap their whole pass in one RegistryBatch. An
 * empty "Current Version" value marks the first start, and LoadSettings shows the first-run box
 * only after the batch has closed.
 */
#include "packet/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "components/AppPaths.h"
#include "components/RegHelpers.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/MessageService.h"

namespace ov {

const char* const kFirstRunText =
    "OvrikQwk will now prepare your system for first time run.\r\n\r\n"
    "When this task is completed and all defaults are set\r\n"
    "the Options dialog box will open. Some information is\r\n"
    "required for the mail reader to function correctly. ";

namespace {

constexpr RegRoot kRoot = RegRoot::LocalMachine;
constexpr std::size_t kMaxSignatureNumber = 10;
constexpr std::size_t kAddressMax = 40;

// A value of the wrong type is read as missing.
template <typename Read, typename T>
T ReadOrDefault(Read read, T defaultValue) {
  try {
    return read();
  } catch (const ERegistryException&) {
    return defaultValue;
  }
}

std::string ReadText(const std::string& key, const std::string& name, const std::string& def) {
  return ReadOrDefault([&] { return ReadRegString(kRoot, key, name, def); }, def);
}

int32_t ReadNumber(const std::string& key, const std::string& name, int32_t def) {
  return ReadOrDefault([&] { return ReadRegInteger(kRoot, key, name, def); }, def);
}

bool ReadFlag(const std::string& key, const std::string& name, bool def) {
  return ReadOrDefault([&] { return ReadRegBool(kRoot, key, name, def); }, def);
}

// Fills each field from the registry: a text is cut to its maximum length, a number outside [min,
// max] takes its default, and a color name becomes a TColor. Its methods match SettingsWriter's by
// name and arguments, so one VisitSettings can drive either visitor.
class SettingsReader {
 public:
  void text(const std::string& key, const char* name, std::string& value, const std::string& def,
            std::size_t maxLength = kShortStringMax) {
    value = ReadText(key, name, def).substr(0, maxLength);
  }
  void integer(const std::string& key, const char* name, int32_t& value, int32_t def, int32_t min,
               int32_t max) {
    // An out-of-range value is replaced by the default, not clamped: a stored Manager of 5, with
    // range 0 to 3, reads as 0.
    const int32_t read = ReadNumber(key, name, def);
    value = read < min || read > max ? def : read;
  }
  void flag(const std::string& key, const char* name, bool& value, bool def) {
    value = ReadFlag(key, name, def);
  }
  // Bold and italic are added to the style the font already has.
  void fontStyle(const std::string& key, const char* name, bool& value) {
    // The read defaults to false, so a missing value leaves the field as it was, and a stored
    // false cannot switch off a style already set.
    value = value || ReadFlag(key, name, false);
  }
  void color(const std::string& key, const char* name, TColor& value, const char* defaultName) {
    value = NameToColor(ReadText(key, name, defaultName));
  }
  void signature(const std::string& key, const char* prefix, std::vector<std::string>& lines) {
    lines.clear();
    for (std::size_t i = 0; i <= kMaxSignatureNumber; ++i) {
      std::string line = ReadText(key, prefix + std::to_string(i), "");
      if (!line.empty()) lines.push_back(std::move(line));
    }
  }
};

// Stores each field under the same names as the reader. The default, range and length arguments
// are unnamed and unused, since they matter only when reading.
class SettingsWriter {
 public:
  void text(const std::string& key, const char* name, const std::string& value, const std::string&,
            std::size_t = kShortStringMax) {
    WriteRegString(kRoot, key, name, value);
  }
  void integer(const std::string& key, const char* name, int32_t value, int32_t, int32_t, int32_t) {
    WriteRegInteger(kRoot, key, name, value);
  }
  void flag(const std::string& key, const char* name, bool value, bool) {
    WriteRegBool(kRoot, key, name, value);
  }
  void fontStyle(const std::string& key, const char* name, bool value) {
    WriteRegBool(kRoot, key, name, value);
  }
  void color(const std::string& key, const char* name, TColor value, const char*) {
    WriteRegString(kRoot, key, name, ColorToName(value));
  }
  void signature(const std::string& key, const char* prefix,
                 const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      WriteRegString(kRoot, key, prefix + std::to_string(i), lines[i]);
    // Lines the user removed would otherwise come back at the next start.
    for (std::size_t i = lines.size(); i <= kMaxSignatureNumber; ++i)
      DeleteRegValue(kRoot, key, prefix + std::to_string(i));
  }
};

// One font's name, size, color and two styles under its key; a size below 1 reads as 10.
template <typename Font, typename Visitor>
void VisitFont(Visitor& visit, const std::string& key, Font& font, const char* defaultName) {
  visit.text(key, "Name", font.Name, defaultName);
  visit.integer(key, "Size", font.Size, 10, 1, INT32_MAX);
  visit.color(key, "Color", font.Color, "Black");
  visit.fontStyle(key, "Bold", font.Bold);
  visit.fontStyle(key, "Italic", font.Italic);
}

// Every setting, in reading order; the one place that spells their value
// names, defaults and ranges.
template <typename Record, typename Visitor>
void VisitSettings(Visitor& visit, Record& s) {
  // Record is SettingsRecord when reading and const SettingsRecord when writing; the visitor's
  // parameter types decide whether a field is filled or only read.
  visit.text(kUserKey, "Name", s.UserName, "");
  visit.text(kUserKey, "Alias", s.UserAlias, "");
  visit.text(kUserKey, "Address", s.UserAddress, "", kAddressMax);
  visit.flag(kSignatureKey, "Auto", s.AutoSignature, false);
  visit.signature(kSignatureKey, "SigLine", s.SignatureLines);
  // DesktopFolder() is evaluated as the default on every pass, also when writing, where the writer
  // drops it.
  visit.text(kDirectoriesKey, "Replies", s.RepliesDir, DesktopFolder());
  visit.text(kDirectoriesKey, "Packets", s.PacketsDir, DesktopFolder());
  visit.text(kDirectoriesKey, "Zip", s.ZipDir, AppPaths::resourceDir());
  visit.flag(kAttachedFilesKey, "Auto", s.AutoExtractAttached, false);
  visit.text(kAttachedFilesKey, "Path", s.AttachedDir, DesktopFolder());
  visit.flag(kGeneralKey, "Internal Zip", s.InternalZip, true);
  visit.integer(kGeneralKey, "Max Line Length", s.MaxLineLength, 72, 1, INT32_MAX);
  VisitFont(visit, kViewerFontKey, s.ViewerFont, "System");
  visit.color(kViewerColorKey, "Header", s.ViewerHeaderColor, "Aqua");
  visit.color(kViewerColorKey, "Text", s.ViewerTextColor, "White");
  visit.color(kViewerColorKey, "Quote", s.ViewerQuoteColor, "Red");
  visit.flag(kViewerKey, "Wordwrap", s.ViewerWordWrap, true);
  // "QuoteHdr" is the stored value's name: settings already saved use it.
  visit.text(kEditorKey, "QuoteHdr", s.QuoteHeader, "< %1 said in a message to %2 >");
  VisitFont(visit, kEditorFontKey, s.EditorFont, "Terminal");
  visit.color(kEditorColorKey, "Header", s.EditorHeaderColor, "Blue");
  visit.color(kEditorColorKey, "Text", s.EditorTextColor, "White");
  visit.flag(kEditorKey, "Wordwrap", s.EditorWordWrap, false);
  // Manager accepts 0 to 3 and HandleReplies 0 to 2; any other stored number reads as 0.
  visit.integer(kPacketConfigKey, "Manager", s.ManagerAction, 0, 0, 3);
  visit.text(kPacketConfigKey, "Path", s.ManagerDir, "");
  visit.integer(kPacketConfigKey, "HandleReplies", s.HandleReplies, 0, 0, 2);
  visit.flag(kPacketConfigKey, "RunTerminal", s.RunTerminal, false);
  visit.text(kPacketConfigKey, "TerminalCommand", s.TerminalCommand, "");
}

constexpr const char* kWindowStateValue = "WindowState";
constexpr const char* kTopValue = "Top";
constexpr const char* kLeftValue = "Left";
constexpr const char* kHeightValue = "Height";
constexpr const char* kWidthValue = "Width";

void LoadPlacement(WindowPlacement& placement) {
  // A missing or unreadable state reads as 0, which is Normal, while a stored value outside 0 to 2
  // leaves the state as it was. The four sizes take their present values as defaults, so missing
  // ones keep them.
  const int32_t state = ReadNumber(kLocationKey, kWindowStateValue, 0);
  if (state >= 0 && state <= 2) placement.State = static_cast<WindowShowState>(state);
  placement.Top = ReadNumber(kLocationKey, kTopValue, placement.Top);
  placement.Left = ReadNumber(kLocationKey, kLeftValue, placement.Left);
  placement.Height = ReadNumber(kLocationKey, kHeightValue, placement.Height);
  placement.Width = ReadNumber(kLocationKey, kWidthValue, placement.Width);
}

void SavePlacement(const WindowPlacement& placement) {
  WriteRegInteger(kRoot, kLocationKey, kTopValue, placement.Top);
  WriteRegInteger(kRoot, kLocationKey, kLeftValue, placement.Left);
  WriteRegInteger(kRoot, kLocationKey, kHeightValue, placement.Height);
  WriteRegInteger(kRoot, kLocationKey, kWidthValue, placement.Width);
  WriteRegInteger(kRoot, kLocationKey, kWindowStateValue, static_cast<int32_t>(placement.State));
}

}  // namespace

// A default always names a folder that exists.
std::string DesktopFolder() {
  // Falls back to the home folder when the desktop location is empty or is not a directory.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return desktop.toStdString();
  return QDir::homePath().toStdString();
}

bool ReadSettings(SettingsRecord& settings, WindowPlacement& placement) {
  std::string version;
  {
    RegistryBatch batch;  // one reading of the store for all values
    // An empty version means nothing was ever saved: both SaveSettings overloads write it, so it
    // serves as the first-run mark returned below.
    version = ReadText(kProductKey, kCurrentVersionValue, "");
    LoadPlacement(placement);
    SettingsReader reader;
    VisitSettings(reader, settings);
  }
  // Set after the read, so a stored false never takes effect; the writer still stores whatever the
  // record holds.
  settings.InternalZip = true;
  return version.empty();
}

void ShowFirstRunInformation() { messageDlg(kFirstRunText, MsgKind::Information, MsgButtons::Ok); }

bool LoadSettings(SettingsRecord& settings, WindowPlacement& placement) {
  const bool firstRun = ReadSettings(settings, placement);
  // Shown once the store is free again: the box waits for the user.
  if (firstRun) ShowFirstRunInformation();
  return firstRun;
}

void SaveSettings(const SettingsRecord& settings, const WindowPlacement& placement) {
  RegistryBatch batch;  // one reading and one save for all values
  // This is the value ReadSettings tests to tell a first start.
  WriteRegString(kRoot, kProductKey, kCurrentVersionValue, kCurrentVersion);
  SavePlacement(placement);
  SettingsWriter writer;
  VisitSettings(writer, settings);
}

void SaveSettings(const SettingsRecord& settings) {
  // Leaves the Location values as they are.
  WriteRegString(kRoot, kProductKey, kCurrentVersionValue, kCurrentVersion);
  SettingsWriter writer;
  VisitSettings(writer, settings);
}

}  // namespace ov
