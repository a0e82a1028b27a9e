#pragma once
// The door options dialog "Configure OLMS Door": the keywords, filters and
// twits that a QWKE door keeps for the caller, one page each. The lists
// come from toreader.ext and the pending todoor.ext lines; every add or
// remove is queued at once as a line of todoor.ext. The three pages are one
// page class driven by a table of the three kinds.
#include <QDialog>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace ov {

// What tells the three door lists apart.
struct DoorListKind {
  DoorList list;
  uint16_t capability;                 // DoorControl bit of door.id
  int32_t DoorSettingsRecord::*limit;  // MAXKEYWORDS, MAXFILTERS, MAXTWITS
  void (*load)(std::vector<std::string>&);
  const char* pageName;
  const char* groupName;
  const char* groupCaption;
  const char* explanation;
  const char* limitLabelName;
  const char* listName;
  const char* addName;
  const char* removeName;
  const char* addCaption;
  const char* addPrompt;
  const char* removeQuestionTail;  // after "Remove " and the entry
  const char* overLimitTail;       // after "The BBS only allows " and the limit
};

extern const std::array<DoorListKind, 3> kDoorListKinds;

// One page: the group box with its explanation, limit, list and buttons.
class TDoorListPage : public QWidget {
  Q_OBJECT
 public:
  TDoorListPage(const DoorListKind& kind, const DoorSettingsRecord& door, QWidget* parent);

  QGroupBox* GroupBox = nullptr;
  QLabel* Explanation = nullptr;
  QLabel* MaxLabel = nullptr;
  QListWidget* ListBox = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;

  void AddClick();
  void RemoveClick();
  // The entries as listed, code page 437.
  std::vector<std::string> entries() const;

 private:
  void addEntry(const std::string& entry);

  const DoorListKind& kind_;
  const int32_t limit_;
};

class TOLMSSetup : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 8691;
  explicit TOLMSSetup(QWidget* parent = nullptr);

  QPushButton* Button1 = nullptr;
  QTabBar* TabSet = nullptr;
  QStackedWidget* Notebook = nullptr;
  TDoorListPage* KeywordsPage = nullptr;
  TDoorListPage* FiltersPage = nullptr;
  TDoorListPage* TwitsPage = nullptr;

  void TabSetClick(int index);
  void KewordAddBtnClick() { KeywordsPage->AddClick(); }  // sic: the control's name
  void FilterAddBtnClick() { FiltersPage->AddClick(); }
  void TwitAddBtnClick() { TwitsPage->AddClick(); }
  void KeywordRemoveBtnClick() { KeywordsPage->RemoveClick(); }
  void FilterRemoveBtnClick() { FiltersPage->RemoveClick(); }
  void TwitRemoveBtnClick() { TwitsPage->RemoveClick(); }

 private:
  void FormCreate();
  // Each page's buttons, through the handlers above.
  void ConnectButtons();
};

}  // namespace ov
