/*
 * Shows one conference's list cache as a four-column table and keeps the reader's current message
 * in step with the selected row. MessageListModel records the file's path, size and write time in
 * Load and sizes a buffer to the file. It then either indexes the whole file at once or leaves
 * reading to Line. Line pulls 256 KiB parts through ReadUpTo and ReadPart, and IndexLines extends
 * the line offsets. TMsgForm loads the current conference from PacketState into the model and
 * passes keys and popup-menu commands on to the main window, mostly through RunGuarded.
 */
#include "reader/Msglist.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "packet/FileNames.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/ListCaches.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "packet/TextLines.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "platform/MessageService.h"
#include "reader/MainWindow.h"
#include "reader/TabListView.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

constexpr int kFormWidth = 638;
constexpr int kFormHeight = 155;
// headerData indexes kCaptions by section and rejects any section outside 0 to kColumnCount - 1,
// so the two must keep the same length.
constexpr int kColumnCount = 4;
const char* const kCaptions[kColumnCount] = {" Number", " From", " To", " Subject"};

// Line stops a row at whichever of CR or LF comes first.
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// FormKeyDown tests these keys before the arrow keys; any of them opens the selected message.
bool IsOpenKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// Finds the line starts of first[from, limit): lines end at CR (an LF after
// it is skipped) or at a bare LF. A line whose end is not inside the range
// is left for the next call, unless the range ends the file. The next CR
// and the next LF are each found with memchr and kept until the scan passes
// them, so a line costs a few fast searches instead of a test per byte.
void IndexLines(const char* first, std::size_t& from, std::size_t limit, bool final,
                std::vector<std::size_t>& starts) {
  const char* const last = first + limit;
  // Returns last when the byte is absent, so min(cr, lf) is always a usable end no further than
  // the range.
  const auto next = [last](const char* at, char c) {
    const void* found = std::memchr(at, c, static_cast<std::size_t>(last - at));
    return found ? static_cast<const char*>(found) : last;
  };
  const char* p = first + from;
  const char* cr = next(p, '\r');
  const char* lf = next(p, '\n');
  while (p < last) {
    if (cr < p) cr = next(p, '\r');
    if (lf < p) lf = next(p, '\n');
    const char* end = std::min(cr, lf);
    // A CR at the very end may still have its LF in the next part.
    if (!final && (end == last || (*end == '\r' && end + 1 == last))) break;
    // With final false, "ab\r" as the whole range breaks before this push and from stays 0, so the
    // next call rescans the line with its LF. With final true, a last line with no end still gets
    // its start. An empty range adds nothing.
    starts.push_back(static_cast<std::size_t>(p - first));
    p = end;
    // CR LF is taken as one line end, and a lone CR or a lone LF as one each.
    if (p < last && *p == '\r') ++p;
    if (p < last && *p == '\n') ++p;
  }
  // from is left at the first byte not yet indexed, which is where the next call resumes.
  from = static_cast<std::size_t>(p - first);
}

// Maps the 1-based CurrentConference to its with-mail entry. The result is null out of range, and
// also for an empty list.
const std::string* CurrentMailLine(const PacketState& s) {
  const int current = s.Position.CurrentConference;
  if (current < 1 || current > static_cast<int>(s.Packet.MailConferences.size())) return nullptr;
  return &s.Packet.MailConferences[static_cast<std::size_t>(current - 1)];
}

}  // namespace

// ---------------------------------------------------------------- model

MessageListModel::~MessageListModel() { CloseFile(); }

