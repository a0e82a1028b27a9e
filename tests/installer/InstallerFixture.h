/*
 * Shared set-up for the installer tests. InstallerTest places an installer folder and the user's
 * folders under the test's temporary folder, and writes the setup.inf and zip archives that
 * SetupEngine reads. Derived tests queue the page script in pages before a run, and TearDown
 * checks that every step was used. ScriptedPageRunner acts as the PageRunner: for each page it
 * checks the kind against the next step and clicks a real button, so the page's own handlers set
 * its result. ExecArguments and DesktopKeys read back the desktop files the installer writes.
 */
#pragma once
// What the installer's tests share: a set-up folder of their own (setup.inf,
// setup.lib, install.lib and the zip library), the user's folders below the
// test's temporary folder, and a page runner that answers the pages from a
// script by pressing their real buttons.
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/SetupEngine.h"
#include "installer/WizardPage.h"
#include "platform/xcdzip/XcdZipApi.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketFileWriter.h"

namespace ov::test {

class ScriptedPageRunner : public PageRunner {
 public:
  using Action = std::function<void(TWizardPage&)>;
  // One scripted page: the kind expected, the button to press, and an optional action run on the
  // page just before the press.
  struct Step {
    PageKind kind;
    int result;          // the button pressed: its modal result ...
    std::string button;  // ... or its object name
    Action before;
  };

  // Queues the next page: runs before on it, then presses its button.
  void expect(PageKind kind, int result, Action before = {}) {
    steps_.push_back({kind, result, {}, std::move(before)});
  }
  // Queues a page whose button is found by object name instead of by modal result.
  void press(PageKind kind, std::string button, Action before = {}) {
    steps_.push_back({kind, 0, std::move(button), std::move(before)});
  }

  int Run(TWizardPage& page) override {
    // Every page is recorded and passed to onEveryPage before the script is consulted, even a page
    // the script did not expect.
    shown.push_back(page.Kind());
    if (onEveryPage) onEveryPage(page);
    if (steps_.empty()) {
      ADD_FAILURE() << "unexpected page " << PageName(page.Kind());
      // An unexpected page is a test failure; answering kPageCancel still gives the wizard a way
      // to end.
      return kPageCancel;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    EXPECT_EQ(PageName(page.Kind()), std::string(PageName(step.kind)));
    if (step.before) step.before(page);
    QPushButton* button = step.button.empty() ? page.ButtonFor(step.result)
                                              : page.findChild<QPushButton*>(step.button.c_str());
    // A missing or disabled button is a failure; the scripted result is returned without a click
    // so the run can go on.
    if (!button || !button->isEnabled()) {
      ADD_FAILURE() << "no enabled button " << step.result << step.button << " on "
                    << PageName(page.Kind());
      return step.result;
    }
    // The result is cleared first, so the value returned is the one set by the click's handlers
    // and not one left from an earlier showing.
    page.setResult(0);
    button->click();
    return page.result();
  }

  std::size_t pending() const { return steps_.size(); }

  std::vector<PageKind> shown;
  Action onEveryPage;

 private:
  std::deque<Step> steps_;
};

class InstallerTest : public ::testing::Test {
 protected:
  // All folders lie below tempDir(): WindowsDir is home/.local/share, with system and applications
  // below it. SystemDir is not created, so a test can check that nothing was installed there.
  void SetUp() override {
    const auto root = tempDir();
    const auto share = root / "home" / ".local" / "share";
    folders.InstallerDir = (root / "cdrom").string();
    folders.WindowsDir = share.string();
    folders.SystemDir = (share / "system").string();
    folders.ProgramsDir = (share / "applications").string();
    folders.TempDir = (root / "tmp").string();
    for (const std::string& dir : {folders.InstallerDir, folders.ProgramsDir, folders.TempDir})
      std::filesystem::create_directories(dir);
    // The zip library lies beside the installer.
    const std::filesystem::path library =
        std::filesystem::path(QApplication::applicationDirPath().toStdString()) / XCD_ZIP_LIBRARY_FILE;
    ASSERT_TRUE(std::filesystem::exists(library)) << "build the xcdzip32 target first";
    // The built zip library is linked into the installer folder under the unzip library's file
    // name; the ASSERT above stops the test before its body runs.
    std::filesystem::create_symlink(library, installerFile(XCD_UNZIP_LIBRARY_FILE));
  }

