#pragma once
// Help on the program's own help file: an HTML file whose sections carry
// anchors named after help context numbers (<a name="8021">), plus the
// anchors "contents" and "helponhelp". The reader, its dialogs and the
// explorer library ask the installed service, which is a help window of ours
// in the programs and can be replaced by a recorder in tests.
#include <string>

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
const std::string& HelpFile();

void HelpContents();
void HelpContext(int context);
void HelpOnHelp();
// Closes the help window when it is open.
void HelpQuit();

// The anchor a request scrolls to: "contents", "helponhelp" or the context
// number.
std::string HelpAnchor(const HelpRequest& request);

}  // namespace ov
