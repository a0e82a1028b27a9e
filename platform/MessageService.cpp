#include "platform/MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace ov {
namespace {

QMessageBox::Icon iconFor(MsgKind kind) {
  switch (kind) {
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::Information;
  }
}

QMessageBox::StandardButtons buttonsFor(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNoAbort: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

MsgResult resultFor(int button) {
  switch (button) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
  }
}

class QtMessageService : public MessageService {
 public:
  MsgResult show(const MessageRequest& request) override {
    const QString caption = request.caption.empty()
                                ? QApplication::applicationDisplayName()
                                : QString::fromStdString(request.caption);
    QMessageBox box(iconFor(request.kind), caption, QString::fromStdString(request.text),
                    buttonsFor(request.buttons), QApplication::activeWindow());
    return resultFor(box.exec());
  }
};

QtMessageService qtService;
MessageService* installed = nullptr;

}  // namespace

MessageService& messageService() { return installed ? *installed : qtService; }

void setMessageService(MessageService* service) { installed = service; }

MsgResult messageDlg(const std::string& text, MsgKind kind, MsgButtons buttons,
                     const std::string& caption) {
  return messageService().show(MessageRequest{text, kind, buttons, caption});
}

void showError(const std::string& text) { messageDlg(text, MsgKind::Error); }

void showInfo(const std::string& text) { messageDlg(text, MsgKind::Information); }

bool askYesNo(const std::string& text, MsgKind kind) {
  return messageDlg(text, kind, MsgButtons::YesNo) == MsgResult::Yes;
}

}  // namespace ov