MessageListModel::LoadResult MessageListModel::Load(const std::string& path, int rows) {
  std::error_code error;
  Stamp now{path, 0, {}};
  // A path that is not a regular file, or any error while reading its size or time, makes the list
  // empty and returns Missing.
  const bool present = fs::is_regular_file(path, error);
  if (present) now.size = fs::file_size(path, error);
  if (present && !error) now.time = fs::last_write_time(path, error);
  if (!present || error) {
    Clear();
    return LoadResult::Missing;
  }
  // A stamp that matches the same path, size and time, with the same row count, skips all work.
  // Forget clears loaded_ so that the next call skips this test.
  if (loaded_ && now == stamp_ && rows == rows_) return LoadResult::Unchanged;

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Clear();
    return LoadResult::Missing;
  }
  // The reset brackets every change to rows_ and starts_, so views ask for the row count again
  // afterwards.
  beginResetModel();
  // Any descriptor from an earlier load is closed before the new one is stored.
  CloseFile();
  fd_ = fd;
  // Not zero-filled: every byte shown has been read into it first.
  bytes_.reset(new char[static_cast<std::size_t>(now.size) + 1]);
  filled_ = indexed_ = 0;
  starts_.clear();
  // ended_ false lets ReadPart read. Clear leaves it true, so a cleared model never reads.
  ended_ = false;
  rows_ = rows;
  stamp_ = now;
  loaded_ = true;
  ++loadCount_;
  // Without a declared count, rowCount is starts_.size(), so the whole file is indexed before
  // endResetModel reports the rows. With INT_MAX as the target, ReadUpTo runs until the file ends.
  if (rows_ < 0) ReadUpTo(INT_MAX);
  endResetModel();
  return LoadResult::Loaded;
}

void MessageListModel::Clear() {
  // A model that is already empty emits no reset.
  if (!loaded_ && starts_.empty()) return;
  beginResetModel();
  CloseFile();
  bytes_.reset();
  filled_ = indexed_ = 0;
  starts_.clear();
  ended_ = true;
  rows_ = -1;
  stamp_ = Stamp{};
  loaded_ = false;
  endResetModel();
}

// CloseFile is const because the const read path calls it. Setting fd_ to -1 makes later calls do
// nothing.
void MessageListModel::CloseFile() const {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The file is read further only while it is the one taken up: a cache
// written again meanwhile is taken up whole at the next load instead of
// being mixed with what was read of the old one.
bool MessageListModel::FileUnchanged() const {
  // fstat gives the size of the file that is open, while the time is read through the path. A size
  // that differs fails at once.
  struct stat now {};
  std::error_code error;
  if (::fstat(fd_, &now) != 0 || static_cast<std::uintmax_t>(now.st_size) != stamp_.size)
    return false;
  return fs::last_write_time(stamp_.path, error) == stamp_.time && !error;
}

// Returns false when nothing more can be read, which stops ReadUpTo. An ended, closed or changed
// file is marked ended and closed.
bool MessageListModel::ReadPart() const {
  constexpr std::size_t kPart = 256 * 1024;
  const std::size_t size = static_cast<std::size_t>(stamp_.size);
  if (ended_ || fd_ < 0 || !FileUnchanged()) {
    ended_ = true;
    CloseFile();
    return false;
  }
  // filled_ never exceeds size, so the subtraction cannot wrap.
  const std::size_t want = std::min(kPart, size - filled_);
  // pread reads at offset filled_, so no file position is kept between parts. A failed read counts
  // as 0 bytes, and that ends the file because count < want.
  const ssize_t got =
      want == 0 ? 0 : ::pread(fd_, bytes_.get() + filled_, want, static_cast<off_t>(filled_));
  const std::size_t count = got > 0 ? static_cast<std::size_t>(got) : 0;
  const void* ctrlZ = std::memchr(bytes_.get() + filled_, kCtrlZ, count);
  // A Ctrl-Z ends the text: with size 10 and a Ctrl-Z at 6, filled_ becomes 6 and the bytes after
  // it are never indexed.
  filled_ = ctrlZ ? static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - bytes_.get())
                  : filled_ + count;
  ended_ = ctrlZ != nullptr || count < want || filled_ == size;
  // ended_ is passed as final, so a last line with no line end still becomes a row.
  IndexLines(bytes_.get(), indexed_, filled_, ended_, starts_);
  if (ended_) CloseFile();
  return true;
}

void MessageListModel::ReadUpTo(int row) const {
  // Reads until starts_ holds index row, the file ends, or a part fails.
  while (!ended_ && static_cast<int>(starts_.size()) <= row && ReadPart()) {
  }
}

