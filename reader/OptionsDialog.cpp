/*
 * Builds the six-page Options dialog, loads it from the shared settings and a few config flags,
 * and on closing checks the folder and line-length fields and stores everything. FormCreate fills
 * each control, sets the dependent enables by calling the handlers, and snapshots the checked
 * fields in opened_. Checks work on an OptionsFields copy taken by Fields(): CheckFields writes
 * the cleaned folders back and, on a fault, shows the message, turns to the fault's page and
 * focuses its control. done() decides whether the dialog may close: Ok closes only after a clean
 * check, then stores and saves; any other close stores nothing but may be held back by a folder
 * the user typed.
 */
#include "reader/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "components/PathHelpers.h"
#include "components/ResolutionFix.h"
#include "components/SingleLineEdit.h"
#include "message/FontsAndColours.h"
#include "packet/PacketState.h"
#include "packet/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/DialogService.h"
#include "platform/Help.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

constexpr QSize kClientSize(410, 343);
// Limit for the Internet address, applied both by the edit and again when the address is stored.
constexpr int kAddressMax = 40;
// Folder edits and the folder picker share this limit, the settings' short-string maximum.
constexpr int kFolderMax = static_cast<int>(kShortStringMax);
// CloseButtons ids follow the caption order: Nothing 0, Delete packet 1, Rename packet 2,
// Move/Rename packet 3.
constexpr int kDeletePacket = 1;
constexpr int kMovePacket = 3;
constexpr int kSampleHeight = 24;

SingleLineEdit* Edit(const char* name, QWidget* parent, int maxLength = kFolderMax) {
  auto* edit = new SingleLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  return edit;
}

QCheckBox* Check(const char* name, const char* caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

QPushButton* DotsButton(const char* name, QWidget* parent) {
  QPushButton* button = Button(name, "...", parent);
  // The button is just wide enough for the three dots plus 16 pixels, so the edit beside it takes
  // the rest of the row.
  button->setFixedWidth(button->fontMetrics().horizontalAdvance("...") + 16);
  return button;
}

QLabel* Sample(const char* name, const char* caption, QWidget* parent) {
  auto* sample = new QLabel(caption, parent);
  sample->setObjectName(name);
  sample->setAlignment(Qt::AlignCenter);
  sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A QLabel paints its Window palette colour only with auto-fill on; without it SetBackground
  // would show no colour.
  sample->setAutoFillBackground(true);
  sample->setMinimumHeight(kSampleHeight);
  return sample;
}

QComboBox* ColourBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  return box;
}

void SetBackground(QLabel* sample, const QColor& colour) {
  QPalette palette = sample->palette();
  palette.setColor(QPalette::Window, colour);
  sample->setPalette(palette);
}

void SetTextColour(QLabel* sample, const QColor& colour) {
  QPalette palette = sample->palette();
  palette.setColor(QPalette::WindowText, colour);
  sample->setPalette(palette);
}

// One radio button per caption, laid out in that many columns; the group's
// ids are the item indexes.
QButtonGroup* RadioItems(QGroupBox* group, const std::vector<const char*>& captions,
                         int columns) {
  auto* buttons = new QButtonGroup(group);
  auto* grid = new QGridLayout(group);
  // Rows round up: 4 captions in 2 columns give 2 rows, 3 captions in 3 columns give 1 row.
  const int rows = (static_cast<int>(captions.size()) + columns - 1) / columns;
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
    auto* radio = new QRadioButton(captions[static_cast<std::size_t>(i)], group);
    buttons->addButton(radio, i);
    // Items fill each column top to bottom: with 2 rows, items 0 and 1 go in column 0 and items 2
    // and 3 in column 1.
    grid->addWidget(radio, i % rows, i / rows);
  }
  return buttons;
}

void CheckItem(QButtonGroup* group, int index) {
  // An index with no button leaves the group as it was; in FormCreate that means nothing is
  // checked and checkedId stays -1.
  if (QAbstractButton* button = group->button(index)) button->setChecked(true);
}

std::string Utf8(const QString& text) { return text.toStdString(); }
std::string Text(const QLineEdit* edit) { return Utf8(edit->text()); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

QHBoxLayout* FolderRow(QLineEdit* edit, QPushButton* button) {
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(button);
  return row;
}

}  // namespace

