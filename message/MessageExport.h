#pragma once
// Saving and printing a message the way the viewer and the editor do it:
// the heading of the message on show (MessageLayout), then the window's own
// text lines. Printing asks the print dialog, prints each copy asked for
// with the print status window up, and, when the dialog chose print to
// file, first prints into that file and asks whether the printer should
// have the copies too.
#include <QStringList>

#include "message/MessageLayout.h"

class QWidget;

namespace ov {

inline constexpr const char* kSaveMsgTitle = "Save Msg to File";
inline constexpr const char* kSendToPrinterAlsoText =
    "Finished printing to file. Send Msg to printer also?";

// The bytes of the saved file: the heading, then the lines, each ended by
// CR LF (code page 437).
std::string SavedMessageBytes(const MessageHeading& heading, const QStringList& lines);
// The lines as the printer gets them (UTF-8): the heading, then each line
// behind the margin.
std::vector<std::string> PrintedMessageLines(const MessageHeading& heading,
                                             const QStringList& lines);

// Asks for the file and writes it; false when cancelled or when the file
// could not be written (an error box names it).
bool SaveMessageToFile(const MessageHeading& heading, const QStringList& lines);
// The print dialog, then the copies; statusOwner owns the status window.
void PrintMessageWithDialog(const MessageHeading& heading, const QStringList& lines,
                            QWidget* statusOwner);

}  // namespace ov
