#pragma once
// Printing of plain text lines on the current printer. Like the message boxes,
// the code asks the installed service: a Qt printer in the programs, a
// recorder in the tests (ScriptedPrintService).
#include <memory>
#include <string>

namespace ov {

struct TextPrintRequest {
  std::string title;       // the document's name in the print queue
  std::string fontFamily;  // empty: the printer's default font
  double pointSize = 0;    // 0: the default size
  bool bold = false;
  bool italic = false;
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

class PrintService {
 public:
  virtual ~PrintService() = default;
  // nullptr when no printer can be opened.
  virtual std::unique_ptr<TextPrintJob> beginTextJob(const TextPrintRequest& request) = 0;
};

PrintService& printService();
// Installs a service (not owned); nullptr puts the Qt default back.
void setPrintService(PrintService* service);

}  // namespace ov
