#pragma once
// "setup.inf": what the installer installs and every text that names the
// product. Missing keys read as empty text or off.
#include <string>
#include <vector>

namespace ov {

class IniFile;

inline constexpr const char* kSetupInfName = "setup.inf";
// The product's name until "setup.inf" has been read.
inline constexpr const char* kDefaultProductName = "OvrikQWK offline mail reader";

// [Boot] switches, as flag bits.
enum BootFlag : unsigned {
  kBootLicense = 1,
  kBootReadMe = 2,
  kBootBackground = 4,
  kBootLogo = 8,
  kBootSplash = 16,
};

struct SetupInf {
  unsigned BootFlags = 0;
  // [Product]
  std::string Name = kDefaultProductName;
  std::string Version;
  std::string Vendor;
  std::string Author;
  std::string MainEXE;
  std::string ProgGroup;
  std::string DestDir;
  // [Bitmaps] and [TextFiles]: file names inside the work folder
  std::string SplashBitmap;
  std::string LogoBitmap;
  std::string BackgroundBitmap;
  std::string LicenseFile;
  std::string ReadmeFile;
  // Numbered lists: "file name in install.lib,shortcut caption[,unused]"
  std::vector<std::string> InstallFiles;
  std::vector<std::string> WindowsFiles;
  std::vector<std::string> SystemFiles;
  // [LocalKey] and [CurrentKey]: read and kept, used by nothing
  std::vector<std::string> LocalKey;
  std::vector<std::string> CurrentKey;

  bool Has(BootFlag flag) const { return (BootFlags & flag) != 0; }
  // The file-name part of MainEXE.
  std::string MainExeName() const;
};

// The entries prefix0, prefix1, ... of a section, up to the first missing
// or empty one; at most 31.
std::vector<std::string> ReadNumberedList(const IniFile& ini, const std::string& section,
                                          const std::string& prefix);

// Reads every key of the file into inf; the flags are cleared first.
void ReadSetupInf(const IniFile& ini, SetupInf& inf);

}  // namespace ov
