#pragma once
// TTagMan, the "Tagline Manager": the list of taglines the compose dialog
// offers, kept sorted, with Add, Edit and Remove; the tagline file is read
// when it opens and written whole when it closes.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace ov {

class TTagMan : public QDialog {
  Q_OBJECT

 public:
  explicit TTagMan(QWidget* parent = nullptr);

  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // "&Add"
  QPushButton* Button2 = nullptr;  // "&Edit"
  QPushButton* Button3 = nullptr;  // "&Remove"
  QPushButton* Button4 = nullptr;  // "&Close"

  void FormCreate();
  void FormClose();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click() { reject(); }

  void done(int result) override;

 private:
  QStringList Entries() const;
  // Fills the list (sorted) and selects the entry equal to the text.
  void ShowEntries(QStringList entries, const QString& select);

  std::string fileName_;
  bool unreadable_ = false;  // the file exists but could not be read
  bool changed_ = false;
  bool closed_ = false;
};

// The main window's tagline command: the manager, modal.
void ShowTaglineManager(QWidget* parent);

}  // namespace ov