std::string_view MessageListModel::Line(int row) const {
  // The bound is rowCount. With a declared count this can exceed the lines in the file, and the
  // test below then gives an empty row.
  if (row < 0 || row >= rowCount()) return {};
  ReadUpTo(row);
  if (row >= static_cast<int>(starts_.size())) return {};
  const std::size_t start = starts_[static_cast<std::size_t>(row)];
  // Longer lines are cut, so the scan never goes further.
  const std::size_t limit = std::min(filled_, start + kMaxTextLine);
  // With start 100 and filled_ 130, the scan stops at 130 at most, even on a line with no end.
  std::size_t end = start;
  while (end < limit && !IsLineEnd(bytes_[end])) ++end;
  return std::string_view(bytes_.get() + start, end - start);
}

QString MessageListModel::RowText(int row) const { return FromCp437(Line(row)); }

int MessageListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // This is the declared count when given. Otherwise it is every line, since Load has then indexed
  // the whole file.
  return rows_ >= 0 ? rows_ : static_cast<int>(starts_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const std::string_view line = Line(index.row());
  int position = 1;
  std::string field;
  // NextTabField is called once per column up to the one asked for, so the last call leaves that
  // column's text in field.
  for (int column = 0; column <= index.column(); ++column) {
    if (position <= 0) return QString();  // the line has fewer fields
    NextTabField(line, position, field);
  }
  return FromCp437(field);
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount)
    return {};
  return QString::fromLatin1(kCaptions[section]);
}

// ---------------------------------------------------------------- window

TMsgForm::TMsgForm(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName("MsgForm");
  // The widget is deleted after it closes. closeEvent tells the main window first.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Area");
  SetHelpContext(this, kHelpContext);
  resize(kFormWidth, kFormHeight);

  model_ = new MessageListModel(this);
  MsgListBox1 = new TabListView({2, 4, 10, 10}, this);
  MsgListBox1->setObjectName("MsgListBox1");
  SetHelpContext(MsgListBox1, kHelpContext);
  MsgListBox1->setModel(model_);
  MsgListBox1->SetSectionWidths({63, 181, 176, 60});
  MsgListHd = MsgListBox1->horizontalHeader();
  MsgListHd->setObjectName("MsgListHd");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MsgListBox1);

  CreatePopup();
  connect(MsgListBox1, &TabListView::RowClicked, this, &TMsgForm::MsgListBox1Click);
  connect(MsgListBox1, &QAbstractItemView::doubleClicked, this, &TMsgForm::MsgListBox1DblClick);
  // The hook returns true for a key it handled. FormKeyDown's result passes through it.
  MsgListBox1->OnKeyDown = [this](QKeyEvent* key) { return MsgListBox1KeyDown(key); };
  // After the list has handled a key, the current message follows the new selection.
  MsgListBox1->OnKeyDone = [this] { AfterListKey(); };
  // Runs last, once the model and the list exist.
  FormCreate();
}

void TMsgForm::CreatePopup() {
  MsgListPopUp = new QMenu(this);
  MsgListPopUp->setObjectName("MsgListPopUp");
  // Stores the new action into the member passed by reference. A help context is set only when
  // nonzero, so Close1 gets none.
  const auto item = [this](QAction*& action, const char* name, const char* caption,
                           const char* hint, int help, void (TMsgForm::*handler)()) {
    action = MsgListPopUp->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QString::fromLatin1(hint));
    if (help) SetHelpContext(action, help);
    connect(action, &QAction::triggered, this, handler);
  };
  item(Next1, "Next1", "         Next   >", "Move to next conference", 8191, &TMsgForm::Next1Click);
  item(Prev1, "Prev1", "    <   Prev", "Move to previous conference", 8181, &TMsgForm::Prev1Click);
  item(Close1, "Close1", "Close Msg List", "Close message list viewer", 0, &TMsgForm::Close1Click);
  MsgListPopUp->addSeparator()->setObjectName("N1");
  item(OpenPacket1, "OpenPacket1", "Open Packet", "Open mail packet and load messages into reader",
       8021, &TMsgForm::OpenPacket1Click);
  item(ClosePacket1, "ClosePacket1", "Close Packet", "Close the current open mail packet", 8031,
       &TMsgForm::ClosePacket1Click);
  item(ExitMailreader1, "ExitMailreader1", "Exit Mail Reader", "Exit the application", 8321,
       &TMsgForm::ExitMailreader1Click);

  // The conference items follow the main window's buttons as it is now.
  connect(MsgListPopUp, &QMenu::aboutToShow, this, &TMsgForm::UpdateMenus);
  MsgListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(MsgListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The request comes in viewport coordinates, so the point is mapped from the viewport.
    MsgListPopUp->popup(MsgListBox1->viewport()->mapToGlobal(at));
  });
}

