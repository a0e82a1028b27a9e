#pragma once
// The about box: the program's version and credits, its history from
// "history.txt" beside the program, and a page of thanks, one page per tab.
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace ov {

inline constexpr const char* kHistoryFileName = "history.txt";
inline constexpr const char* kHistoryMissingText = "Could not find history.txt file.";

class TLmAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // historyFolder: where "history.txt" is looked for (the program's folder).
  static constexpr int kHelpContext = 10;

  explicit TLmAboutDlg(QWidget* parent = nullptr, QString historyFolder = {});

  QPushButton* Button1 = nullptr;
  QTabBar* TabSet = nullptr;
  QStackedWidget* Notebook = nullptr;
  QLabel* Version = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* ThanksMemo = nullptr;

  void TabSetClick(int index);

 private:
  void FormCreate(const QString& historyFolder);
  QWidget* programInfoPage();
  QWidget* systemInfoPage();
  QWidget* historyPage();
  QWidget* thanksPage();
};

}  // namespace ov
