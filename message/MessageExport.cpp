/*
 * Turns a message heading and the window's text lines into a saved file or printed copies. Saving
 * asks for a file name and writes SavedMessageBytes through SafeReplaceFile. Printing asks the
 * print service, builds PrintedMessageLines once and hands them to PrintOneCopy for each copy.
 * PrintOneCopy runs one print job under a status window and reports a failure in an error box. A
 * failed copy stops every copy after it.
 */
#include "message/MessageExport.h"

#include <QFontDatabase>

#include <memory>

#include "message/PrintStatusDialog.h"
#include "platform/Cp437.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"
#include "platform/PrintService.h"
#include "platform/safefiles/SafeReplace.h"

namespace ov {
namespace {

constexpr const char* kSaveFilter = "Text (*.txt);;All (*.*)";
constexpr const char* kPrintTitle = "OvrikQWK message";

// One copy on the printer, or into the file when one is named; false
// (after an error box) when it failed.
bool PrintOneCopy(const std::vector<std::string>& lines, QWidget* statusOwner,
                  const std::string& toFile = {}) {
  // The status window deletes itself when it is closed at the end, so nothing here deletes it;
  // repaint draws it before the job starts.
  auto* status = new TPrintStatusDlg(statusOwner);
  status->setAttribute(Qt::WA_DeleteOnClose);
  status->show();
  status->repaint();
  TextPrintRequest request;
  request.title = kPrintTitle;
  request.fontFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
  request.outputFile = toFile;
  const std::unique_ptr<TextPrintJob> job = printService().beginTextJob(request);
  // If no job could begin, why keeps its default reason. Lines stop at the first one that fails,
  // and finish runs only when every line went out.
  bool printed = job != nullptr;
  std::string why = toFile.empty() ? "no printer could be opened" : "it could not be created";
  for (std::size_t i = 0; printed && i < lines.size(); ++i) {
    printed = job->printLine(lines[i]);
    status->show();
  }
  if (printed) printed = job->finish();
  // A job that began but failed gives its own error text and is aborted; without a job there is
  // nothing to abort.
  if (job && !printed) {
    why = job->errorText();
    job->abort();
  }
  status->close();
  if (!printed)
    showError(toFile.empty() ? "Could not print the message: " + why
                             : "Could not print the message to the file " + toFile + ": " + why);
  return printed;
}

}  // namespace

std::string SavedMessageBytes(const MessageHeading& heading, const QStringList& lines) {
  std::string bytes;
  // The heading lines are already code page 437 bytes, so only the window's lines are converted.
  for (const std::string& line : SavedHeadingLines(heading)) bytes += line + "\r\n";
  for (const QString& line : lines) bytes += ToCp437(line) + "\r\n";
  return bytes;
}

std::vector<std::string> PrintedMessageLines(const MessageHeading& heading,
                                             const QStringList& lines) {
  std::vector<std::string> printed;
  // The heading goes from code page 437 to UTF-8 for the printer, while the window's lines only
  // get the margin in front.
  for (const std::string& line : PrintedHeadingLines(heading)) printed.push_back(Cp437ToUtf8(line));
  for (const QString& line : lines) printed.push_back(kPrintMargin + line.toStdString());
  return printed;
}

bool SaveMessageToFile(const MessageHeading& heading, const QStringList& lines) {
  FileDialogRequest request;
  request.title = kSaveMsgTitle;
  request.filter = kSaveFilter;
  request.defaultExt = "txt";
  const std::optional<std::string> file = dialogService().saveFile(request);
  // A cancelled dialog returns false with no error box.
  if (!file) return false;
  const ReplaceOutcome written = SafeReplaceFile(*file, SavedMessageBytes(heading, lines));
  if (written.ok) return true;
  showError("Could not write file " + *file + "\r" + written.errorText());
  return false;
}

void PrintMessageWithDialog(const MessageHeading& heading, const QStringList& lines,
                            QWidget* statusOwner) {
  const std::optional<PrintChoice> choice = printService().askPrint();
  if (!choice) return;
  const std::vector<std::string> printed = PrintedMessageLines(heading, lines);
  // With print to file, copy 1 goes to the file first and, after Yes, falls through to the printer
  // too. With two copies and a file, the file is written once and then the printer gets two
  // copies. No, or any failed copy, ends the loop.
  for (int copy = 1; copy <= choice->copies; ++copy) {
    if (copy == 1 && !choice->toFile.empty()) {
      // The file was chosen in the print dialog: it is asked for once, and
      // finished only when it was written.
      if (!PrintOneCopy(printed, statusOwner, choice->toFile)) return;
      if (messageDlg(kSendToPrinterAlsoText, MsgKind::Confirmation, MsgButtons::YesNo) !=
          MsgResult::Yes)
        return;
    }
    if (!PrintOneCopy(printed, statusOwner)) return;
  }
}

}  // namespace ov
