// The export table of libOvPrint.so: printing of text lines on the Qt
// printer, and the print and printer-setup dialogs that choose it.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <algorithm>

#include "platform/PrintLibrary.h"

namespace ov {
namespace {

// Where a job goes: a PDF file when one is named, else the printer of that
// name (the default printer when the name is empty).
struct PrintTarget {
  QString pdfFile;
  QString printerName;
};

// Lines are laid out top to bottom on the printable area of each page, in
// the request's font, wrapped at the page's width.
class QtTextPrintJob : public TextPrintJob {
 public:
  ~QtTextPrintJob() override {
    if (painter_.isActive()) abort();
  }

  bool begin(const TextPrintRequest& request, const PrintTarget& target) {
    printer_.setDocName(QString::fromStdString(request.title));
    if (!target.pdfFile.isEmpty()) {
      printer_.setOutputFormat(QPrinter::PdfFormat);
      printer_.setOutputFileName(target.pdfFile);
    } else if (!target.printerName.isEmpty()) {
      printer_.setPrinterName(target.printerName);
    }
    if (!painter_.begin(&printer_)) return false;
    QFont font = painter_.font();
    if (!request.fontFamily.empty()) font.setFamily(QString::fromStdString(request.fontFamily));
    if (request.pointSize > 0) font.setPointSizeF(request.pointSize);
    font.setBold(request.bold);
    font.setItalic(request.italic);
    painter_.setFont(font);
    page_ = QRectF(QPointF(0, 0), printer_.pageRect(QPrinter::DevicePixel).size());
    return true;
  }

  bool printLine(const std::string& line) override {
    const QString text = QString::fromStdString(line);
    constexpr int flags = Qt::TextWordWrap | Qt::TextExpandTabs;
    const QRectF needed = painter_.boundingRect(QRectF(0, 0, page_.width(), page_.height()), flags, text);
    const qreal height = std::max(needed.height(), qreal(painter_.fontMetrics().lineSpacing()));
    if (top_ > 0 && top_ + height > page_.height()) {
      if (!printer_.newPage()) {
        error_ = "the printer refused a new page";
        return false;
      }
      top_ = 0;
    }
    painter_.drawText(QRectF(0, top_, page_.width(), height), flags, text);
    top_ += height;
    return true;
  }

  bool finish() override {
    if (!painter_.end() || printer_.printerState() == QPrinter::Error) {
      error_ = "the printer reported an error";
      return false;
    }
    return true;
  }

  void abort() override {
    printer_.abort();
    if (painter_.isActive()) painter_.end();
  }

  std::string errorText() const override { return error_; }

 private:
  QPrinter printer_;
  QPainter painter_;
  QRectF page_;
  qreal top_ = 0;
  std::string error_;
};

std::unique_ptr<TextPrintJob> beginJob(const TextPrintRequest& request, const PrintTarget& target) {
  auto job = std::make_unique<QtTextPrintJob>();
  if (!job->begin(request, target)) return nullptr;
  return job;
}

// The printer the dialogs choose is kept for the jobs that follow; it is
// made on first use, once the application exists.
class QtPrintService : public PrintService {
 public:
  explicit QtPrintService(DialogParentFunction dialogParent) : dialogParent_(dialogParent) {}

  std::unique_ptr<TextPrintJob> beginTextJob(const TextPrintRequest& request) override {
    PrintTarget target;
    if (!request.outputFile.empty()) {
      target.pdfFile = QString::fromStdString(request.outputFile);
      return beginJob(request, target);
    }
    if (printer_) {
      target.pdfFile = printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName()
                                                                       : QString();
      target.printerName = printer_->printerName();
    }
    if (target.pdfFile.isEmpty() && target.printerName.isEmpty() &&
        QPrinterInfo::defaultPrinter().isNull())
      return nullptr;
    return beginJob(request, target);
  }

  std::optional<PrintChoice> askPrint() override {
    QPrintDialog dialog(&printer(), parent());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    PrintChoice choice;
    choice.copies = std::max(1, printer().copyCount());
    if (printer().outputFormat() == QPrinter::PdfFormat) {
      choice.toFile = printer().outputFileName().toStdString();
      // The file is printed into by the job that names it; the jobs that
      // follow go to the printer.
      printer().setOutputFileName(QString());
      printer().setOutputFormat(QPrinter::NativeFormat);
    }
    printer().setCopyCount(1);
    return choice;
  }

  void printerSetup() override {
    QPageSetupDialog dialog(&printer(), parent());
    dialog.exec();
  }

 private:
  QWidget* parent() const { return dialogParent_ ? dialogParent_() : nullptr; }

  QPrinter& printer() {
    if (!printer_) {
      printer_ = std::make_unique<QPrinter>();
      // The printer goes with the application, not after it.
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] { printer_.reset(); });
    }
    return *printer_;
  }

  DialogParentFunction dialogParent_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace
}  // namespace ov

extern "C" __attribute__((visibility("default"))) ov::PrintService* OvPrintCreateService(
    ov::DialogParentFunction dialogParent) {
  return new ov::QtPrintService(dialogParent);
}

extern "C" __attribute__((visibility("default"))) ov::TextPrintJob* OvPrintBeginPdfJob(
    const ov::TextPrintRequest* request, const char* pdfPath) {
  if (!request || !pdfPath) return nullptr;
  ov::PrintTarget target;
  target.pdfFile = QString::fromUtf8(pdfPath);
  return ov::beginJob(*request, target).release();
}