// Every colour box offers these names in this order; ShowColour looks a stored colour up by its
// name among them.
const char* const TOptionsForm::kColourNames[17] = {
    "Red",  "Black",  "Yellow", "Aqua", "DkGray", "Fuchsia", "Gray",   "Green", "Lime",
    "LtGray", "Maroon", "Navy", "Olive", "Purple", "Silver", "Teal", "White"};

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OptionsForm");
  setWindowTitle("Options");
  // CustomizeWindowHint drops the default decorations, so only the title, system menu and close
  // button listed here are shown.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  ResolutionFix1 = new TResolutionFix(this);

  NoteBook = new QTabWidget(this);
  NoteBook->setObjectName("NoteBook");
  NoteBook->addTab(UserPage(), "User");
  NoteBook->addTab(DirectoriesPage(), "Directories");
  NoteBook->addTab(EditorPage(), "Editor");
  NoteBook->addTab(ViewerPage(), "Viewer");
  NoteBook->addTab(OpenPage(), "Open");
  NoteBook->addTab(ClosePage(), "Close");
  // Each page widget is named after its tab caption, so the Directories page is named
  // "Directories".
  for (int i = 0; i < NoteBook->count(); ++i)
    NoteBook->widget(i)->setObjectName(NoteBook->tabText(i));

  Button1 = Button("Button1", "&Ok", this);
  Button1->setDefault(true);
  Button2 = Button("Button2", "&Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NoteBook, 1);
  layout->addLayout(buttons);

  // Connections come before FormCreate, so filling the colour boxes already runs their change
  // handlers.
  ConnectHandlers();
  // Runs after all pages are built, since findChildren reaches only widgets that already exist.
  SetHelpContexts();
  FormCreate();
  resize(minimumSizeHint().expandedTo(kClientSize));
}

// ---------------------------------------------------------------- pages

