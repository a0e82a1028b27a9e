#pragma once
// Printing of plain text lines on the current printer, and the print and
// printer-setup dialogs that choose it. Like the message boxes, the code asks
// the installed service: a Qt printer in the programs, a recorder in the
// tests (ScriptedPrintService).
#include <memory>
#include <optional>
#include <string>

namespace ov {

struct TextPrintRequest {
  std::string title;       // the document's name in the print queue
  std::string fontFamily;  // empty: the printer's default font
  double pointSize = 0;    // 0: the default size
  bool bold = false;
  bool italic = false;
  // Not empty: the job is laid out into this file (PDF) instead of going
  // to the printer.
  std::string outputFile;
};

// One print job, line by line. Nothing reaches the printer before finish();
// abort() throws the job away.
class TextPrintJob {
 public:
  virtual ~TextPrintJob() = default;
  // line: UTF-8 without its line break; tabs are expanded, long lines wrap.
  virtual bool printLine(const std::string& line) = 0;
  virtual bool finish() = 0;
  virtual void abort() = 0;
  // Why the last step failed.
  virtual std::string errorText() const = 0;
};

// What the print dialog answered.
struct PrintChoice {
  int copies = 1;
  // The file the dialog's "Print to file" chose (UTF-8); empty when it chose
  // a printer.
  std::string toFile;
};

class PrintService {
 public:
  virtual ~PrintService() = default;
  // nullptr when no printer can be opened.
  virtual std::unique_ptr<TextPrintJob> beginTextJob(const TextPrintRequest& request) = 0;
  // The print dialog, offering print to file; nothing when cancelled. The
  // printer chosen there takes the jobs that follow, one copy each (the
  // caller prints as many copies as were asked for); a file chosen there is
  // printed into by a job that names it (TextPrintRequest::outputFile).
  virtual std::optional<PrintChoice> askPrint() = 0;
  // The printer setup dialog.
  virtual void printerSetup() = 0;
};

PrintService& printService();
// Installs a service (not owned); nullptr puts the default back.
void setPrintService(PrintService* service);
// Makes a service (not owned) the default that nullptr puts back; the Qt
// printer is the default until then.
void setDefaultPrintService(PrintService& service);

// A job that Qt lays out into a PDF file instead of a printer: the printer's
// own layout, for a print to file and for tests. nullptr when the file
// cannot be written.
std::unique_ptr<TextPrintJob> beginPdfTextJob(const TextPrintRequest& request,
                                              const std::string& pdfPath);

}  // namespace ov
