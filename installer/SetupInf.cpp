/*
 * Fills SetupInf from setup.inf through IniFile. The [Boot] switches become flag bits, the
 * [Product], [Bitmaps] and [TextFiles] keys are copied as text, and the numbered sections become
 * lists. ReadSetupInf overwrites every field it reads, so a key missing from the file leaves that
 * field as empty text, even the default product name.
 */
#include "installer/SetupInf.h"

#include "platform/IniFile.h"

namespace ov {
namespace {

// Numbered lists hold at most entries 0 through 30: with File0 to File40 all set, 31 are kept.
constexpr int kMaxListEntries = 31;

struct FlagKey {
  const char* key;
  BootFlag flag;
};
// Pairs each [Boot] key name with its flag bit, for ReadSetupInf's loop.
constexpr FlagKey kBootKeys[] = {{"License", kBootLicense},
                                 {"ReadMe", kBootReadMe},
                                 {"Background", kBootBackground},
                                 {"Logo", kBootLogo},
                                 {"Splash", kBootSplash}};

}  // namespace

std::string SetupInf::MainExeName() const {
  // Either slash separates: "bin\reader" and "bin/reader" both give "reader". With no slash the
  // whole value is returned, and a trailing slash gives empty text.
  const std::size_t cut = MainEXE.find_last_of("/\\");
  return cut == std::string::npos ? MainEXE : MainEXE.substr(cut + 1);
}

std::vector<std::string> ReadNumberedList(const IniFile& ini, const std::string& section,
                                          const std::string& prefix) {
  std::vector<std::string> entries;
  for (int i = 0; i < kMaxListEntries; ++i) {
    std::string entry = ini.ReadString(section, prefix + std::to_string(i), "");
    // The first empty or absent key ends the list: with File0, File1 and File3 set, only File0 and
    // File1 are kept.
    if (entry.empty()) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

void ReadSetupInf(const IniFile& ini, SetupInf& inf) {
  inf.BootFlags = 0;
  // Each [Boot] key that reads true ORs in its bit: with License and Logo on, BootFlags is 1 | 8 =
  // 9.
  for (const FlagKey& boot : kBootKeys)
    if (ini.ReadBool("Boot", boot.key, false)) inf.BootFlags |= boot.flag;
  inf.Name = ini.ReadString("Product", "Name", "");
  inf.Version = ini.ReadString("Product", "Version", "");
  inf.Vendor = ini.ReadString("Product", "Vendor", "");
  inf.Author = ini.ReadString("Product", "Author", "");
  inf.MainEXE = ini.ReadString("Product", "MainEXE", "");
  inf.ProgGroup = ini.ReadString("Product", "ProgGroup", "");
  inf.DestDir = ini.ReadString("Product", "DestDir", "");
  inf.SplashBitmap = ini.ReadString("Bitmaps", "Splash", "");
  inf.LogoBitmap = ini.ReadString("Bitmaps", "Logo", "");
  inf.BackgroundBitmap = ini.ReadString("Bitmaps", "Background", "");
  inf.LicenseFile = ini.ReadString("TextFiles", "License", "");
  inf.ReadmeFile = ini.ReadString("TextFiles", "Readme", "");
  inf.InstallFiles = ReadNumberedList(ini, "InstallFiles", "File");
  inf.WindowsFiles = ReadNumberedList(ini, "WindowsFiles", "File");
  inf.SystemFiles = ReadNumberedList(ini, "SystemFiles", "File");
  inf.LocalKey = ReadNumberedList(ini, "LocalKey", "Key");
  inf.CurrentKey = ReadNumberedList(ini, "CurrentKey", "Key");
}

}  // namespace ov
