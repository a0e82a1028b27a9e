#pragma once
// The message list window: one row per line of the current conference's
// list cache (<nnn>.lst, written when the conference is first shown), in
// four columns Number, From, To and Subject.
// Choosing a row makes it the current message; opening a row shows it in
// the viewer. Each activation follows the current conference, but a list
// is read again only when its cache file changed.
#include <QAbstractTableModel>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reader/ChildWindows.h"

class QAction;
class QHeaderView;
class QMenu;

namespace ov {

class TMainForm;
class TabListView;

// The lines of one cache file, kept as the file's bytes and the offset of
// each line. Only the rows on show are split into their fields. When the
// number of rows is known from the conference's index (one cache line per
// index record), the file is read part by part as far as the rows asked
// for: a list of 200,000 messages shows its first rows after reading its
// first part, and the rest follows as the list is scrolled.
class MessageListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum class LoadResult { Loaded, Unchanged, Missing };

  using QAbstractTableModel::QAbstractTableModel;
  ~MessageListModel() override;

  // Takes the cache file unless it is the one loaded last and its size and
  // time are unchanged. With rows of 0 or more the list has that many rows
  // and the file is read as they are shown; otherwise it is read at once and
  // has a row per line. A file that cannot be read empties the list.
  LoadResult Load(const std::string& path, int rows = -1);
  // The next Load takes the file again: one written anew within the tick of
  // the file system's clock can keep its size and time.
  void Forget() { loaded_ = false; }
  void Clear();
  // How often a file was taken up: a list shown again costs nothing.
  int LoadCount() const { return loadCount_; }
  // Line of the file as stored (cut to 255 characters), without its end;
  // empty for a row the file does not hold.
  std::string_view Line(int row) const;
  // The row as the list draws it, fields separated by TAB.
  QString RowText(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Stamp {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const Stamp&) const = default;
  };

  // Reads parts of the file until the row is found or the file has ended.
  void ReadUpTo(int row) const;
  bool ReadPart() const;
  bool FileUnchanged() const;
  void CloseFile() const;

  mutable std::unique_ptr<char[]> bytes_;
  mutable std::size_t filled_ = 0;   // bytes read so far
  mutable std::size_t indexed_ = 0;  // where the next line starts
  mutable std::vector<std::size_t> starts_;
  mutable int fd_ = -1;
  mutable bool ended_ = true;
  int rows_ = -1;  // the declared row count; -1: a row per line
  Stamp stamp_;
  bool loaded_ = false;
  int loadCount_ = 0;
};

class TMsgForm : public QWidget, public MsgListWindow {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 8101;

  explicit TMsgForm(TMainForm& main, QWidget* parent = nullptr);

  // MsgListWindow
  void ReloadMessages() override;  // FormActivate, the cache taken again
  void SelectMessage(int index) override;
  int SelectedMessage() const override;
  void FormActivate() override;

  // Reload of the current conference.
  void UpdateView();
  // Next1 and Prev1 follow the main window's conference buttons.
  void UpdateMenus();
  MessageListModel* Model() const { return model_; }

  // Handlers, named as the form binds them.
  void MsgListBox1Click();
  void MsgListBox1DblClick();
  bool FormKeyDown(QKeyEvent* key);
  bool MsgListBox1KeyDown(QKeyEvent* key);
  void Close1Click();
  void Next1Click();
  void Prev1Click();
  void OpenPacket1Click();
  void ClosePacket1Click();
  void ExitMailreader1Click();

  QHeaderView* MsgListHd = nullptr;
  TabListView* MsgListBox1 = nullptr;
  QMenu* MsgListPopUp = nullptr;
  QAction* Next1 = nullptr;
  QAction* Prev1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* OpenPacket1 = nullptr;
  QAction* ClosePacket1 = nullptr;
  QAction* ExitMailreader1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreatePopup();
  void FormCreate();
  // The cache of the current conference, read when it changed; false when
  // there is no current conference to show.
  bool LoadCurrentConference();
  void OpenSelectedMessage();
  void AfterListKey();

  TMainForm& main_;
  MessageListModel* model_ = nullptr;
  std::string missingReported_;  // a missing cache is reported once
};

}  // namespace ov
