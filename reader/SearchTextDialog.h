#pragma once
// The search-text input of the "Grep" command. Whatever closes it, the text
// typed is kept as the packet state's search text; the dialog's result says
// whether the user asked for the search (Ok or Enter) or not.
#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace ov {

class SingleLineEdit;

class TSearchForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8601;

  explicit TSearchForm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  SingleLineEdit* SearchEdit = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button1 = nullptr;

  void done(int result) override;

 private:
  void SearchEditKeyDown();
  void FormClose();
};

// Shows the search input modally with the last search text; the text typed
// (code page 437) when Ok or Enter closed it, nothing when it was cancelled.
std::optional<std::string> AskSearchText(QWidget* parent = nullptr);

}  // namespace ov
