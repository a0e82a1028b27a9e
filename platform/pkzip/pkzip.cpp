// pkzip: adds files to a zip archive (the reply packet) through the zip
// library. The archive is named as given; files are stored under their own
// names unless -p keeps their folders.
//
//   pkzip [-a|-f|-u|-d] [-m] [-r] [-p] [-0..-9] [-s<password>] archive file...
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pkzip/PkCommon.h"

namespace {

const char* const kUsage =
    "[-a|-f|-u|-d] [-m] [-r] [-p] [-0..-9] [-s<password>] archive file...";

struct Options {
  std::string password;
  std::string mode;  // "", "-f", "-u" or "-d"
  bool move = false, recurse = false, keepPaths = false;
  char level = '6';
};

bool ParseOption(const std::string& arg, Options& options) {
  if (arg == "-a") options.mode.clear();
  else if (arg == "-f" || arg == "-u" || arg == "-d") options.mode = arg;
  else if (arg == "-m") options.move = true;
  else if (arg == "-r") options.recurse = true;
  else if (arg == "-p") options.keepPaths = true;
  else if (arg.size() == 2 && arg[1] >= '0' && arg[1] <= '9') options.level = arg[1];
  else if (arg.rfind("-s", 0) == 0 && arg.size() > 2) options.password = arg.substr(2);
  else return false;
  return true;
}

std::vector<std::string> LibraryArgs(const Options& options, const std::string& archive,
                                     const std::vector<std::string>& files) {
  std::vector<std::string> args{options.password};
  if (options.mode == "-d") {
    args.push_back("-d");
  } else {
    if (!options.mode.empty()) args.push_back(options.mode);
    if (!options.password.empty()) args.push_back("-e");
    args.push_back(std::string("-") + options.level);
    if (options.move) args.push_back("-m");
    if (options.recurse) args.push_back("-r");
    if (!options.keepPaths) args.push_back("-j");
  }
  args.push_back(archive);
  args.insert(args.end(), files.begin(), files.end());
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
    if (!ParseOption(argv[i], options)) return pk::UsageError("pkzip", kUsage);
  }
  if (argc - i < 2) return pk::UsageError("pkzip", kUsage);
  std::string archive = argv[i++];
  std::vector<std::string> files(argv + i, argv + argc);
  int32_t result = pk::RunLibrary(pk::Entry::Zip, LibraryArgs(options, archive, files));
  if (result != 0) std::fprintf(stderr, "pkzip: %s: %s\n", archive.c_str(), pk::ResultText(result).c_str());
  return pk::ExitStatus(result);
}
