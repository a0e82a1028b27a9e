/*
 * Builds the OLMS door dialog from kDoorListKinds. TOLMSSetup creates one TDoorListPage per kind
 * in a stacked widget and puts a tab bar below it, whose tabs take the pages' object names. A page
 * fills its list from its kind's loader only when the door's control bits allow that list;
 * otherwise it disables its group box. Add and Remove first queue a door command through
 * AppendToDoorExt and change the list only when that succeeds.
 */
#include "reader/DoorOptionsDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "packet/DoorId.h"
#include "packet/FileNames.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "platform/MessageService.h"

namespace ov {

// Order matters: TOLMSSetup assigns these to the keywords, filters and twits pages by index, and
// each pageName becomes a tab caption.
const std::array<DoorListKind, 3> kDoorListKinds = {{
    {DoorList::Keyword, DoorControl::Keyword, &DoorSettingsRecord::MaxKeywords, &LoadKeywords,
     "Keywords", "GroupBox1", "Keywords", "Text you wish to search for in messages.", "MaxF",
     "KeywordsListBox", "KewordAddBtn", "KeywordRemoveBtn", "Add Keyword",
     "Enter text to search for within messages.", " from message keyword searches.", " keywords."},
    {DoorList::Filter, DoorControl::Filter, &DoorSettingsRecord::MaxFilters, &LoadFilters,
     "Filters", "GroupBox2", "Filters", "Text you do not wish messages to contain.", "MaxFil",
     "FilterListBox", "FilterAddBtn", "FilterRemoveBtn", "Add Filter",
     "Enter text that you wish messages not to contain.",
     " from message you do not wish to recieve.", " filters."},
    {DoorList::Twit, DoorControl::Twit, &DoorSettingsRecord::MaxTwits, &LoadTwits, "Twits",
     "GroupBox3", "Twit list", "People you do not wish to receive mail from.", "MaxT",
     "TwitListBox", "TwitAddBtn", "TwitRemoveBtn", "Add Twit",
     "Enter a Name you do not wish to receive mail from.",
     " from message you do not wish to recieve.", " twits."},
}};

namespace {

// Each row keeps its raw code page 437 bytes under this role, so comparisons and door commands use
// those bytes rather than the converted display text.
constexpr int kEntryRole = Qt::UserRole;

// The entry a row lists, code page 437.
std::string EntryOf(const QListWidgetItem* item) {
  return item->data(kEntryRole).toByteArray().toStdString();
}

// The door reads a line per command: only the first line typed counts.
std::string FirstLine(const std::string& text) {
  // With no line break find_first_of returns npos and substr takes the whole text; "ab\r\ncd"
  // gives "ab".
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

TDoorListPage::TDoorListPage(const DoorListKind& kind, const DoorSettingsRecord& door,
                             QWidget* parent)
    : QWidget(parent), kind_(kind), limit_(door.*kind.limit) {
  setObjectName(kind.pageName);
  GroupBox = new QGroupBox(kind.groupCaption, this);
  GroupBox->setObjectName(kind.groupName);
  Explanation = new QLabel(kind.explanation, GroupBox);
  Explanation->setWordWrap(true);
  MaxLabel = new QLabel(QString("(Max %1)").arg(limit_), GroupBox);
  MaxLabel->setObjectName(kind.limitLabelName);
  ListBox = new QListWidget(GroupBox);
  ListBox->setObjectName(kind.listName);
  AddBtn = new QPushButton("&Add", GroupBox);
  AddBtn->setObjectName(kind.addName);
  RemoveBtn = new QPushButton("&Remove", GroupBox);
  RemoveBtn->setObjectName(kind.removeName);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(RemoveBtn);
  buttons->addStretch(1);
  buttons->addWidget(MaxLabel);
  auto* row = new QHBoxLayout;
  row->addWidget(ListBox, 1);
  row->addLayout(buttons);
  auto* inGroup = new QVBoxLayout(GroupBox);
  inGroup->addWidget(Explanation);
  inGroup->addLayout(row, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox);

  // Without this kind's bit in ControlTypes nothing is loaded and the whole group, buttons
  // included, is disabled.
  if (door.ControlTypes & kind.capability) {
    std::vector<std::string> entries;
    kind.load(entries);
    for (const std::string& entry : entries) addEntry(entry);
  } else {
    GroupBox->setEnabled(false);
  }
}

void TDoorListPage::addEntry(const std::string& entry) {
  auto* item = new QListWidgetItem(FromCp437(entry), ListBox);
  item->setData(kEntryRole, QByteArray::fromStdString(entry));
}

std::vector<std::string> TDoorListPage::entries() const {
  std::vector<std::string> list;
  for (int i = 0; i < ListBox->count(); ++i)
    list.push_back(EntryOf(ListBox->item(i)));
  return list;
}

void TDoorListPage::AddClick() {
  // The limit counts listed rows, so with a limit of 10 and 10 rows the add is refused before any
  // prompt.
  if (ListBox->count() >= limit_) {
    showInfo("The BBS only allows " + std::to_string(limit_) + kind_.overLimitTail);
    return;
  }
  std::string typed;
  if (!AskForText(kind_.addCaption, kind_.addPrompt, typed, static_cast<int>(kShortStringMax)))
    return;
  // The check and the queued command both use the first line only, converted to code page 437 and
  // upper-cased.
  const std::string text = UpperCase(ToCp437(QString::fromStdString(FirstLine(typed))));
  if (text.empty()) return;
  // "<KEYWORD> -text" is the door's removal command.
  if (text.front() == '-') {
    messageDlg("A text beginning with \"-\" can not be added: the door would read it as a removal.",
               MsgKind::Warning);
    return;
  }
  // The row is added only after the command is written, so a failed write leaves the list
  // unchanged.
  if (!AppendToDoorExt(DoorListAddLine(kind_.list, text))) return;
  addEntry(text);
}

void TDoorListPage::RemoveClick() {
  QListWidgetItem* item = ListBox->currentItem();
  // A current item need not be selected, so both are required before anything is removed.
  if (!item || !item->isSelected()) {
    showInfo("Please make a selection from list first.");
    return;
  }
  const std::string entry = EntryOf(item);
  if (messageDlg("Remove " + Cp437ToUtf8(entry) + kind_.removeQuestionTail, MsgKind::Information,
                 MsgButtons::YesNo) != MsgResult::Yes)
    return;
  // The removal is queued before any row is deleted, and a failed write keeps every row.
  if (!AppendToDoorExt(DoorListRemoveLine(kind_.list, entry))) return;
  // The door removes the value, however often it was listed.
  for (int row = ListBox->count() - 1; row >= 0; --row)
    if (EntryOf(ListBox->item(row)) == entry) delete ListBox->item(row);
}

TOLMSSetup::TOLMSSetup(QWidget* parent) : QDialog(parent) {
  setObjectName("OLMSSetup");
  setWindowTitle("Configure OLMS Door");
  setFixedSize(412, 300);
  SetHelpContext(this, kHelpContext);

  Button1 = new QPushButton("&Close", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  TabSet = new QTabBar(this);
  TabSet->setObjectName("TabSet");
  TabSet->setShape(QTabBar::RoundedSouth);
  Notebook = new QStackedWidget(this);
  Notebook->setObjectName("Notebook");
  SetHelpContext(Notebook, kHelpContext);

  const DoorSettingsRecord& door = packetState().Packet.DoorSettings;
  TDoorListPage** pages[] = {&KeywordsPage, &FiltersPage, &TwitsPage};
  for (std::size_t i = 0; i < kDoorListKinds.size(); ++i) {
    *pages[i] = new TDoorListPage(kDoorListKinds[i], door, Notebook);
    Notebook->addWidget(*pages[i]);
  }

  auto* rightPanel = new QVBoxLayout;
  rightPanel->addWidget(Button1);
  rightPanel->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(Notebook, 1);
  top->addLayout(rightPanel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(TabSet);

  // FormCreate needs every page already in Notebook, since it makes one tab per page;
  // currentChanged is connected only after it, so building the tabs does not reach TabSetClick.
  FormCreate();
  connect(TabSet, &QTabBar::currentChanged, this, &TOLMSSetup::TabSetClick);
  // The three page pointers must be set by the loop above before this runs.
  ConnectButtons();
}

void TOLMSSetup::ConnectButtons() {
  const auto clicked = &QPushButton::clicked;
  connect(KeywordsPage->AddBtn, clicked, this, &TOLMSSetup::KewordAddBtnClick);
  connect(FiltersPage->AddBtn, clicked, this, &TOLMSSetup::FilterAddBtnClick);
  connect(TwitsPage->AddBtn, clicked, this, &TOLMSSetup::TwitAddBtnClick);
  connect(KeywordsPage->RemoveBtn, clicked, this, &TOLMSSetup::KeywordRemoveBtnClick);
  connect(FiltersPage->RemoveBtn, clicked, this, &TOLMSSetup::FilterRemoveBtnClick);
  connect(TwitsPage->RemoveBtn, clicked, this, &TOLMSSetup::TwitRemoveBtnClick);
}

void TOLMSSetup::FormCreate() {
  for (int i = 0; i < Notebook->count(); ++i) TabSet->addTab(Notebook->widget(i)->objectName());
  TabSet->setCurrentIndex(0);
  Notebook->setCurrentIndex(0);
}

// Tab i was made from Notebook page i, so the tab index serves directly as the page index.
void TOLMSSetup::TabSetClick(int index) { Notebook->setCurrentIndex(index); }

}  // namespace ov
