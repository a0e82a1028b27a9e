#pragma once
// The program's main block: the first instance shows the logo, creates the
// main window and runs the event loop; a later one hands its command line
// over to the first and ends without a window.
#include <QDir>
#include <QStringList>

#include <string>

namespace ov {

class SingleInstance;

inline constexpr const char* kApplicationTitle = "OvrikQWK Mail Reader";
inline constexpr const char* kVersionText = "1.0";

int ReaderMain(int argc, char** argv);

// The hand-over line of a later instance: its arguments joined by single
// blanks (a long name with blanks arrives split), the first made absolute
// against the instance's own folder, since the first instance runs
// elsewhere. Empty without arguments.
std::string HandOverLine(const QStringList& arguments, const QDir& currentDir = QDir::current());

// Writes the line as "Current" (only when there are arguments) and sends the
// open-packet message to the first instance. False when it did not answer.
bool HandOverToFirstInstance(SingleInstance& instance, const QStringList& arguments);

}  // namespace ov