bool TMsgForm::LoadCurrentConference() {
  PacketState& s = packetState();
  const std::string* line = CurrentMailLine(s);
  if (!line) {
    model_->Clear();
    return false;
  }
  const std::string conference = FirstWord(*line);
  if (s.Packet.QwkeMode) {
    // The flags are zeroed before GetAreaFlags fills them, so none are left over from the previous
    // conference.
    s.Position.AreaFlags = 0;
    GetAreaFlags(conference, s.Position.AreaFlags);
  }
  const std::string cache = ListCachePath(conference);
  // The cache is written when the conference is first shown; one that
  // cannot be written is reported once, as a missing one is.
  if (missingReported_ != cache && !EnsureListCache(conference)) missingReported_ = cache;
  // One cache line per index record: the index tells the rows, and the
  // cache is read as far as they are shown.
  const bool indexed = ConferenceHasIndex(s.Settings.WorkDir, conference);
  const int rows = indexed ? ConferenceIndexCount(conference) : -1;
  const auto loaded = model_->Load(cache, rows);
  // A file that stays missing is reported once, not at every activation.
  const bool report = loaded == MessageListModel::LoadResult::Loaded || missingReported_ != cache;
  if (loaded == MessageListModel::LoadResult::Missing) {
    if (missingReported_ != cache) showError("Could not read file " + cache);
    missingReported_ = cache;
  } else {
    missingReported_.clear();
  }
  // With an index this equals the model's row count. Without one, a missing cache that was already
  // reported gives 0; otherwise the index is counted.
  s.Position.ConferenceMessageCount =
      indexed ? rows : report ? ConferenceIndexCount(conference) : 0;
  setWindowTitle("Conf " + FromCp437(TrimRightCh(*line, ' ')));
  return true;
}

void TMsgForm::FormCreate() {
  // The list starts empty and stays so when the packet has no conference with mail.
  model_->Clear();
  PacketState& s = packetState();
  if (s.Packet.MailConferences.empty()) return;
  BusyCursor busy;
  s.Position.CurrentMessage = 1;
  // Opens on message 1, which is row 0.
  if (LoadCurrentConference()) MsgListBox1->SelectRow(s.Position.CurrentMessage - 1);
}

void TMsgForm::UpdateView() {
  PacketState& s = packetState();
  if (!s.Packet.PacketOpen || s.Packet.MailConferences.empty()) return;
  BusyCursor busy;
  main_.setInfoPanelAlert(false);
  // The info panel alert is cleared before loading, even when there is no conference to show.
  if (!LoadCurrentConference()) return;
  const int rows = model_->rowCount();
  // The current message keeps its number even where the list is shorter.
  const bool inList = s.Position.CurrentMessage >= 1 && s.Position.CurrentMessage <= rows;
  MsgListBox1->SelectRow(inList ? s.Position.CurrentMessage - 1 : 0);
  main_.setStatusText(" ");
}

void TMsgForm::FormActivate() {
  UpdateView();
  main_.UpdateMenuItems();
}

void TMsgForm::ReloadMessages() {
  // Load then reads the cache again even though its size and time are unchanged.
  model_->Forget();
  FormActivate();
}

