/*
 * Builds an about box: a stack of pages with a tab bar beneath it and an Ok button at the side.
 * The constructor creates four pages. FormCreate then sets the version label and thanks text,
 * removes the system info page and adds one tab per remaining page, captioned with the page's
 * object name. It also loads the history text from a file. TabSetClick shows the page whose index
 * the chosen tab has.
 */
#include "reader/Aboutdlg.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "components/AppPaths.h"
#include "components/MemoryGauge.h"
#include "platform/Help.h"
#include "reader/Ovlogo.h"

namespace ov {
namespace {

constexpr QSize kClientSize(495, 229);

const char* const kThanksText =
    "Thanks to the sysops who keep their boards running, to the authors of the "
    "QWK and QWKE formats, and to every caller who sent a report or an idea.";

// Memos scroll rather than wrap, with a vertical scroll bar always shown; the thanks page turns
// wrapping back on.
QPlainTextEdit* readOnlyMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

}  // namespace

TLmAboutDlg::TLmAboutDlg(QWidget* parent, QString historyFolder) : QDialog(parent) {
  setObjectName("LmAboutDlg");
  SetHelpContext(this, kHelpContext);
  setWindowTitle("OvrikQWK");
  setFixedSize(kClientSize);

  Notebook = new QStackedWidget(this);
  Notebook->setObjectName("Notebook");
  Notebook->addWidget(programInfoPage());
  Notebook->addWidget(systemInfoPage());
  Notebook->addWidget(historyPage());
  Notebook->addWidget(thanksPage());
  TabSet = new QTabBar(this);
  TabSet->setObjectName("TabSet");
  TabSet->setShape(QTabBar::RoundedSouth);
  Button1 = new QPushButton("&Ok", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // Connected before any tab exists: adding the first tab in FormCreate makes it current, and this
  // slot then shows page 0.
  connect(TabSet, &QTabBar::currentChanged, this, &TLmAboutDlg::TabSetClick);

  auto* left = new QVBoxLayout;
  left->addWidget(Notebook, 1);
  left->addWidget(TabSet);
  auto* right = new QVBoxLayout;
  right->addWidget(Button1);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);

  // An empty folder argument means the application's resource folder.
  FormCreate(historyFolder.isEmpty() ? QString::fromStdString(AppPaths::resourceDir())
                                     : historyFolder);
  // The designed size, or more where the desktop's font needs it: no text
  // of the box is cut.
  setFixedSize(kClientSize.expandedTo(sizeHint()));
}

QWidget* TLmAboutDlg::programInfoPage() {
  auto* page = new QWidget;
  page->setObjectName("Program Info");
  auto* group = new QGroupBox("About", page);
  auto* picture = new QLabel(group);
  picture->setPixmap(ProductPicture(QSize(120, 96)));
  Version = new QLabel(group);
  Version->setObjectName("Version");
  auto* credits = new QLabel("Halvorn Software Development\nOffline reader for QWK and QWKE mail packets",
                             group);
  auto* text = new QVBoxLayout;
  text->addWidget(Version);
  text->addWidget(credits);
  text->addStretch(1);
  auto* row = new QHBoxLayout(group);
  row->addWidget(picture);
  row->addLayout(text, 1);
  (new QVBoxLayout(page))->addWidget(group);
  return page;
}

// The machine's memory in three gauges. The page belongs to the box's
// design, but FormCreate takes it out: the box shows three pages.
QWidget* TLmAboutDlg::systemInfoPage() {
  auto* page = new QWidget;
  page->setObjectName("System Info");
  auto* grid = new QGridLayout(page);
  // Each gauge gets its caption in column 0 and the gauge in column 1; the stretch row after the
  // last one keeps them at the top.
  const std::pair<const char*, ThgResourceGauge::TMonitorType> gauges[] = {
      {"GDI", ThgResourceGauge::mtGDI},
      {"System", ThgResourceGauge::mtSystem},
      {"User", ThgResourceGauge::mtUser}};
  int row = 0;
  for (const auto& [caption, monitor] : gauges) {
    auto* gauge = new ThgResourceGauge(page);
    gauge->setObjectName(QString("hgResourceGauge%1").arg(row + 1));
    gauge->setMonitor(monitor);
    gauge->setFixedSize(100, 25);
    grid->addWidget(new QLabel(caption, page), row, 0);
    grid->addWidget(gauge, row, 1);
    ++row;
  }
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TLmAboutDlg::historyPage() {
  auto* page = new QWidget;
  page->setObjectName("Whats New");
  auto* group = new QGroupBox("History", page);
  Memo1 = readOnlyMemo(group, "Memo1");
  (new QVBoxLayout(group))->addWidget(Memo1);
  (new QVBoxLayout(page))->addWidget(group);
  return page;
}

QWidget* TLmAboutDlg::thanksPage() {
  auto* page = new QWidget;
  page->setObjectName("Thanks");
  ThanksMemo = readOnlyMemo(page, "ThanksMemo");
  ThanksMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  (new QVBoxLayout(page))->addWidget(ThanksMemo);
  return page;
}

void TLmAboutDlg::FormCreate(const QString& historyFolder) {
  Version->setText("OvrikQWK v1.0 32bit");
  // The page is found by the object name its builder set. Removing it before the tabs are made
  // keeps each tab index equal to its page index, which TabSetClick relies on.
  if (QWidget* systemInfo = Notebook->findChild<QWidget*>("System Info")) {
    Notebook->removeWidget(systemInfo);
    delete systemInfo;
  }
  // Tab captions are the pages' object names, so the box shows "Program Info", "Whats New" and
  // "Thanks".
  for (int i = 0; i < Notebook->count(); ++i) TabSet->addTab(Notebook->widget(i)->objectName());
  TabSet->setCurrentIndex(0);
  Notebook->setCurrentIndex(0);
  ThanksMemo->setPlainText(kThanksText);

  // The file is read whole as UTF-8; when it cannot be opened, the memo shows two empty lines and
  // then the missing-history text.
  QFile history(QDir(historyFolder).filePath(kHistoryFileName));
  if (history.open(QIODevice::ReadOnly))
    Memo1->setPlainText(QString::fromUtf8(history.readAll()));
  else
    Memo1->setPlainText(QString("\n\n") + kHistoryMissingText);
}

void TLmAboutDlg::TabSetClick(int index) {
  // Indexes outside the pages are ignored, such as the -1 QTabBar reports when it has no current
  // tab.
  if (index >= 0 && index < Notebook->count()) Notebook->setCurrentIndex(index);
}

}  // namespace ov
