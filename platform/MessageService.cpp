/*
 * Routes every message box through one MessageService: the installed one when set, else the
 * default, which starts as a console service writing to stderr. The shorthands all build a
 * MessageRequest and call show() on whichever service messageService() picks at that moment.
 */
#include "platform/MessageService.h"

#include <cstdio>

namespace ov {
namespace {

// The answer a box without a user gives: No for YesNo, Cancel for OkCancel and YesNoCancel, Abort
// for YesNoAbort, else Ok. So askYesNo answers false on the console.
MsgResult cancellingButton(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    case MsgButtons::YesNoAbort: return MsgResult::Abort;
    default: return MsgResult::Ok;
  }
}

// A program without windows: the text goes to stderr and nothing is agreed.
class ConsoleMessageService : public MessageService {
 public:
  MsgResult show(const MessageRequest& request) override {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return cancellingButton(request.buttons);
  }
};

ConsoleMessageService consoleService;
MessageService* fallback = &consoleService;
MessageService* installed = nullptr;

}  // namespace

MessageService& messageService() { return installed ? *installed : *fallback; }

void setMessageService(MessageService* service) { installed = service; }

void setDefaultMessageService(MessageService& service) { fallback = &service; }

MsgResult messageDlg(const std::string& text, MsgKind kind, MsgButtons buttons,
                     const std::string& caption) {
  return messageService().show(MessageRequest{text, kind, buttons, caption, std::nullopt});
}

void showError(const std::string& text) { messageDlg(text, MsgKind::Error); }

void showInfo(const std::string& text) { messageDlg(text, MsgKind::Information); }

bool askYesNo(const std::string& text, MsgKind kind) {
  return messageDlg(text, kind, MsgButtons::YesNo) == MsgResult::Yes;
}

bool askYesNoEnterNo(const std::string& text) {
  // Same as askYesNo except that No is named as the default answer; the empty caption takes the
  // application's title.
  return messageService().show(MessageRequest{text, MsgKind::Confirmation, MsgButtons::YesNo, {},
                                              MsgResult::No}) == MsgResult::Yes;
}

}  // namespace ov
