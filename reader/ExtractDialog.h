#pragma once
// The extract dialog: where an attached file of the packet is to be
// extracted, and whether it is to be deleted from the mail packet
// afterwards. The extract command fills the file's name, size and date,
// shows it modally and, after Extract, reads the destination and the box.
#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ov {

class TExtractForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8281;
  static constexpr QSize kClientSize{401, 145};

  explicit TExtractForm(QWidget* parent = nullptr);

  // The folder to extract to (UTF-8).
  const std::string& Destination() const { return destination_; }

  QLabel* Name = nullptr;
  QLabel* Size = nullptr;
  QLabel* Date = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button2 = nullptr;
  QCheckBox* DeleteAttached = nullptr;
  QPushButton* ExtractBtn = nullptr;
  QPushButton* Button1 = nullptr;

  void FormCreate();
  void Edit1Change();
  void Button2Click();
  void ExtractBtnClick();

 private:
  // The folder picker, starting from the destination; a confirmed folder
  // becomes the destination and the edit's text.
  void PickDestination();
  void EnableExtract();

  std::string destination_;
};

}  // namespace ov
