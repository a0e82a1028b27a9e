#pragma once
// Running crash_helper (CrashHelper.cpp) from a test: the program beside
// the test, its standard output kept in a file, and what the run left.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/crash/CrashSession.h"
#include "tests/support/TestSupport.h"
#include "tools/PacketDescription.h"

extern char** environ;

namespace ov::test {

struct HelperRun {
  bool killed = false;  // by SIGKILL
  int exitCode = -1;
  std::string output;
};

// crash_helper with the arguments, in the test's environment (its data
// folder is the test's).
inline HelperRun RunCrashHelper(const std::vector<std::string>& args) {
  const std::string program =
      QCoreApplication::applicationDirPath().toStdString() + "/crash_helper";
  const std::string out = (tempDir() / "helper-output.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  HelperRun run;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = readFileBytes(out);
  return run;
}

// A reply the session posts, and the edit of a reply, as the packet builder
// would describe them: from the packet's user, the text after the empty
// line every post begins with.
inline builder::Message SessionPost(const std::string& subject, const std::string& user) {
  return {.conference = session::kReplyConference, .to = session::kReplyTo, .from = user,
          .subject = subject, .lines = {"", session::kPostedText}};
}

inline builder::Message SessionEdit(const builder::Message& reply, const std::string& user) {
  return {.conference = reply.conference, .to = reply.to, .from = user,
          .subject = reply.subject + session::kEditedMark, .reference = reply.reference,
          .lines = {"", session::kEditedText}};
}

// The lines of the output that begin with the text: the fault points of a
// phase a "list" run passed ("post2/"), or the message boxes ("box: ").
inline std::vector<std::string> OutputLines(const std::string& output, const std::string& lead) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(lead)) lines.push_back(line);
  return lines;
}

// What an interrupted write left in the folder: hidden files (the pending
// files of a replacement) and empty folders.
inline std::vector<std::string> LeftOversIn(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') || (entry.is_directory() && std::filesystem::is_empty(entry.path())))
      found.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  return found;
}

}  // namespace ov::test
