#pragma once
// Modal message boxes for the whole system. The engine never shows a widget
// itself: it asks the installed service, which is a Qt message box in the
// programs (installDesktopServices) and a scripted answerer in the tests.
#include <optional>
#include <string>

namespace ov {

enum class MsgKind { Error, Warning, Information, Confirmation };
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoAbort, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Abort };

struct MessageRequest {
  std::string text;     // UTF-8, exactly as the user is to read it
  MsgKind kind = MsgKind::Information;
  MsgButtons buttons = MsgButtons::Ok;
  std::string caption;  // empty: the application's title
  // The button Enter presses; none named: the first.
  std::optional<MsgResult> defaultAnswer;
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual MsgResult show(const MessageRequest& request) = 0;
};

// The installed service, else the default: a Qt message box once
// installDesktopServices() has run, before that a console service that writes
// the text to stderr and answers the cancelling button.
MessageService& messageService();
// Installs a service (not owned); nullptr puts the default back.
void setMessageService(MessageService* service);
// Makes a service (not owned) the default that nullptr puts back.
void setDefaultMessageService(MessageService& service);

// Shows one box and answers the button pressed.
MsgResult messageDlg(const std::string& text, MsgKind kind,
                     MsgButtons buttons = MsgButtons::Ok,
                     const std::string& caption = {});

// Shorthands for the common cases.
void showError(const std::string& text);
void showInfo(const std::string& text);
// A confirmation with Yes and No; true only for Yes.
bool askYesNo(const std::string& text, MsgKind kind = MsgKind::Confirmation);
// The same where Yes throws the user's work away: Enter answers No.
bool askYesNoEnterNo(const std::string& text);

}  // namespace ov
