#pragma once
// The qwkbuild command, kept in the library so that it can be tested without
// starting a process:
//   qwkbuild demo <out.QWK>
//   qwkbuild generate <messages> <conferences> <out.QWK> [seed]
#include <ostream>
#include <string>
#include <vector>

namespace ov::builder {

// args without the program name; answers the exit status (0 done, 1 failed,
// 2 bad command line).
int runQwkbuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ov::builder
