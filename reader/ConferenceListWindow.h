#pragma once
// The conference list window: one row per conference with mail of the open
// packet (number, name, messages in its index file). Choosing a row makes it
// the current conference; opening a row shows its message list.
#include <QAbstractTableModel>
#include <QWidget>

#include <string>
#include <vector>

#include "reader/ChildWindows.h"

class QAction;
class QHeaderView;
class QMenu;

namespace ov {

class TMainForm;
class TResolutionFix;
class TabListView;
struct PacketState;

struct ConferenceRow {
  std::string number;  // the line's first word: "001", "Personal", ...
  std::string name;    // the rest of the line, blanks trimmed
  int count = 0;       // records of the conference's index file
};

// The rows of the with-mail list. A missing index file counts 0, with the
// message that names it.
std::vector<ConferenceRow> ConferenceRows(const PacketState& state);

class ConferenceListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<ConferenceRow> rows);
  const std::vector<ConferenceRow>& Rows() const { return rows_; }
  // The row as the list draws it: number TAB name TAB count.
  QString RowText(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<ConferenceRow> rows_;
};

class TConfBox : public QWidget, public ConfListWindow {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8091;

  explicit TConfBox(TMainForm& main, QWidget* parent = nullptr);

  // ConfListWindow
  void SelectConference(int index) override;
  void UpdateVeiw() override;
  void FormActivate() override;

  ConferenceListModel* Model() const { return model_; }

  // Handlers, named as the form binds them.
  void ListBox1Click();
  void ListBox1DblClick();
  bool FormKeyDown(QKeyEvent* key);
  bool ListBox1KeyDown(QKeyEvent* key);
  void bbspopupPopup();
  void Close1Click();
  void OpenPacket1Click();
  void ClosePacket1Click();
  void Properties1Click();
  void ExitMailreader1Click();

  QHeaderView* BBSHd = nullptr;
  TResolutionFix* ResolutionFix1 = nullptr;
  TabListView* ListBox1 = nullptr;
  QMenu* bbspopup = nullptr;
  QAction* Close2 = nullptr;
  QAction* OpenPacket1 = nullptr;
  QAction* ClosePacket1 = nullptr;
  QAction* Close1 = nullptr;  // captioned "Options"
  QAction* Properties1 = nullptr;
  QAction* ExitMailreader1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreatePopup();
  void FormCreate();
  void Fill();
  void OpenCurrentConference();

  TMainForm& main_;
  ConferenceListModel* model_ = nullptr;
};

}  // namespace ov
