#pragma once
// Help on the program's own help file: an HTML file whose sections carry
// anchors named after help context numbers (<a name="8021">), plus the
// anchors "contents" and "helponhelp". The reader, its dialogs and the
// explorer library ask the installed service, which is a help window of ours
// in the programs and can be replaced by a recorder in tests. The window's
// title names the section shown.
//
// Context help: a form, page, control, menu or menu item carries its help
// number (SetHelpContext). Once InstallContextHelp has run, F1 anywhere in
// the program opens the topic of the highlighted item of an open menu, else
// of the focused control, else of the nearest page or form holding it, up
// to its window. A window whose controls carry no number gets its F1 key
// as before.
#include <string>

class QObject;
class QWidget;

namespace ov {

enum class HelpCommand { Contents, Context, HelpOnHelp, Quit };

struct HelpRequest {
  HelpCommand command = HelpCommand::Contents;
  std::string file;  // the help file in force
  int context = 0;   // for HelpCommand::Context
};

class HelpService {
 public:
  virtual ~HelpService() = default;
  virtual void show(const HelpRequest& request) = 0;
};

// The installed service; the help window until another one is installed.
HelpService& helpService();
// Installs a service (not owned); nullptr puts the help window back.
void setHelpService(HelpService* service);

// The application's help file; every command below uses it.
void SetHelpFile(const std::string& path);

void HelpContents();
void HelpContext(int context);
void HelpOnHelp();
// Closes the help window when it is open.
void HelpQuit();

// The anchor a request scrolls to: "contents", "helponhelp" or the context
// number.
std::string HelpAnchor(const HelpRequest& request);

// The help number of a widget, menu or menu item (0: none).
void SetHelpContext(QObject* object, int context);
int HelpContextOf(const QObject* object);
// The topic F1 opens from this widget: its own number, else that of the
// nearest widget holding it, up to and including its window (0: none). An
// open menu gives its highlighted item's number, else its own.
int ContextHelpFor(const QWidget* widget);
// F1 opens the topic of what has the focus (above) in every window of the
// program; safe to call again.
void InstallContextHelp();

}  // namespace ov
