// qwkbuild: writes the demonstration packet or a generated one.
#include <iostream>
#include <string>
#include <vector>

#include "tools/QwkbuildCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return ov::builder::runQwkbuild(args, std::cout, std::cerr);
}
