#pragma once
// The board information window ("Properties"): the open packet's board and
// door, packet type, conference and message counts and download date on
// one page; the attached files and the files requested from the board on
// the other. Modal, created and freed for each showing.
#include <QDialog>

class QLabel;
class QListWidget;
class QHeaderView;
class QPushButton;
class QStandardItemModel;
class QTabWidget;

namespace ov {

class TabListView;
class TResolutionFix;
class tMultiColorLabel;

class TBBSInfo : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Properties of ";
  // The topic of the Properties command.
  static constexpr int kHelpContext = 8331;

  explicit TBBSInfo(QWidget* parent = nullptr);

  QTabWidget* NoteBook = nullptr;
  QPushButton* Button1 = nullptr;
  TResolutionFix* ResolutionFix1 = nullptr;
  // General
  tMultiColorLabel* Name = nullptr;
  QLabel* System = nullptr;
  QLabel* door = nullptr;
  QLabel* version = nullptr;
  QLabel* PacketType = nullptr;
  QLabel* NumConf = nullptr;
  QLabel* NumSent = nullptr;
  QLabel* qDate = nullptr;
  QLabel* qTime = nullptr;
  QLabel* NumMsg = nullptr;
  // Attachments
  TabListView* ListBox1 = nullptr;
  QHeaderView* AttachedHdr = nullptr;
  QListWidget* ListBox2 = nullptr;

 private:
  QWidget* GeneralPage();
  QWidget* AttachmentsPage();
  void FormCreate();

  QStandardItemModel* attached_ = nullptr;
};

}  // namespace ov
