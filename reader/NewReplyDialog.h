#pragma once
// The new reply packet dialog: the boards the reader has kept a board
// folder for, by name; the chosen board's BBS ID starts a reply packet
// without a mail packet.
#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace ov {

class TCreateNewRepForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Create New Reply Packet";
  static constexpr const char* kPrompt = "Select BBS to send messages to :";

  // dataDir: the folder holding the board folders.
  explicit TCreateNewRepForm(const std::string& dataDir, QWidget* parent = nullptr);

  // The BBS ID (code page 437) of the board chosen; empty when none is.
  const std::string& SelectedBbsId() const { return selectedBbsId_; }
  // The BBS ID of the board in that row; empty outside the list.
  std::string BbsIdOfRow(int row) const;

  void done(int result) override;

  QLabel* Label1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // Ok
  QPushButton* Button2 = nullptr;  // Cancel

 private:
  void FormCreate(const std::string& dataDir);
  void ListBox1Click();

  std::string selectedBbsId_;
};

// Shows the dialog over the boards of the data folder; the chosen BBS ID,
// cut to 8 characters, or nothing when cancelled.
std::optional<std::string> AskNewReplyBoard(QWidget* parent = nullptr);

}  // namespace ov
