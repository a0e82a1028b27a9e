/*
 * Shows the with-mail conference list as a three-column table and turns its clicks, keys and popup
 * menu into main window commands. ConferenceRows splits each MailConferences line into number and
 * name and adds the conference's index count, and ConferenceListModel holds those rows for the
 * TabListView. Selecting a row sets the 1-based CurrentConference from the 0-based row, and the
 * commands that open or change things run through TMainForm::RunGuarded. Closing the window
 * reports to the main window through ChildClosed, and the widget then deletes itself.
 */
#include "reader/ConferenceListWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "components/ResolutionFix.h"
#include "packet/ConferenceIndexStore.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "reader/MainWindow.h"
#include "reader/TabListView.h"

namespace ov {
namespace {

constexpr int kFormWidth = 538;
constexpr int kFormHeight = 205;
enum Column { NumberColumn, NameColumn, CountColumn, ColumnCount };
const char* const kCaptions[ColumnCount] = {" Number", " Conference", " Messages"};

bool IsOpenKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

}  // namespace

std::vector<ConferenceRow> ConferenceRows(const PacketState& state) {
  std::vector<ConferenceRow> rows;
  rows.reserve(state.Packet.MailConferences.size());
  for (const std::string& line : state.Packet.MailConferences) {
    ConferenceRow row;
    // The number is the line's first word and the name is the rest with spaces trimmed; for
    // example, "12 General Chat" gives "12" and "General Chat".
    row.number = FirstWord(line);
    row.name = TrimCh(std::string_view(line).substr(row.number.size()), ' ');
    // The count comes from ConferenceIndexCount at the time of each fill.
    row.count = ConferenceIndexCount(row.number);
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---------------------------------------------------------------- model

void ConferenceListModel::SetRows(std::vector<ConferenceRow> rows) {
  // A full reset tells the view that every row changed and clears its selection, so the callers
  // select a row again afterwards.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

QString ConferenceListModel::RowText(int row) const {
  // at() throws std::out_of_range for a bad row, whereas data() returns an empty value.
  const ConferenceRow& r = rows_.at(static_cast<std::size_t>(row));
  return FromCp437(r.number) + '\t' + FromCp437(r.name) + '\t' + QString::number(r.count);
}

int ConferenceListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: only the invalid root index has rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ConferenceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ConferenceListModel::data(const QModelIndex& index, int role) const {
  // Only display text is given, and rows past the end yield an empty value.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const ConferenceRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case NumberColumn: return FromCp437(row.number);
    case NameColumn: return FromCp437(row.name);
    case CountColumn: return QString::number(row.count);
    default: return {};
  }
}

QVariant ConferenceListModel::headerData(int section, Qt::Orientation orientation,
                                         int role) const {
  // Only horizontal display headers exist.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= ColumnCount)
    return {};
  return QString::fromLatin1(kCaptions[section]);
}

// ---------------------------------------------------------------- window

TConfBox::TConfBox(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName("ConfBox");
  ResolutionFix1 = new TResolutionFix(this, 96);
  // With WA_DeleteOnClose, the widget is deleted after closeEvent accepts.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("BBS");
  SetHelpContext(this, kHelpContext);
  resize(kFormWidth, kFormHeight);

  model_ = new ConferenceListModel(this);
  ListBox1 = new TabListView({2, 4, 20}, this);
  ListBox1->setObjectName("ListBox1");
  SetHelpContext(ListBox1, kHelpContext);
  ListBox1->setModel(model_);
  ListBox1->SetSectionWidths({79, 309, 80});
  BBSHd = ListBox1->horizontalHeader();
  BBSHd->setObjectName("BBSHd");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ListBox1);

  CreatePopup();
  connect(ListBox1, &TabListView::RowClicked, this, &TConfBox::ListBox1Click);
  connect(ListBox1, &QAbstractItemView::doubleClicked, this, &TConfBox::ListBox1DblClick);
  // ListBox1KeyDown sees keys in the list first; its true return marks a key as handled.
  ListBox1->OnKeyDown = [this](QKeyEvent* key) { return ListBox1KeyDown(key); };
  FormCreate();
}

void TConfBox::CreatePopup() {
  bbspopup = new QMenu(this);
  bbspopup->setObjectName("bbspopup");
  // Each call adds one action with its caption, status hint and help context and connects it;
  // handler can be a member function or a lambda, since auto takes either.
  const auto item = [this](QAction*& action, const char* name, const char* caption,
                           const char* hint, int help, auto handler) {
    action = bbspopup->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QString::fromLatin1(hint));
    SetHelpContext(action, help);
    connect(action, &QAction::triggered, this, handler);
  };
  item(Close2, "Close2", "Close Conf List", "Close packet conference list viewer", 8311,
       &TConfBox::Close1Click);
  bbspopup->addSeparator()->setObjectName("N3");
  item(OpenPacket1, "OpenPacket1", "Open Packet", "Open mail packet and load messages into reader",
       8021, &TConfBox::OpenPacket1Click);
  item(ClosePacket1, "ClosePacket1", "Close Packet", "Close the current open mail packet", 8031,
       &TConfBox::ClosePacket1Click);
  bbspopup->addSeparator()->setObjectName("N2");
  // Captioned, hinted and helped as the options command: it opens the
  // options dialog rather than closing the list.
  item(Close1, "Close1", "Options", "Set default mail reader options", 8051,
       [this] { main_.RunGuarded([this] { main_.Options1Click(); }); });
  item(Properties1, "Properties1", "Properties", "Packet information", 8331,
       &TConfBox::Properties1Click);
  bbspopup->addSeparator()->setObjectName("N1");
  item(ExitMailreader1, "ExitMailreader1", "Exit Mail Reader", "Exit the application", 8321,
       &TConfBox::ExitMailreader1Click);

  // aboutToShow refreshes Properties before each showing. The popup appears at the right-click
  // point, which arrives in viewport coordinates.
  connect(bbspopup, &QMenu::aboutToShow, this, &TConfBox::bbspopupPopup);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    bbspopup->popup(ListBox1->viewport()->mapToGlobal(at));
  });
}