  // Every step queued in pages must have been used by the end of the test.
  void TearDown() override { EXPECT_EQ(pages.pending(), 0u) << "pages never shown"; }

  std::filesystem::path installerFile(const std::string& name) const {
    return std::filesystem::path(folders.InstallerDir) / name;
  }
  std::filesystem::path destDir() const { return tempDir() / "home" / "Ovrik QWK"; }

  // A setup.inf of a small product with the given [Boot] lines.
  void WriteSetupInf(const std::string& boot = "", const std::string& extra = "") {
    // boot goes right after the [Boot] header and extra at the very end, after [WindowsFiles];
    // every line ends in CRLF.
    writeFileBytes(installerFile("setup.inf"),
                   "[Boot]\r\n" + boot +
                       "[Product]\r\n"
                       "Name=OvrikQWK\r\n"
                       "Version=1.0\r\n"
                       "Vendor=Halvorn\r\n"
                       "Author=Ann Author\r\n"
                       "MainEXE=C:\\OVRIK\\ovqwk32\r\n"
                       "ProgGroup=Mail Tools\r\n"
                       "DestDir=" + destDir().string() + "\r\n"
                       "[Bitmaps]\r\nLogo=logo.png\r\nSplash=splash.png\r\n"
                       "[TextFiles]\r\nLicense=license.txt\r\nReadme=readme.txt\r\n"
                       "[InstallFiles]\r\n"
                       "File0=ovqwk32,OvrikQWK Mail Reader\r\n"
                       "File1=OVQWK32.HLP\r\n"
                       "File2=history.txt,History; what changed,unused\r\n"
                       "[WindowsFiles]\r\n"
                       "File0=shared.ini\r\n" + extra);
  }

  void WriteInstallLib(std::vector<builder::PacketFile> files = {}) {
    // By default the archive holds the three program files, shared.ini and notlisted.txt, which
    // setup.inf does not name.
    if (files.empty())
      files = {{"ovqwk32", "#!/bin/sh\necho reader\n"},
               {"OVQWK32.HLP", "<html>help</html>"},
               {"history.txt", std::string(3000, 'h')},
               {"shared.ini", "[shared]\r\n"},
               {"notlisted.txt", "x"}};
    builder::writeZip(files, installerFile("install.lib"), {builder::NameCase::AsGiven});
  }

  void WriteSetupLib(std::vector<builder::PacketFile> files) {
    builder::writeZip(files, installerFile("setup.lib"), {builder::NameCase::AsGiven});
  }

  SetupFolders folders;
  ScriptedPageRunner pages;
};

// The argument of a desktop entry's Exec line, read back by the Desktop
// Entry rules: string escapes first, then the quoting.
inline std::vector<std::string> ExecArguments(const std::string& value) {
  // The first pass undoes the string escapes: \s, \n, \t and \r become their characters, and any
  // other escaped character stands for itself, so a doubled backslash becomes one. A lone
  // backslash at the very end is kept.
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      unescaped += value[i];
    }
  }
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, any = false;
  // The second pass splits at unquoted spaces. Inside quotes a backslash takes the next character
  // literally, and a pair of quotes yields an argument even when it is empty. %% becomes %, and
  // runs of spaces give no empty arguments. For example, "a b" c gives a b and c.
  for (std::size_t i = 0; i < unescaped.size(); ++i) {
    const char c = unescaped[i];
    if (quoted && c == '\\' && i + 1 < unescaped.size()) {
      current += unescaped[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
      current += '%';
      ++i;
    } else if (c == ' ' && !quoted) {
      if (any || !current.empty()) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
    }
  }
  if (any || !current.empty()) arguments.push_back(current);
  return arguments;
}

// The keys of a desktop entry file, values as written.
inline std::map<std::string, std::string> DesktopKeys(const std::filesystem::path& file) {
  // Lines are split at \n. Each line with an = is split at the first one, so a value may itself
  // contain =. Lines without one, such as group headers, are skipped, and a later duplicate key
  // replaces an earlier one.
  std::map<std::string, std::string> keys;
  std::string text = readFileBytes(file);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (const std::size_t eq = line.find('='); eq != std::string::npos)
      keys[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  return keys;
}

}  // namespace ov::test
