#include "platform/PrintService.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <algorithm>

namespace ov {
namespace {

// Lines are laid out top to bottom on the printable area of each page, in
// the request's font, wrapped at the page's width.
class QtTextPrintJob : public TextPrintJob {
 public:
  ~QtTextPrintJob() override {
    if (painter_.isActive()) abort();
  }

  bool begin(const TextPrintRequest& request) {
    printer_.setDocName(QString::fromStdString(request.title));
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

class QtPrintService : public PrintService {
 public:
  std::unique_ptr<TextPrintJob> beginTextJob(const TextPrintRequest& request) override {
    if (QPrinterInfo::defaultPrinter().isNull()) return nullptr;
    auto job = std::make_unique<QtTextPrintJob>();
    if (!job->begin(request)) return nullptr;
    return job;
  }
};

QtPrintService qtService;
PrintService* installed = nullptr;

}  // namespace

PrintService& printService() { return installed ? *installed : qtService; }

void setPrintService(PrintService* service) { installed = service; }

}  // namespace ov
