#pragma once
// What every test gets from the shared test main: the scripted services,
// installed before the first test, and a fresh temporary folder per test.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/ScriptedPrintService.h"
#include "platform/ScriptedServices.h"

namespace ov::test {

ScriptedMessageService& messages();
ScriptedDialogService& dialogs();
// The defaults a test falls back on when it installs no printer or shell of
// its own: print jobs and print dialogs are recorded, links and programs
// recorded instead of opened or started.
ScriptedPrintService& printer();
ScriptedShellService& shell();

// A folder of its own for the running test, empty at its start and removed
// after it. The registry file (OVQWK_REGISTRY) and data folder (OVQWK_DATA)
// also start empty for every test.
std::filesystem::path tempDir();
std::filesystem::path dataDir();
std::filesystem::path registryFile();

// A number from the environment, for a longer run of a test; otherwise when
// the variable is not set.
int fromEnvironment(const char* name, int otherwise);

// ../shared beside the project (fixtures written by other software).
std::filesystem::path sharedDir();

// Runs the work queued so far (posted events, timers that are due, deferred
// deletes) without waiting: before a check that something did not happen.
void runQueuedEvents();
// Lets events run until the condition holds; false when it still does not
// after five seconds.
bool eventually(const std::function<bool()>& condition);

// Answers the next modal dialog once it is up: answer gets the dialog and
// closes it. Any other modal dialog, or none within five seconds, fails the
// test (a modal dialog of another kind is closed so the test goes on).
void answerModalWidget(const std::function<bool(QWidget*)>& isWanted,
                       const std::function<void(QWidget*)>& answer);
template <typename T>
void answerModal(std::function<void(T*)> answer) {
  answerModalWidget([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                    [answer](QWidget* w) { answer(qobject_cast<T*>(w)); });
}

// Bytes of a file, and writing bytes to a file (creating folders).
std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes);
// The names of what a folder holds, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& folder);

}  // namespace ov::test