void TConfBox::FormCreate() {
  Fill();
  const int current = packetState().Position.CurrentConference;
  // With no current conference nothing is selected. A current number past the row count selects
  // the last row: 7 rows and CurrentConference 9 select row 6.
  if (current <= 0) return;
  const int rows = model_->rowCount();
  ListBox1->SelectRow(rows < current ? rows - 1 : current - 1);
}

void TConfBox::Fill() { model_->SetRows(ConferenceRows(packetState())); }

void TConfBox::UpdateVeiw() {
  Fill();
  // The refill clears the selection, so the current conference is selected again, converted to a
  // 0-based row.
  SelectConference(packetState().Position.CurrentConference - 1);
}

void TConfBox::SelectConference(int index) { ListBox1->SelectRow(index); }

void TConfBox::FormActivate() { main_.setInfoPanelAlert(false); }

void TConfBox::closeEvent(QCloseEvent* event) {
  // The main window learns of the close before the event is accepted and the widget deleted.
  main_.ChildClosed(ChildKind::ConfList);
  event->accept();
}

void TConfBox::ListBox1Click() {
  // A click only moves the current conference and updates the status line; opening waits for a
  // double click or an open key.
  const int row = ListBox1->SelectedRow();
  if (row < 0) return;
  PacketState& s = packetState();
  s.Position.CurrentConference = row + 1;
  main_.UpdateStatusLine();
}

void TConfBox::ListBox1DblClick() {
  // Inside RunGuarded, a double click shows the message list if one is open, and otherwise opens
  // the conference through Openconf1Click.
  main_.RunGuarded([this] {
    const int row = ListBox1->SelectedRow();
    if (row < 0) return;
    PacketState& s = packetState();
    s.Position.CurrentConference = row + 1;
    if (s.Windows.MsgListOpen)
      main_.ShowChild(ChildKind::MsgList);
    else
      main_.Openconf1Click();
    main_.UpdateStatusLine();
  });
}

void TConfBox::OpenCurrentConference() {
  // ListBox1Click first makes the selected row current, so Openconf1Click opens that row; with no
  // selection, the previous current conference opens.
  ListBox1Click();
  main_.RunGuarded([this] { main_.Openconf1Click(); });
}

bool TConfBox::FormKeyDown(QKeyEvent* key) {
  // Return, Enter and Space open the selected conference and Print prints; any other key returns
  // false and goes on to QWidget.
  if (IsOpenKey(key->key())) {
    OpenCurrentConference();
    return true;
  }
  if (key->key() == Qt::Key_Print) {
    main_.RunGuarded([this] { main_.Print1Click(); });
    return true;
  }
  return false;
}

bool TConfBox::ListBox1KeyDown(QKeyEvent* key) {
  // Escape closes the list only when pressed inside the list; at window level FormKeyDown passes
  // it on.
  if (key->key() == Qt::Key_Escape) {
    Close1Click();
    return true;
  }
  return FormKeyDown(key);
}

void TConfBox::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(event)) QWidget::keyPressEvent(event);
}

// Properties is enabled only while a packet is open; the other items are left as they are.
void TConfBox::bbspopupPopup() { Properties1->setEnabled(packetState().Packet.PacketOpen); }

// This handler belongs to the Close Conf List item (Close2); the action named Close1 opens the
// options through its own lambda.
void TConfBox::Close1Click() { main_.CloseConfList1Click(); }

void TConfBox::OpenPacket1Click() {
  main_.RunGuarded([this] { main_.FileOpenItemClick(); });
}

void TConfBox::ClosePacket1Click() {
  main_.RunGuarded([this] { main_.CloseMailPacket1Click(); });
}

void TConfBox::Properties1Click() {
  main_.RunGuarded([this] { main_.BoardStatistics1Click(); });
}

// Exit calls the main window's close without RunGuarded; the close itself refuses while an
// operation is busy.
void TConfBox::ExitMailreader1Click() { main_.FileExitItemClick(); }

}  // namespace ov
