/*
 * Tests that LoadSettings and SaveSettings carry a SettingsRecord and a WindowPlacement through
 * the Registry and back. Defaults and Changed build expected records, and SettingsOf flattens a
 * record into "name=value" lines so a failing comparison names the field. WriteString and
 * WriteInteger plant raw values of a chosen type, so each test can seed the registry before
 * loading. The tests cover the first-run box, a full round trip, InternalZip forced on, wrong
 * types and out-of-range values falling back, signature lines renumbered and trimmed, and folder
 * defaults that follow HOME.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

#include "components/AppPaths.h"
#include "packet/PacketState.h"
#include "packet/Settings.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

using Lines = std::vector<std::string>;

// The folder the packets, replies and attached-files folders default to:
// the desktop folder where there is one, else the home folder.
std::string Desktop() {
  // writableLocation can name a folder that does not exist, so isDir decides between it and the
  // home folder rather than trusting the returned path.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return QFileInfo(desktop).isDir() ? desktop.toStdString() : QDir::homePath().toStdString();
}

// HOME pointed at a folder of the test for its lifetime.
class HomeFolder {
 public:
  // The old value is captured before HOME is replaced, so the destructor can put it back when the
  // object leaves scope.
  explicit HomeFolder(const std::filesystem::path& home) : old_(qgetenv("HOME")) {
    // The folder is created first so the isDir check in Desktop and LoadSettings's folder defaults
    // find a real home folder.
    std::filesystem::create_directories(home);
    qputenv("HOME", QByteArray::fromStdString(home.string()));
  }
  ~HomeFolder() { qputenv("HOME", old_); }

 private:
  QByteArray old_;
};

// Bold and Italic are joined with no separator; bools print as digits, so {"System", 10, 0, false,
// false} gives "System/10/0/00".
std::string FontText(const FontSetting& f) {
  return f.Name + "/" + std::to_string(f.Size) + "/" + std::to_string(f.Color) + "/" +
         std::to_string(f.Bold) + std::to_string(f.Italic);
}

// Every setting of the state as "name=value", for readable comparisons.
Lines SettingsOf(const SettingsRecord& s) {
  // Each line is wrapped in brackets, so {"a", "b"} gives "[a][b]" and differs from {"ab"}, and an
  // empty line still shows as "[]".
  Lines sig = s.SignatureLines;
  std::string sigText;
  for (const auto& line : sig) sigText += "[" + line + "]";
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  auto n = [](int64_t v) { return std::to_string(v); };
  // Each entry carries its name, so a failed EXPECT_EQ on two of these vectors shows which setting
  // differs.
  return {"UserName=" + s.UserName,
          "UserAlias=" + s.UserAlias,
          "UserAddress=" + s.UserAddress,
          "AutoSignature=" + b(s.AutoSignature),
          "SignatureLines=" + sigText,
          "RepliesDir=" + s.RepliesDir,
          "PacketsDir=" + s.PacketsDir,
          "ZipDir=" + s.ZipDir,
          "AutoExtractAttached=" + b(s.AutoExtractAttached),
          "AttachedDir=" + s.AttachedDir,
          "InternalZip=" + b(s.InternalZip),
          "MaxLineLength=" + n(s.MaxLineLength),
          "ViewerFont=" + FontText(s.ViewerFont),
          "ViewerHeaderColor=" + n(s.ViewerHeaderColor),
          "ViewerTextColor=" + n(s.ViewerTextColor),
          "ViewerQuoteColor=" + n(s.ViewerQuoteColor),
          "ViewerWordWrap=" + b(s.ViewerWordWrap),
          "QuoteHeader=" + s.QuoteHeader,
          "EditorFont=" + FontText(s.EditorFont),
          "EditorHeaderColor=" + n(s.EditorHeaderColor),
          "EditorTextColor=" + n(s.EditorTextColor),
          "EditorWordWrap=" + b(s.EditorWordWrap),
          "ManagerAction=" + n(s.ManagerAction),
          "ManagerDir=" + s.ManagerDir,
          "HandleReplies=" + n(s.HandleReplies),
          "RunTerminal=" + b(s.RunTerminal),
          "TerminalCommand=" + s.TerminalCommand};
}

// The values LoadSettings must produce for a missing or wrongly typed value; fields not set here
// keep SettingsRecord's own initial values. The three folders depend on HOME when this runs.
SettingsRecord Defaults() {
  SettingsRecord s;
  s.RepliesDir = s.PacketsDir = s.AttachedDir = Desktop();
  s.ZipDir = AppPaths::resourceDir();
  s.InternalZip = true;
  s.MaxLineLength = 72;
  s.ViewerFont = {"System", 10, 0x000000, false, false};
  s.EditorFont = {"Terminal", 10, 0x000000, false, false};
  s.ViewerHeaderColor = 0xFFFF00;
  s.ViewerTextColor = 0xFFFFFF;
  s.ViewerQuoteColor = 0x0000FF;
  s.ViewerWordWrap = true;
  s.QuoteHeader = "< %1 said in a message to %2 >";
  s.EditorHeaderColor = 0xFF0000;
  s.EditorTextColor = 0xFFFFFF;
  s.EditorWordWrap = false;
  return s;
}

// The values differ from Defaults in every listed field except InternalZip, so a round trip that
// lost any of those fields would fail the comparison.
SettingsRecord Changed() {
  SettingsRecord s;
  s.UserName = "Jane Reader";
  s.UserAlias = "Jay";
  s.UserAddress = "jane@example.org";
  s.AutoSignature = true;
  s.SignatureLines = {"-- Jane", "Line two"};
  s.RepliesDir = "/home/jane/replies";
  s.PacketsDir = "/home/jane/packets";
  s.ZipDir = "/opt/zip";
  s.AutoExtractAttached = true;
  s.AttachedDir = "/home/jane/attached";
  s.InternalZip = true;
  s.MaxLineLength = 65;
  s.ViewerFont = {"DejaVu Sans Mono", 12, 0x008000, true, true};
  s.EditorFont = {"DejaVu Sans", 9, 0x800000, false, true};
  s.ViewerHeaderColor = 0x808000;
  s.ViewerTextColor = 0xC0C0C0;
  s.ViewerQuoteColor = 0x00FF00;
  s.ViewerWordWrap = false;
  s.QuoteHeader = "%1 wrote to %2:";
  s.EditorHeaderColor = 0x800080;
  s.EditorTextColor = 0x00FFFF;
  s.EditorWordWrap = true;
  s.ManagerAction = 3;
  s.ManagerDir = "/home/jane/old";
  s.HandleReplies = 2;
  s.RunTerminal = true;
  s.TerminalCommand = "telnet bbs.example.org";
  return s;
}

// ASSERT_TRUE here only returns from this helper on failure, so the calling test goes on and fails
// later in its own checks.
void WriteString(const std::string& key, const std::string& name, const std::string& value) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(key, true));
  ASSERT_TRUE(reg.writeString(name, value));
}

void WriteInteger(const std::string& key, const std::string& name, int32_t value) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(key, true));
  ASSERT_TRUE(reg.writeInteger(name, value));
}

// An empty registry has no "Current Version", so LoadSettings returns true and shows the first-run
// box. InternalZip is cleared first to show that loading sets it.
TEST(Settings, EmptyRegistryGivesDefaultsAndTheFirstRunBox) {
  test::messages().expect(MsgResult::Ok,
                          "OvrikQwk will now prepare your system for first time run.");
  SettingsRecord state;
  state.InternalZip = false;
  // Nothing about the window is stored yet, so these preset values must come back unchanged.
  WindowPlacement place{WindowShowState::Normal, 10, 20, 300, 400};
  EXPECT_TRUE(LoadSettings(state, place)) << "the first start";

  const MessageRequest& box = test::messages().shown().at(0);
  EXPECT_EQ(box.text,
            "OvrikQwk will now prepare your system for first time run.\r\n\r\n"
            "When this task is completed and all defaults are set\r\n"
            "the Options dialog box will open. Some information is\r\n"
            "required for the mail reader to function correctly. ");
  EXPECT_EQ(box.kind, MsgKind::Information);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  EXPECT_EQ(SettingsOf(state), SettingsOf(Defaults()));
  EXPECT_EQ(place.State, WindowShowState::Normal);
  EXPECT_EQ(place.Top, 10);
  EXPECT_EQ(place.Left, 20);
  EXPECT_EQ(place.Height, 300);
  EXPECT_EQ(place.Width, 400);
}

TEST(Settings, SaveThenLoadGivesEveryValueBack) {
  const SettingsRecord saved = Changed();
  // The fields run State, Top, Left, Height, Width, matching the checks below.
  SaveSettings(saved, {WindowShowState::Maximized, 11, 22, 333, 444});

  SettingsRecord loaded;
  WindowPlacement place;
  EXPECT_FALSE(LoadSettings(loaded, place));  // "Current Version" is there: no box
  EXPECT_EQ(SettingsOf(loaded), SettingsOf(saved));
  EXPECT_EQ(place.State, WindowShowState::Maximized);
  EXPECT_EQ(place.Top, 11);
  EXPECT_EQ(place.Left, 22);
  EXPECT_EQ(place.Height, 333);
  EXPECT_EQ(place.Width, 444);

  // and so the file says, read by a registry object of its own
  Registry reg;
  // These read the stored form directly: the viewer font colour is kept as a name ("Green" for
  // 0x008000), and signature lines are numbered from 0, so SigLine1 holds the second line.
  ASSERT_TRUE(reg.openKey(kProductKey, false));
  EXPECT_EQ(reg.readString("Current Version"), "1.0");
  ASSERT_TRUE(reg.openKey(kViewerFontKey, false));
  EXPECT_EQ(reg.readString("Color"), "Green");
  EXPECT_TRUE(reg.readBool("Bold"));
  ASSERT_TRUE(reg.openKey(kSignatureKey, false));
  EXPECT_EQ(reg.readString("SigLine1"), "Line two");
}

// The stored value stays false, as the first check shows, yet loading always yields true.
TEST(Settings, InternalZipIsOnAtEveryStart) {
  SettingsRecord state = Changed();
  state.InternalZip = false;
  SaveSettings(state, {});
  Registry reg;
  ASSERT_TRUE(reg.openKey(kGeneralKey, false));
  EXPECT_FALSE(reg.readBool("Internal Zip"));
  SettingsRecord loaded;
  WindowPlacement place;
  LoadSettings(loaded, place);
  EXPECT_TRUE(loaded.InternalZip);
}

// Each value is written with the type LoadSettings does not read for it, so every setting must
// fall back to its default. "Current Version" is written as a string so no first-run box appears.
TEST(Settings, WrongTypesGiveTheDefaults) {
  WriteString(kProductKey, "Current Version", "1.0");
  WriteString(kLocationKey, "WindowState", "1");
  WriteString(kLocationKey, "Top", "5");
  WriteInteger(kUserKey, "Name", 7);
  WriteInteger(kUserKey, "Address", 7);
  WriteString(kSignatureKey, "Auto", "true");
  WriteInteger(kSignatureKey, "SigLine0", 1);
  WriteInteger(kDirectoriesKey, "Replies", 1);
  WriteString(kGeneralKey, "Internal Zip", "no");
  WriteString(kGeneralKey, "Max Line Length", "80");
  WriteInteger(kViewerFontKey, "Name", 3);
  WriteString(kViewerFontKey, "Size", "12");
  WriteInteger(kViewerFontKey, "Color", 255);
  WriteString(kViewerFontKey, "Bold", "1");
  WriteInteger(kViewerColorKey, "Header", 0);
  WriteString(kViewerKey, "Wordwrap", "0");
  WriteInteger(kEditorKey, "QuoteHdr", 1);
  WriteString(kEditorKey, "Wordwrap", "1");
  WriteString(kPacketConfigKey, "Manager", "3");
  WriteInteger(kPacketConfigKey, "Path", 1);
  WriteString(kPacketConfigKey, "RunTerminal", "1");

  SettingsRecord state;
  WindowPlacement place{WindowShowState::Minimized, 1, 2, 3, 4};
  LoadSettings(state, place);
  EXPECT_EQ(SettingsOf(state), SettingsOf(Defaults()));
  // The preset Minimized is replaced by the default, while Top keeps its preset 1 because the
  // string "5" is ignored.
  EXPECT_EQ(place.State, WindowShowState::Normal);  // the default of "WindowState" is 0
  EXPECT_EQ(place.Top, 1);
}

// Out-of-range values: WindowState 5 leaves the preset alone, the 60-character address is cut to
// 40, the gap at SigLine1 closes, SigLine11 is past the ten lines read, and a zero length, a
// negative size, an unknown colour name and out-of-range manager values take their defaults.
TEST(Settings, OddValues) {
  WriteString(kProductKey, "Current Version", "0.9");  // not empty: no first-run box
  WriteInteger(kLocationKey, "WindowState", 5);
  WriteString(kUserKey, "Address", std::string(60, 'a'));
  WriteString(kSignatureKey, "SigLine0", "first");
  WriteString(kSignatureKey, "SigLine2", "third");
  WriteString(kSignatureKey, "SigLine11", "beyond ten");
  WriteInteger(kGeneralKey, "Max Line Length", 0);
  WriteInteger(kViewerFontKey, "Size", -4);
  WriteString(kViewerColorKey, "Quote", "Chartreuse");
  WriteInteger(kPacketConfigKey, "Manager", 9);
  WriteInteger(kPacketConfigKey, "HandleReplies", -1);

  SettingsRecord state;
  WindowPlacement place{WindowShowState::Maximized, 0, 0, 0, 0};
  LoadSettings(state, place);
  EXPECT_EQ(place.State, WindowShowState::Maximized);
  EXPECT_EQ(state.UserAddress, std::string(40, 'a'));
  EXPECT_EQ(state.SignatureLines, (Lines{"first", "third"}));
  EXPECT_EQ(state.MaxLineLength, 72);
  EXPECT_EQ(state.ViewerFont.Size, 10);
  EXPECT_EQ(state.ViewerQuoteColor, 0xFFFFFFu);  // an unknown name reads as white
  EXPECT_EQ(state.ManagerAction, 0);
  EXPECT_EQ(state.HandleReplies, 0);

  // Saving renumbers the two lines as SigLine0 and SigLine1, and the stale SigLine2 must be
  // deleted.
  SaveSettings(state, place);
  Registry reg;
  ASSERT_TRUE(reg.openKey(kSignatureKey, false));
  EXPECT_EQ(reg.readString("SigLine0"), "first");
  EXPECT_EQ(reg.readString("SigLine1"), "third");
  EXPECT_FALSE(reg.valueExists("SigLine2")) << "a line above the list is removed";
}

// A signature line removed in the options stays removed after a restart.
TEST(Settings, RemovedSignatureLinesStayRemoved) {
  SettingsRecord state;
  WindowPlacement place;
  state.SignatureLines = {"one", "two", "three"};
  SaveSettings(state, place);
  state.SignatureLines = {"one"};
  // This overload saves without a window placement; the shorter list must still delete the stored
  // second and third lines.
  SaveSettings(state);

  SettingsRecord restarted;
  LoadSettings(restarted, place);
  EXPECT_EQ(restarted.SignatureLines, (Lines{"one"}));
}

// Folders that exist, on a machine without a desktop folder as on one with.
TEST(Settings, FolderDefaultsNameFoldersThatExist) {
  // HomeFolder stays in scope for the whole loop, so Desktop-style lookups and LoadSettings both
  // see the test folder.
  const std::filesystem::path home = test::tempDir() / "home";
  HomeFolder homeFolder(home);
  for (const bool withDesktop : {false, true}) {
    // The first pass runs with no Desktop folder and expects home itself; the second creates one
    // and expects it instead.
    if (withDesktop) std::filesystem::create_directories(home / "Desktop");
    const std::string expected = (withDesktop ? home / "Desktop" : home).string();
    // A current version is stored each pass, so LoadSettings treats the registry as set up and
    // shows no first-run box.
    WriteString(kProductKey, kCurrentVersionValue, kCurrentVersion);
    SettingsRecord state;
    WindowPlacement place;
    LoadSettings(state, place);
    for (const std::string* folder : {&state.PacketsDir, &state.RepliesDir, &state.AttachedDir}) {
      EXPECT_EQ(*folder, expected) << "with a desktop folder: " << withDesktop;
      // The folder must also exist, so a default naming a desktop folder that is not there fails.
      EXPECT_TRUE(std::filesystem::is_directory(*folder));
    }
  }
}

}  // namespace
}  // namespace ov