QWidget* TOptionsForm::UserPage() {
  auto* page = new QWidget;
  UserNameEdit = Edit("UserNameEdit", page);
  AliasEdit = Edit("AliasEdit", page);
  UserNameAddress = Edit("UserNameAddress", page, kAddressMax);
  AutosigCheck = Check("AutosigCheck", "Auto sign messages", page);
  UserSigMemo = new QPlainTextEdit(page);
  UserSigMemo->setObjectName("UserSigMemo");
  // Lines are not wrapped because StoreOptions keeps each newline-separated line as its own
  // signature entry.
  UserSigMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel("Name :", page), 0, 0);
  grid->addWidget(UserNameEdit, 0, 1);
  grid->addWidget(new QLabel("Alias", page), 1, 0);
  grid->addWidget(AliasEdit, 1, 1);
  grid->addWidget(new QLabel("Internet:", page), 2, 0);
  grid->addWidget(UserNameAddress, 2, 1);
  grid->addWidget(AutosigCheck, 3, 1);
  grid->addWidget(new QLabel("Signature", page), 4, 0, Qt::AlignTop);
  grid->addWidget(UserSigMemo, 4, 1);
  // Only the signature row takes extra height.
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* TOptionsForm::DirectoriesPage() {
  auto* page = new QWidget;
  auto* zipGroup = new QGroupBox("PKZip", page);
  ZipEdit = Edit("ZipEdit", zipGroup);
  Button4 = DotsButton("Button4", zipGroup);
  InternalZip = Check("InternalZip", "Use internal un/compression", zipGroup);
  auto* zipGrid = new QGridLayout(zipGroup);
  zipGrid->addWidget(new QLabel("Zip Location:", zipGroup), 0, 0);
  zipGrid->addLayout(FolderRow(ZipEdit, Button4), 0, 1);
  zipGrid->addWidget(InternalZip, 1, 1);

  auto* packetGroup = new QGroupBox("Packet", page);
  MailEdit = Edit("MailEdit", packetGroup);
  Button5 = DotsButton("Button5", packetGroup);
  RepEdit = Edit("RepEdit", packetGroup);
  Button6 = DotsButton("Button6", packetGroup);
  auto* packetGrid = new QGridLayout(packetGroup);
  packetGrid->addWidget(new QLabel("Mail Location:", packetGroup), 0, 0);
  packetGrid->addLayout(FolderRow(MailEdit, Button5), 0, 1);
  packetGrid->addWidget(new QLabel("Rep Location:", packetGroup), 1, 0);
  packetGrid->addLayout(FolderRow(RepEdit, Button6), 1, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(zipGroup);
  layout->addWidget(packetGroup);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::EditorPage() {
  auto* page = new QWidget;
  auto* header = new QGroupBox("Header", page);
  EditorHdrBox = ColourBox("EditorHdrBox", header);
  EditorHdrSample = Sample("EditorHdrSample", "Header", header);
  auto* headerGrid = new QGridLayout(header);
  headerGrid->addWidget(new QLabel("Background :", header), 0, 0);
  headerGrid->addWidget(EditorHdrBox, 0, 1);
  headerGrid->addWidget(EditorHdrSample, 0, 2);

  auto* body = new QGroupBox("Body", page);
  EditorTextBox = ColourBox("EditorTextBox", body);
  EditorSample = Sample("EditorSample", "Text", body);
  EditFontButton = Button("EditFontButton", "&Font", body);
  EditWordWrap = Check("EditWordWrap", "WordWrap", body);
  Quote = Check("Quote", "Remove old quotes", body);
  QuoteHdrEdit = Edit("QuoteHdrEdit", body);
  // MaxLineEdit accepts at most 10 characters but is drawn about seven digits wide.
  MaxLineEdit = Edit("MaxLineEdit", body, 10);
  MaxLineEdit->setMaximumWidth(MaxLineEdit->fontMetrics().horizontalAdvance("0000000") + 12);
  auto* bodyGrid = new QGridLayout(body);
  bodyGrid->addWidget(new QLabel("Background :", body), 0, 0);
  bodyGrid->addWidget(EditorTextBox, 0, 1);
  bodyGrid->addWidget(EditorSample, 0, 2);
  bodyGrid->addWidget(EditFontButton, 1, 2);
  bodyGrid->addWidget(EditWordWrap, 1, 1);
  bodyGrid->addWidget(Quote, 2, 1);
  bodyGrid->addWidget(new QLabel("Line wrap", body), 2, 2, Qt::AlignRight);
  bodyGrid->addWidget(MaxLineEdit, 2, 3);
  bodyGrid->addWidget(new QLabel("Quote Header :", body), 3, 0);
  bodyGrid->addWidget(QuoteHdrEdit, 3, 1, 1, 3);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(header);
  layout->addWidget(body);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::ViewerPage() {
  auto* page = new QWidget;
  auto* header = new QGroupBox("Header", page);
  ViewerHdrBkGrnd = ColourBox("ViewerHdrBkGrnd", header);
  vhdrcolorsample = Sample("vhdrcolorsample", "Header", header);
  auto* headerGrid = new QGridLayout(header);
  // "Background::" is the caption's own spelling.
  headerGrid->addWidget(new QLabel("Background::", header), 0, 0);
  headerGrid->addWidget(ViewerHdrBkGrnd, 0, 1);
  headerGrid->addWidget(vhdrcolorsample, 0, 2);

  auto* body = new QGroupBox("Body", page);
  ViewerColorBox = ColourBox("ViewerColorBox", body);
  ViewerSample = Sample("ViewerSample", "Text", body);
  QuoteColorBox = ColourBox("QuoteColorBox", body);
  ViewFontButton = Button("ViewFontButton", "&Font", body);
  ViewWordwrap = Check("ViewWordwrap", "Wordwrap", body);
  auto* bodyGrid = new QGridLayout(body);
  bodyGrid->addWidget(new QLabel("Background :", body), 0, 0);
  bodyGrid->addWidget(ViewerColorBox, 0, 1);
  bodyGrid->addWidget(ViewerSample, 0, 2);
  bodyGrid->addWidget(new QLabel("Quote :", body), 1, 0);
  bodyGrid->addWidget(QuoteColorBox, 1, 1);
  bodyGrid->addWidget(ViewFontButton, 1, 2);
  bodyGrid->addWidget(ViewWordwrap, 2, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(header);
  layout->addWidget(body);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::OpenPage() {
  auto* page = new QWidget;
  auto* attached = new QGroupBox("Attached Files", page);
  AutoAttachCheck = Check("AutoAttachCheck", "Auto extract attached files on packet open", attached);
  AttachDirEdit = Edit("AttachDirEdit", attached);
  AttachBtn = DotsButton("AttachBtn", attached);
  auto* attachedGrid = new QGridLayout(attached);
  attachedGrid->addWidget(AutoAttachCheck, 0, 0, 1, 2);
  attachedGrid->addWidget(new QLabel("Path:", attached), 1, 0);
  attachedGrid->addLayout(FolderRow(AttachDirEdit, AttachBtn), 1, 1);

  auto* windows = new QGroupBox("Windows", page);
  OpenMax = Check("OpenMax", "Maximize Viewer", windows);
  ShowInfo = Check("ShowInfo", "Display Packet Info", windows);
  ShowNewFiles = Check("ShowNewFiles", "Display New Files", windows);
  OpenMaxReader = Check("OpenMaxReader", "Maximize Mail Reader", windows);
  ShowConfList = Check("ShowConfList", "Display Conference list", windows);
  ShowMsgList = Check("ShowMsgList", "Display Message list", windows);
  auto* windowsGrid = new QGridLayout(windows);
  windowsGrid->addWidget(OpenMax, 0, 0);
  windowsGrid->addWidget(ShowInfo, 1, 0);
  windowsGrid->addWidget(ShowNewFiles, 2, 0);
  windowsGrid->addWidget(OpenMaxReader, 0, 1);
  windowsGrid->addWidget(ShowConfList, 1, 1);
  windowsGrid->addWidget(ShowMsgList, 2, 1);

  ReplyGroup = new QGroupBox("Replies", page);
  ReplyGroup->setObjectName("ReplyGroup");
  // Reply ids are 0 Prompt, 1 Append, 2 Delete, in one row; the checked id is stored as
  // HandleReplies.
  ReplyButtons = RadioItems(ReplyGroup, {"Prompt", "Append", "Delete"}, 3);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(attached);
  layout->addWidget(windows);
  layout->addWidget(ReplyGroup);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::ClosePage() {
  auto* page = new QWidget;
  auto* packet = new QGroupBox("Packet", page);
  CloseGroup = new QGroupBox(packet);
  CloseGroup->setObjectName("CloseGroup");
  CloseButtons =
      RadioItems(CloseGroup, {"Nothing", "Delete packet", "Rename packet", "Move/Rename packet"}, 2);
  MovePacketEdit = Edit("MovePacketEdit", packet);
  MoveToBtn = DotsButton("MoveToBtn", packet);
  // The caption's trailing blank is its own.
  AutoDeleteAttached =
      Check("AutoDeleteAttached", "Delete all attached files from mail packet ", packet);
  auto* packetGrid = new QGridLayout(packet);
  packetGrid->addWidget(CloseGroup, 0, 0, 1, 2);
  packetGrid->addWidget(new QLabel("Move to:", packet), 1, 0);
  packetGrid->addLayout(FolderRow(MovePacketEdit, MoveToBtn), 1, 1);
  packetGrid->addWidget(AutoDeleteAttached, 2, 0, 1, 2);

  auto* reader = new QGroupBox("Reader", page);
  TerminalCheck = Check("TerminalCheck", "Execute command line:", reader);
  TerminalEdit = Edit("TerminalEdit", reader);
  auto* readerGrid = new QGridLayout(reader);
  readerGrid->addWidget(TerminalCheck, 0, 0, 1, 2);
  readerGrid->addWidget(new QLabel("Command line:", reader), 1, 0);
  readerGrid->addWidget(TerminalEdit, 1, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(packet);
  layout->addWidget(reader);
  layout->addStretch(1);
  return page;
}

void TOptionsForm::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // Connects a box's index change to a member handler that takes no arguments; Qt drops the int
  // index the signal carries.
  const auto onChange = [this](QComboBox* box, void (TOptionsForm::*handler)()) {
    connect(box, &QComboBox::currentIndexChanged, this, handler);
  };
  onChange(EditorHdrBox, &TOptionsForm::EditorHdrBoxChange);
  onChange(EditorTextBox, &TOptionsForm::EditorTextBoxChange);
  onChange(ViewerHdrBkGrnd, &TOptionsForm::ViewerHdrBkGrndChange);
  onChange(ViewerColorBox, &TOptionsForm::ViewerColorBoxChange);
  // QuoteColorBox gets the key filter but no change handler, as it has no sample label.
  for (QComboBox* box : {EditorHdrBox, EditorTextBox, ViewerHdrBkGrnd, ViewerColorBox, QuoteColorBox})
    box->installEventFilter(this);
  connect(EditFontButton, &QPushButton::clicked, this, &TOptionsForm::EditFontButtonClick);
  connect(ViewFontButton, &QPushButton::clicked, this, &TOptionsForm::ViewFontButtonClick);
  connect(AutoAttachCheck, &QCheckBox::toggled, this, &TOptionsForm::AutoAttachCheckClick);
  // idToggled fires for the button turned off as well as the one turned on; CloseGroupClick reads
  // checkedId, so both calls end in the same state.
  connect(CloseButtons, &QButtonGroup::idToggled, this, &TOptionsForm::CloseGroupClick);
  connect(InternalZip, &QCheckBox::toggled, this, &TOptionsForm::InternalZipClick);
  connect(TerminalCheck, &QCheckBox::toggled, this, &TOptionsForm::TerminalCheckClick);
  connect(Button4, &QPushButton::clicked, this, &TOptionsForm::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TOptionsForm::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TOptionsForm::Button6Click);
  connect(MoveToBtn, &QPushButton::clicked, this, &TOptionsForm::MoveToBtnClick);
  connect(AttachBtn, &QPushButton::clicked, this, &TOptionsForm::AttachBtnClick);
  // The filter also watches MaxLineEdit for focus leaving, which runs the line-length check.
  MaxLineEdit->installEventFilter(this);
}

void TOptionsForm::SetHelpContexts() {
  SetHelpContext(this, kHelpContext);
  // Every child widget gets the same help context as the dialog.
  for (QWidget* child : findChildren<QWidget*>()) SetHelpContext(child, kHelpContext);
}

// ---------------------------------------------------------------- creation

void TOptionsForm::FormCreate() {
  BusyCursor busy;
  const SettingsRecord& s = packetState().Settings;
  // A flag missing from the config reads as false.
  const auto flag = [](const char* section, const char* name) {
    return ReadConfigFlag(section, name, false);
  };
  NoteBook->setCurrentIndex(0);
  // The name is what the first start asks for: it takes the keys typed at
  // once, not the row of page tabs.
  UserNameEdit->setFocus();
  UserNameEdit->setText(Text(s.UserName));
  AliasEdit->setText(Text(s.UserAlias));
  UserNameAddress->setText(Text(s.UserAddress));
  AutosigCheck->setChecked(s.AutoSignature);
  QStringList signature;
  for (const std::string& line : s.SignatureLines) signature << Text(line);
  UserSigMemo->setPlainText(signature.join('\n'));

  ZipEdit->setText(Text(s.ZipDir));
  MailEdit->setText(Text(s.PacketsDir));
  RepEdit->setText(Text(s.RepliesDir));

  // Filled before ShowColour so that findText searches the full list; FillColorCombo clears first,
  // so repeated fills do not add duplicates.
  for (QComboBox* box : {EditorHdrBox, EditorTextBox, ViewerHdrBkGrnd, ViewerColorBox, QuoteColorBox})
    FillColorCombo(box);
  ShowColour(EditorHdrBox, s.EditorHeaderColor);
  ShowColour(EditorTextBox, s.EditorTextColor);
  ShowColour(ViewerHdrBkGrnd, s.ViewerHeaderColor);
  ShowColour(ViewerColorBox, s.ViewerTextColor);
  ShowColour(QuoteColorBox, s.ViewerQuoteColor);
  // Set after ShowColour because its index change runs the box handlers; these lines give each
  // sample the stored colour even when the box shows it only as placeholder at index -1.
  SetBackground(EditorHdrSample, ToQColor(s.EditorHeaderColor));
  SetBackground(EditorSample, ToQColor(s.EditorTextColor));
  SetBackground(vhdrcolorsample, ToQColor(s.ViewerHeaderColor));
  SetBackground(ViewerSample, ToQColor(s.ViewerTextColor));
  // The sample labels carry the working fonts; the font buttons change them and StoreOptions reads
  // them back.
  EditorSample->setFont(ToQFont(s.EditorFont, EditorSample->font()));
  SetTextColour(EditorSample, ToQColor(s.EditorFont.Color));
  ViewerSample->setFont(ToQFont(s.ViewerFont, ViewerSample->font()));
  SetTextColour(ViewerSample, ToQColor(s.ViewerFont.Color));
  EditWordWrap->setChecked(s.EditorWordWrap);
  // Quote removal lives in a config flag, not in the settings record.
  Quote->setChecked(flag(ConfigFlag::kEditorSection, ConfigFlag::kQuotes));
  QuoteHdrEdit->setText(Text(s.QuoteHeader));
  MaxLineEdit->setText(QString::number(s.MaxLineLength));
  ViewWordwrap->setChecked(s.ViewerWordWrap);

  AutoAttachCheck->setChecked(s.AutoExtractAttached);
  AttachDirEdit->setText(Text(s.AttachedDir));
  const char* packet = ConfigFlag::kPacketSection;
  OpenMax->setChecked(flag(packet, ConfigFlag::kOpenMax));
  ShowInfo->setChecked(flag(packet, ConfigFlag::kShowInfo));
  ShowNewFiles->setChecked(flag(packet, ConfigFlag::kShowNewFiles));
  OpenMaxReader->setChecked(flag(packet, ConfigFlag::kOpenMaxReader));
  ShowConfList->setChecked(flag(packet, ConfigFlag::kShowConfList));
  ShowMsgList->setChecked(flag(packet, ConfigFlag::kShowMsgList));
  AutoDeleteAttached->setChecked(flag(packet, ConfigFlag::kAutoDeleteAttached));

  CheckItem(CloseButtons, s.ManagerAction);
  MovePacketEdit->setText(Text(s.ManagerDir));
  TerminalCheck->setChecked(s.RunTerminal);
  TerminalEdit->setText(Text(s.TerminalCommand));

  // The enables are set by calling the handlers directly, because setChecked emits toggled only
  // when the state changes and an unchanged box would leave its controls in the wrong state.
  AutoAttachCheckClick();
  CloseGroupClick();
  // Internal compression is forced on and cannot be changed here; the following InternalZipClick
  // then disables the zip folder and its button.
  InternalZip->setChecked(true);
  InternalZip->setEnabled(false);
  TerminalCheckClick();
  InternalZipClick();
  CheckItem(ReplyButtons, s.HandleReplies);
  // Snapshot taken after loading; TypedSinceOpened compares the current fields with it.
  opened_ = Fields();
}

void TOptionsForm::FillColorCombo(QComboBox* combo) {
  combo->clear();
  for (const char* name : kColourNames) combo->addItem(name);
}

// A stored colour the box does not offer ("Blue") is shown as its text and
// kept until another is chosen.
void TOptionsForm::ShowColour(QComboBox* box, TColor colour) {
  const QString name = Text(ColorToName(colour));
  const int index = box->findText(name);
  // A name the box offers clears any placeholder; one it lacks leaves index -1 with the name as
  // placeholder.
  box->setPlaceholderText(index < 0 ? name : QString());
  box->setCurrentIndex(index);
}

TColor TOptionsForm::ChosenColour(QComboBox* box, TColor opened) const {
  // At index -1 the colour the dialog was opened with is kept, so Ok does not replace a colour the
  // box cannot offer.
  return box->currentIndex() < 0 ? opened : NameToColor(Utf8(box->currentText()));
}

// ---------------------------------------------------------------- handlers

void TOptionsForm::EditorHdrBoxChange() {
  SetBackground(EditorHdrSample, ToQColor(NameToColor(Utf8(EditorHdrBox->currentText()))));
}

void TOptionsForm::EditorTextBoxChange() {
  SetBackground(EditorSample, ToQColor(NameToColor(Utf8(EditorTextBox->currentText()))));
}

void TOptionsForm::ViewerHdrBkGrndChange() {
  SetBackground(vhdrcolorsample, ToQColor(NameToColor(Utf8(ViewerHdrBkGrnd->currentText()))));
}

void TOptionsForm::ViewerColorBoxChange() {
  SetBackground(ViewerSample, ToQColor(NameToColor(Utf8(ViewerColorBox->currentText()))));
}

// The sample's font seeds the dialog; when the dialog is cancelled the sample keeps its font.
void TOptionsForm::FontFromDialog(QLabel* sample, bool fixedPitchOnly) {
  FontRequest request;
  request.initial = ToFontChoice(sample->font());
  request.fixedPitchOnly = fixedPitchOnly;
  if (const auto chosen = dialogService().pickFont(request))
    sample->setFont(ToQFont(*chosen, sample->font()));
}

// The editor font is chosen only among fixed-pitch fonts; the viewer font may be any.
void TOptionsForm::EditFontButtonClick() { FontFromDialog(EditorSample, true); }

void TOptionsForm::ViewFontButtonClick() { FontFromDialog(ViewerSample, false); }

// A line length that is not a usable number is refused as the field is
// left; focus leaving for a message box is not the user leaving.
bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  // A colour box keeps Ctrl+Tab to itself; the pages turn as from any field.
  if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        key->modifiers().testFlag(Qt::ControlModifier)) {
      const int step = key->key() == Qt::Key_Backtab ? -1 : 1;
      const int count = NoteBook->count();
      // Adding count keeps the index non-negative and wraps it: with six pages, Backtab on page 0
      // gives (0 - 1 + 6) % 6 = 5, and Tab on page 5 gives 0.
      NoteBook->setCurrentIndex((NoteBook->currentIndex() + step + count) % count);
      return true;
    }
  }
  if (watched == MaxLineEdit && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus lost to another window or to a popup is not treated as leaving the field, so no check
    // runs then.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      MaxLineEditExit();
  }
  // Keys and events not handled above go on to the default handling.
  return QDialog::eventFilter(watched, event);
}

void TOptionsForm::MaxLineEditExit() {
  // lineChecking_ skips the check while a line-length message is on screen, so the focus changes
  // the message causes do not show it twice.
  if (lineChecking_ || ParseLineLength(Text(MaxLineEdit))) return;
  lineChecking_ = true;
  messageDlg(LineLengthFaultText(Text(MaxLineEdit)), MsgKind::Information, MsgButtons::Ok);
  // The field is reset and refocused so the user corrects it in place.
  MaxLineEdit->setText(kLineLengthReset);
  MaxLineEdit->setFocus();
  lineChecking_ = false;
}

void TOptionsForm::AutoAttachCheckClick() {
  const bool on = AutoAttachCheck->isChecked();
  AttachDirEdit->setEnabled(on);
  AttachBtn->setEnabled(on);
}

void TOptionsForm::CloseGroupClick() {
  const int action = CloseButtons->checkedId();
  // Only Move/Rename packet enables the target folder; only Delete packet disables the
  // attached-files option, so with nothing checked it stays enabled.
  MovePacketEdit->setEnabled(action == kMovePacket);
  MoveToBtn->setEnabled(action == kMovePacket);
  AutoDeleteAttached->setEnabled(action != kDeletePacket);
}

void TOptionsForm::InternalZipClick() {
  // Zip folder and its picker are usable only with external compression.
  const bool external = !InternalZip->isChecked();
  ZipEdit->setEnabled(external);
  Button4->setEnabled(external);
}

void TOptionsForm::TerminalCheckClick() { TerminalEdit->setEnabled(TerminalCheck->isChecked()); }

void TOptionsForm::PickInto(SingleLineEdit* edit, const char* prompt) {
  std::string folder = Text(edit);
  // The edit changes only when PickFolder returns true; a cancelled pick leaves the typed text.
  if (PickFolder(prompt, folder, kFolderMax)) edit->setText(Text(folder));
}

void TOptionsForm::Button4Click() { PickInto(ZipEdit, "Pkzip/Pkunzip is located in directory :"); }

void TOptionsForm::Button5Click() { PickInto(MailEdit, "Look for mail packets in directory :"); }

void TOptionsForm::Button6Click() { PickInto(RepEdit, "Place reply packets in directory :"); }

void TOptionsForm::MoveToBtnClick() {
  PickInto(MovePacketEdit, "Move mail packets to directory :");
}

void TOptionsForm::AttachBtnClick() {
  PickInto(AttachDirEdit, "Directory to place attached files :");
}

// ---------------------------------------------------------------- checks

OptionsFields TOptionsForm::Fields() const {
  OptionsFields f;
  f.userName = Text(UserNameEdit);
  f.internalZip = InternalZip->isChecked();
  f.zipDir = Text(ZipEdit);
  f.mailDir = Text(MailEdit);
  f.repliesDir = Text(RepEdit);
  f.autoAttach = AutoAttachCheck->isChecked();
  f.attachDir = Text(AttachDirEdit);
  // checkedId is -1 when no close action is chosen.
  f.closeAction = CloseButtons->checkedId();
  f.moveDir = Text(MovePacketEdit);
  f.maxLine = Text(MaxLineEdit);
  return f;
}

// The folder fields as the checks cleaned them.
void TOptionsForm::ShowFields(const OptionsFields& f) {
  // The zip folder is written back only with external compression.
  if (!f.internalZip) ZipEdit->setText(Text(f.zipDir));
  MailEdit->setText(Text(f.mailDir));
  RepEdit->setText(Text(f.repliesDir));
}

// FieldControl maps each checked field to its control; a field it does not list gives null, and
// ShowFault then only turns the page.
QWidget* TOptionsForm::FieldControl(OptionsField field) const {
  switch (field) {
    case OptionsField::UserName: return UserNameEdit;
    case OptionsField::Zip: return ZipEdit;
    case OptionsField::Mail: return MailEdit;
    case OptionsField::Replies: return RepEdit;
    case OptionsField::AttachDir: return AttachDirEdit;
    case OptionsField::MovePacket: return MovePacketEdit;
    case OptionsField::MaxLine: return MaxLineEdit;
  }
  return nullptr;
}

void TOptionsForm::ShowFault(const OptionsFault& fault) {
  // A bad line length is information and resets the field; any other fault is a warning and leaves
  // its text.
  const bool lineLength = fault.field == OptionsField::MaxLine;
  // Set while the message and the focus move run, so MaxLineEdit losing focus does not check it
  // again.
  lineChecking_ = true;
  messageDlg(fault.message, lineLength ? MsgKind::Information : MsgKind::Warning, MsgButtons::Ok);
  if (lineLength) MaxLineEdit->setText(kLineLengthReset);
  // fault.page is used directly as a tab index, so its order must follow the addTab order, User 0
  // to Close 5.
  NoteBook->setCurrentIndex(static_cast<int>(fault.page));
  if (QWidget* control = FieldControl(fault.field)) control->setFocus();
  lineChecking_ = false;
}

std::optional<OptionsFault> TOptionsForm::CheckFields(OptionsCheck check, OptionsFields& fields) {
  fields = Fields();
  auto fault = CheckOptions(fields, check);
  // Cleaned folders are shown whether or not a fault was found.
  ShowFields(fields);
  if (fault) ShowFault(*fault);
  return fault;
}

bool TOptionsForm::ApplyOptions() {
  OptionsFields fields;
  // The optional holds a value only on a fault, so any fault keeps the settings untouched.
  if (CheckFields(OptionsCheck::Apply, fields)) return false;
  StoreOptions(fields);
  return true;
}

bool TOptionsForm::TypedSinceOpened(OptionsField field) const {
  const OptionsFields now = Fields();
  const auto changed = [](const std::string& a, const std::string& b) {
    // A trailing backslash is not a change: "C:\Mail\" and "C:\Mail" compare equal.
    return RemoveTrailingBackslash(a) != RemoveTrailingBackslash(b);
  };
  switch (field) {
    case OptionsField::Zip: return changed(now.zipDir, opened_.zipDir);
    case OptionsField::Mail: return changed(now.mailDir, opened_.mailDir);
    case OptionsField::Replies: return changed(now.repliesDir, opened_.repliesDir);
    case OptionsField::AttachDir:
      // The attached folder counts as typed when the auto-extract box was toggled, even with the
      // text unchanged.
      return changed(now.attachDir, opened_.attachDir) || now.autoAttach != opened_.autoAttach;
    case OptionsField::MovePacket:
      return changed(now.moveDir, opened_.moveDir) || now.closeAction != opened_.closeAction;
    // Other fields, such as the user name and line length, always count as typed, so a fault in
    // them always keeps the dialog open.
    default: return true;
  }
}

void TOptionsForm::StoreOptions(const OptionsFields& f) {
  BusyCursor busy;
  SettingsRecord& s = packetState().Settings;
  // No checked close action is stored as 0.
  s.ManagerAction = f.closeAction < 0 ? 0 : f.closeAction;
  s.AutoExtractAttached = f.autoAttach;
  s.AttachedDir = f.attachDir;
  s.PacketsDir = f.mailDir;
  s.RepliesDir = f.repliesDir;
  s.ZipDir = f.zipDir;
  s.ManagerDir = f.moveDir;
  s.UserName = f.userName;
  s.UserAlias = Text(AliasEdit);
  // Cut to 40 characters again on store.
  s.UserAddress = UserNameAddress->text().left(kAddressMax).toStdString();
  s.SignatureLines.clear();
  const QString signature = UserSigMemo->toPlainText();
  // An empty memo stores no lines; splitting an empty string would give one empty line.
  if (!signature.isEmpty())
    for (const QString& line : signature.split('\n')) s.SignatureLines.push_back(line.toStdString());
  s.QuoteHeader = Text(QuoteHdrEdit);
  // Each colour falls back to its current setting when its box shows only a placeholder.
  s.ViewerQuoteColor = ChosenColour(QuoteColorBox, s.ViewerQuoteColor);
  s.ViewerHeaderColor = ChosenColour(ViewerHdrBkGrnd, s.ViewerHeaderColor);
  s.ViewerTextColor = ChosenColour(ViewerColorBox, s.ViewerTextColor);
  s.ViewerWordWrap = ViewWordwrap->isChecked();
  StoreQFont(ViewerSample->font(), s.ViewerFont);
  s.EditorHeaderColor = ChosenColour(EditorHdrBox, s.EditorHeaderColor);
  s.EditorTextColor = ChosenColour(EditorTextBox, s.EditorTextColor);
  StoreQFont(EditorSample->font(), s.EditorFont);
  s.EditorWordWrap = EditWordWrap->isChecked();
  s.AutoSignature = AutosigCheck->isChecked();
  s.InternalZip = f.internalZip;
  // A line length that does not parse keeps the stored value.
  s.MaxLineLength = ParseLineLength(f.maxLine).value_or(s.MaxLineLength);
  WriteConfigFlag(ConfigFlag::kEditorSection, ConfigFlag::kQuotes, Quote->isChecked());
  const char* packet = ConfigFlag::kPacketSection;
  WriteConfigFlag(packet, ConfigFlag::kOpenMax, OpenMax->isChecked());
  WriteConfigFlag(packet, ConfigFlag::kShowInfo, ShowInfo->isChecked());
  WriteConfigFlag(packet, ConfigFlag::kShowNewFiles, ShowNewFiles->isChecked());
  WriteConfigFlag(packet, ConfigFlag::kOpenMaxReader, OpenMaxReader->isChecked());
  WriteConfigFlag(packet, ConfigFlag::kShowConfList, ShowConfList->isChecked());
  WriteConfigFlag(packet, ConfigFlag::kShowMsgList, ShowMsgList->isChecked());
  WriteConfigFlag(packet, ConfigFlag::kAutoDeleteAttached, AutoDeleteAttached->isChecked());
  s.HandleReplies = ReplyButtons->checkedId() < 0 ? 0 : ReplyButtons->checkedId();
  s.RunTerminal = TerminalCheck->isChecked();
  s.TerminalCommand = Text(TerminalEdit);
  // SaveSettings runs once, after every field of the record is set.
  SaveSettings(s);
}

// Ok stores or stays. Any other close stores nothing and stays while a
// folder the user typed is not usable; a folder the dialog was opened with
// (a default, or one removed since) is reported but never keeps the user in.
void TOptionsForm::done(int result) {
  if (result == QDialog::Accepted) {
    // On a fault ApplyOptions has already shown it, so returning keeps the dialog open.
    if (!ApplyOptions()) return;
  } else {
    OptionsFields fields;
    if (const auto fault = CheckFields(OptionsCheck::Validate, fields)) {
      // The general warning comes after the field's own message; the dialog then closes unless
      // that field was typed since opening.
      messageDlg(kCannotOperateText, MsgKind::Warning, MsgButtons::Ok);
      if (TypedSinceOpened(fault->field)) return;
    }
  }
  QDialog::done(result);
}

bool RunOptionsDialog(QWidget* parent) {
  TOptionsForm form(parent);
  // Only Ok returns true; settings are stored only through that path.
  return form.exec() == QDialog::Accepted;
}

}  // namespace ov