// Rows are 0-based, while CurrentMessage is 1-based.
void TMsgForm::SelectMessage(int index) { MsgListBox1->SelectRow(index); }

int TMsgForm::SelectedMessage() const { return MsgListBox1->SelectedRow(); }

void TMsgForm::UpdateMenus() {
  const MenuState& menus = main_.CurrentMenuState();
  Next1->setEnabled(menus[MenuItem::NextConfButton].enabled);
  Prev1->setEnabled(menus[MenuItem::PrevConfButton].enabled);
}

void TMsgForm::mousePressEvent(QMouseEvent* event) {
  // Refreshes Next1 and Prev1 before the click is handled.
  UpdateMenus();  // FormClick
  QWidget::mousePressEvent(event);
}

void TMsgForm::closeEvent(QCloseEvent* event) {
  main_.ChildClosed(ChildKind::MsgList);
  event->accept();
}

void TMsgForm::MsgListBox1Click() {
  const int row = MsgListBox1->SelectedRow();
  // SelectedRow is below 0 when no row is selected; the current message is then left alone.
  if (row < 0) return;
  PacketState& s = packetState();
  s.Position.CurrentMessage = row + 1;
  main_.UpdateStatusLine();
}

void TMsgForm::MsgListBox1DblClick() {
  main_.RunGuarded([this] {
    const int row = MsgListBox1->SelectedRow();
    if (row < 0) return;
    packetState().Position.CurrentMessage = row + 1;
    main_.OpenMsg1Click();
  });
}

void TMsgForm::OpenSelectedMessage() {
  // Makes the selected row current before the viewer is asked to open it.
  MsgListBox1Click();
  main_.RunGuarded([this] { main_.OpenMsg1Click(); });
}

bool TMsgForm::FormKeyDown(QKeyEvent* key) {
  // Returns true when handled, so keyPressEvent passes only other keys to QWidget.
  if (IsOpenKey(key->key())) {
    OpenSelectedMessage();
    return true;
  }
  switch (key->key()) {
    case Qt::Key_Left: Prev1Click(); return true;
    case Qt::Key_Right: Next1Click(); return true;
    default: return false;
  }
}

bool TMsgForm::MsgListBox1KeyDown(QKeyEvent* key) {
  // The keypad modifier is masked out, so Alt with the keypad arrows counts as Alt alone. Any Alt
  // key is consumed, but only Left and Right act.
  const Qt::KeyboardModifiers shift = key->modifiers() & ~Qt::KeypadModifier;
  if (shift == Qt::AltModifier) {
    if (key->key() == Qt::Key_Left) Prev1Click();
    if (key->key() == Qt::Key_Right) Next1Click();
    return true;
  }
  switch (key->key()) {
    case Qt::Key_Escape:
      Close1Click();
      return true;
    case Qt::Key_Print:
      main_.RunGuarded([this] { main_.Print1Click(); });
      return true;
    default:
      return FormKeyDown(key);
  }
}

void TMsgForm::AfterListKey() {
  const int row = MsgListBox1->SelectedRow();
  // Does nothing when no row is selected.
  if (row >= 0) packetState().Position.CurrentMessage = row + 1;
}

void TMsgForm::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(event)) QWidget::keyPressEvent(event);
}

void TMsgForm::Close1Click() {
  // Inside an MDI frame the frame is closed, so the frame goes with the form.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->close();
  else
    close();
}

void TMsgForm::Next1Click() {
  // Commands that change the position run inside RunGuarded, so TMainForm applies its guard around
  // them.
  main_.RunGuarded([this] { main_.NextConfButtonClick(); });
}

void TMsgForm::Prev1Click() {
  main_.RunGuarded([this] { main_.PrevConfButtonClick(); });
}

void TMsgForm::OpenPacket1Click() {
  main_.RunGuarded([this] { main_.FileOpenItemClick(); });
}

void TMsgForm::ClosePacket1Click() {
  main_.RunGuarded([this] { main_.CloseMailPacket1Click(); });
}

void TMsgForm::ExitMailreader1Click() { main_.FileExitItemClick(); }

}  // namespace ov
