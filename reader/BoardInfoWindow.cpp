/*
 * Builds the Properties dialog in two tab pages. General has a large raised board name over a grid
 * of captions and value labels. Attachments has a three-column list of attached files above a list
 * of downloads requested from the board. The constructor builds both pages and then calls
 * FormCreate, which fills every value from the shared packet state. Nothing is read again after
 * that, so the dialog shows the packet as it stood when the dialog was made.
 */
#include "reader/BoardInfoWindow.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "components/Label3D.h"
#include "components/ResolutionFix.h"
#include "packet/PacketState.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "reader/TabListView.h"

namespace ov {
namespace {

// This is the design client size: the dialog grows to it when the layout asks for less, but is
// never made smaller than the layout's own minimum.
constexpr QSize kClientSize(419, 325);
constexpr int kNameHeight = 32;
constexpr int kNamePointSize = 14;

// The label takes its field's name as its object name and stays empty until FormCreate sets its
// text.
QLabel* Value(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

TBBSInfo::TBBSInfo(QWidget* parent) : QDialog(parent) {
  setObjectName("BBSInfo");
  SetHelpContext(this, kHelpContext);
  setWindowTitle(kCaption);
  // A single-line frame without border icons, above the other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  ResolutionFix1 = new TResolutionFix(this);

  NoteBook = new QTabWidget(this);
  NoteBook->setObjectName("NoteBook");
  NoteBook->addTab(GeneralPage(), "General");
  NoteBook->addTab(AttachmentsPage(), "Attachments");
  Button1 = new QPushButton("&Ok", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NoteBook, 1);
  layout->addWidget(Button1, 0, Qt::AlignRight);
  // FormCreate writes into every label and into the attachments model, so it has to run after both
  // pages exist.
  FormCreate();
  // For example, a minimum hint of 380×300 gives 419×325, while one of 450×300 gives 450×325.
  resize(minimumSizeHint().expandedTo(kClientSize));
}

QWidget* TBBSInfo::GeneralPage() {
  auto* page = new QWidget;
  page->setObjectName("General");
  Name = new tMultiColorLabel(page);
  Name->setObjectName("Name");
  Name->setAlignment(Qt::AlignCenter);
  Name->setLabelStyle(tLabel3D::lsRaised);
  Name->setNormalColor(QColor(0, 0, 255));
  Name->setSelectColor(QColor(255, 255, 0));
  Name->setFontColor(QColor(0, 0, 255));
  QFont big = Name->font();
  big.setPointSize(kNamePointSize);
  big.setBold(true);
  Name->setFont(big);
  Name->setMinimumHeight(kNameHeight);

  // Because value is a reference to the member pointer itself, assigning to it in the loop below
  // stores each new label in its own field.
  struct Row {
    QLabel*& value;
    const char* name;
    const char* caption;
  };
  // The captions' spacing and punctuation are their own.
  const Row rows[] = {
      {System, "System", "BBS software :"},     {door, "door", "Maildoor program :"},
      {version, "version", "Maildoor version :"}, {PacketType, "PacketType", "Type :"},
      {NumConf, "NumConf", "Total conferences :"}, {NumSent, "NumSent", "Conferences sent :"},
      {qDate, "qDate", "Date downloaded :"},     {qTime, "qTime", "Time  downloaded:"},
      {NumMsg, "NumMsg", "Number messages ;"},
  };
  auto* grid = new QGridLayout(page);
  grid->addWidget(Name, 0, 0, 1, 2);
  int line = 1;
  for (const Row& row : rows) {
    row.value = Value(row.name, page);
    grid->addWidget(new QLabel(row.caption, page), line, 0);
    grid->addWidget(row.value, line, 1);
    ++line;
  }
  grid->setColumnStretch(1, 1);
  // The stretch goes to the empty row after the last caption, which keeps the rows packed at the
  // top of the page.
  grid->setRowStretch(line, 1);
  return page;
}

QWidget* TBBSInfo::AttachmentsPage() {
  auto* page = new QWidget;
  page->setObjectName("Attachments");
  // The dialog owns the model rather than the page; it starts with no rows and three columns, and
  // FormCreate appends the rows.
  attached_ = new QStandardItemModel(0, 3, this);
  attached_->setHorizontalHeaderLabels({" File", " Conference", " Message Number"});
  ListBox1 = new TabListView({2, 20, 20}, page);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setModel(attached_);
  ListBox1->SetSectionWidths({112, 97, 127});
  AttachedHdr = ListBox1->horizontalHeader();
  AttachedHdr->setObjectName("AttachedHdr");
  // The fixed resize mode keeps the widths set just above, so the user cannot drag them.
  AttachedHdr->setSectionResizeMode(QHeaderView::Fixed);
  ListBox2 = new QListWidget(page);
  ListBox2->setObjectName("ListBox2");

  auto* layout = new QVBoxLayout(page);
  // The stretch factors give the attachments list three fifths of the spare height and the
  // requested list two fifths.
  layout->addWidget(ListBox1, 3);
  layout->addWidget(new QLabel("Requested from BBS", page));
  layout->addWidget(ListBox2, 2);
  return page;
}

void TBBSInfo::FormCreate() {
  const PacketState& s = packetState();
  const DoorSettingsRecord& door_ = s.Packet.DoorSettings;
  Name->setText(FromCp437(s.Packet.BbsName));
  System->setText(FromCp437(door_.System));
  door->setText(FromCp437(door_.DoorName));
  version->setText(FromCp437(door_.DoorVersion));
  PacketType->setText(s.Packet.QwkeMode ? "QWKE" : "QWK");
  // ConferenceCount is two less than the conferences control.dat declares.
  NumConf->setText(QString::number(int64_t{s.Packet.ConferenceCount} + 2));
  NumSent->setText(QString::number(s.Packet.MailConferences.size()));
  qDate->setText(FromCp437(s.Packet.PacketDate));
  qTime->setText(FromCp437(s.Packet.PacketTime));
  NumMsg->setText(QString::number(s.Packet.TotalIndexEntries));

  // One row per slot, up to the first slot without a name.
  for (const AttachedFileSlot& slot : s.Packet.AttachedFiles) {
    if (slot.FileName.empty()) break;
    attached_->appendRow({new QStandardItem(FromCp437(slot.FileName)),
                          new QStandardItem(QString::number(slot.Conference)),
                          new QStandardItem(QString::number(slot.MessageNumber))});
  }
  // Clamping keeps a negative or oversized count from indexing outside Names: a count of -1 lists
  // nothing, and a count above kMaxDownloads lists only kMaxDownloads names.
  const int requested = std::clamp(s.Packet.Downloads.Count, 0, kMaxDownloads);
  for (int i = 0; i < requested; ++i)
    ListBox2->addItem(FromCp437(s.Packet.Downloads.Names[static_cast<std::size_t>(i)]));
}

}  // namespace ov
