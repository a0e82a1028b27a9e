#pragma once
// TCarbonForm, the "Carbon Copy Manager": the names a message is also sent
// to, typed one at a time or imported from a carbon list file (*.cc, one
// name per line). Posting shows it when the compose dialog's Carbons box was
// ticked and writes the names as "CC: " lines at the top of the message.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace ov {

class TCarbonForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCarbonForm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // "Primary reciever"
  QLabel* Label2 = nullptr;  // the message's recipient, set by the caller
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // "&Add"
  QPushButton* Button2 = nullptr;  // "&Remove"
  QPushButton* Button3 = nullptr;  // "&Import"
  QPushButton* Button4 = nullptr;  // "&Ok"
  QPushButton* Button5 = nullptr;  // "&Cancel"

  void Button1Click();
  void Button2Click();
  void Button3Click();

  // The names in the order added (code page 437).
  std::vector<std::string> Names() const;
};

// Shows the manager with the primary recipient (code page 437); the names
// when it was closed with Ok, nothing when cancelled.
std::optional<std::vector<std::string>> AskCarbonCopies(const std::string& primaryRecipient,
                                                        QWidget* parent);

}  // namespace ov
