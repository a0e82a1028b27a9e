#pragma once
// TSendDlg, the modal compose dialog ("New Message", "Reply Message",
// "Edit Message"): recipient, sender, Fido address, subject, conference,
// tagline and the Private, Quote, Carbons, Attach and Tag boxes on the first
// page, the file to attach on the second. Its rules live in SendDlgRules;
// this class shows them and hands each event to them.
#include <QComboBox>
#include <QDialog>
#include <functional>

#include "message/ComposeRules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ov {

// A combo box that reports the opening of its list before it shows.
class DropDownComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  void showPopup() override;
};

class TSendDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8251;

  // Fills the fields from the compose state (FormCreate).
  explicit TSendDlg(QWidget* parent = nullptr);

  // What the new-message command does after creation: To and Subject
  // emptied, Quote disabled.
  void ClearForNewMessage();
  // A new message to an address found in a message: To holds the address,
  // EMail is ticked, Subject is empty and Quote disabled.
  void ClearForMessageTo(const QString& address);
  // Shows the folder on the "&Select File" page and selects the file in it.
  void SelectFile(const QString& path);

  SendDlgRules Rules;

  QTabWidget* SendBook = nullptr;
  QWidget* PostPage = nullptr;
  QWidget* FilePage = nullptr;
  QPushButton* OkBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QComboBox* ToEdit = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QComboBox* FromEdit = nullptr;
  QLineEdit* NetMailEdit = nullptr;
  QLineEdit* SubjectEdit = nullptr;
  QComboBox* ConfComboBox = nullptr;
  DropDownComboBox* TagEdit = nullptr;
  QCheckBox* PrivateCheck = nullptr;
  QCheckBox* QuoteCheck = nullptr;
  QCheckBox* Carbons = nullptr;
  QCheckBox* Attach = nullptr;
  QCheckBox* TagBox = nullptr;
  QCheckBox* EMail = nullptr;
  QListWidget* DirectoryListBox1 = nullptr;
  QListWidget* FileListBox1 = nullptr;

  void OKBtnClick();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPostPage();
  void BuildFilePage();
  void Connect();
  void ShowFolder(const QString& folder);

  // Copies the controls into the rules, runs the handler, shows the result.
  void Run(const std::function<void()>& handler);
  void Pull();
  void Push();
  void ApplyFocus();

  QString folder_;
  bool running_ = false;
  bool closing_ = false;
};

}  // namespace ov
