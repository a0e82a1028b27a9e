/*
 * Offers the boards found in a data folder so the user can pick the one a new reply packet is for.
 * Each row shows a board name converted from code page 437 and carries the board's BBS ID under a
 * user role. Selecting a row copies its ID into selectedBbsId_, and Ok is enabled only while that
 * ID is non-empty. done() reads the current row once more before closing. AskNewReplyBoard runs
 * the dialog modally and returns the first 8 characters of the ID, or nothing.
 */
#include "reader/NewReplyDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "components/AppPaths.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "reader/BoardFolders.h"

namespace ov {
namespace {

constexpr QSize kClientSize(377, 184);
// A longer ID is cut by AskNewReplyBoard, so "ABCDEFGHIJ" comes back as "ABCDEFGH".
constexpr std::size_t kBbsIdLength = 8;
constexpr int kBbsIdRole = Qt::UserRole;

}  // namespace

TCreateNewRepForm::TCreateNewRepForm(const std::string& dataDir, QWidget* parent)
    : QDialog(parent) {
  setObjectName("CreateNewRepForm");
  setWindowTitle(kCaption);
  Label1 = new QLabel(kPrompt, this);
  Label1->setObjectName("Label1");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setUniformItemSizes(true);
  Button1 = new QPushButton("&Ok", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton("&Cancel", this);
  Button2->setObjectName("Button2");
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListBox1, &QListWidget::currentRowChanged, this, &TCreateNewRepForm::ListBox1Click);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0, 1, 2);
  layout->addWidget(ListBox1, 1, 0, 3, 1);
  layout->addWidget(Button1, 1, 1);
  layout->addWidget(Button2, 2, 1);
  layout->setRowStretch(3, 1);
  FormCreate(dataDir);
  // The dialog is at least 377 by 184, or larger when the layout needs more.
  resize(minimumSizeHint().expandedTo(kClientSize));
}

// One row per board, showing its name; the BBS ID rides along unseen.
void TCreateNewRepForm::FormCreate(const std::string& dataDir) {
  BusyCursor busy;
  for (const KnownBoard& board : KnownBoards(dataDir)) {
    auto* item = new QListWidgetItem(FromCp437(board.name), ListBox1);
    item->setData(kBbsIdRole, QByteArray::fromStdString(board.bbsId));
  }
  // Cleared after filling; setCurrentRow(0) then fires ListBox1Click, which sets the ID, so Ok
  // starts enabled only when the first board has a non-empty ID.
  selectedBbsId_.clear();
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  Button1->setEnabled(!selectedBbsId_.empty());
}

std::string TCreateNewRepForm::BbsIdOfRow(int row) const {
  const QListWidgetItem* item = ListBox1->item(row);
  // A row outside the list, including -1, gives a null item and so an empty ID.
  return item ? item->data(kBbsIdRole).toByteArray().toStdString() : std::string();
}

void TCreateNewRepForm::ListBox1Click() {
  selectedBbsId_ = BbsIdOfRow(ListBox1->currentRow());
  Button1->setEnabled(!selectedBbsId_.empty());
}

void TCreateNewRepForm::done(int result) {
  // With no current row, the ID from the last selection is kept.
  if (ListBox1->currentRow() >= 0) selectedBbsId_ = BbsIdOfRow(ListBox1->currentRow());
  QDialog::done(result);
}

std::optional<std::string> AskNewReplyBoard(QWidget* parent) {
  TCreateNewRepForm form(AppPaths::dataDir(), parent);
  // Cancel, or an accepted dialog without an ID, gives nullopt.
  if (form.exec() != QDialog::Accepted || form.SelectedBbsId().empty()) return std::nullopt;
  return form.SelectedBbsId().substr(0, kBbsIdLength);
}

}  // namespace ov
