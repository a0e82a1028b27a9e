#pragma once
// What pkzip and pkunzip share: calling the zip library's entries with an
// argument vector, reporting its callbacks on the console, and turning its
// result into a message and an exit status.
#include <cstdint>
#include <string>
#include <vector>

namespace pk {

enum class Entry { Zip, Unzip };

// Runs one library call; the first argument of args is the password.
int32_t RunLibrary(Entry entry, const std::vector<std::string>& args);

// A line for the user; empty for success.
std::string ResultText(int32_t result);

// The exit status: 0 for success, otherwise the result code divided by 10
// (every library code is a multiple of 10 below 2560).
int ExitStatus(int32_t result);

// Prints the usage text and answers the exit status for a bad command line.
int UsageError(const char* program, const char* usage);

}  // namespace pk
