// pkunzip: extracts a zip archive (a mail packet) into the current folder,
// or into a folder given after the archive with a trailing "/". Existing
// files are replaced unless -n; entries go in without their folders unless
// -d. -t tests the archive, -v lists it.
//
//   pkunzip [-o|-n] [-d] [-t|-v] [-s<password>] archive [folder/] [mask...]
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pkzip/PkCommon.h"

namespace {

const char* const kUsage = "[-o|-n] [-d] [-t|-v] [-s<password>] archive [folder/] [mask...]";

struct Options {
  std::string password;
  std::string mode;  // "", "-t" or "-v"
  bool never = false, keepFolders = false;
};

bool ParseOption(const std::string& arg, Options& options) {
  if (arg == "-o") options.never = false;
  else if (arg == "-n") options.never = true;
  else if (arg == "-d") options.keepFolders = true;
  else if (arg == "-t" || arg == "-v") options.mode = arg;
  else if (arg.rfind("-s", 0) == 0 && arg.size() > 2) options.password = arg.substr(2);
  else return false;
  return true;
}

bool IsFolderArgument(const std::string& arg) {
  return !arg.empty() && (arg.back() == '/' || arg.back() == '\\');
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
    if (!ParseOption(argv[i], options)) return pk::UsageError("pkunzip", kUsage);
  }
  if (i >= argc) return pk::UsageError("pkunzip", kUsage);
  std::string archive = argv[i++];
  std::string folder;
  if (i < argc && IsFolderArgument(argv[i])) folder = argv[i++];

  std::vector<std::string> args{options.password};
  if (!options.mode.empty()) {
    args.push_back(options.mode);
  } else {
    if (!options.keepFolders) args.push_back("-j");
    args.push_back(options.never ? "-n" : "-o");
  }
  args.push_back(archive);
  args.insert(args.end(), argv + i, argv + argc);
  if (options.mode.empty() && !folder.empty()) {
    args.push_back("-d");
    args.push_back(folder);
  }
  int32_t result = pk::RunLibrary(pk::Entry::Unzip, args);
  if (result != 0) std::fprintf(stderr, "pkunzip: %s: %s\n", archive.c_str(), pk::ResultText(result).c_str());
  return pk::ExitStatus(result);
}
