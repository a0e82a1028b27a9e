/*
 * Builds and runs the message editor window: a menu bar, a header panel describing the reply, and
 * a memo holding its text. On creation, FormCreate reads the compose state and settings from
 * packetState(), numbers the reply and builds its header. It then fills the panel and places
 * either the reply being changed or a quote of the shown message into the memo, which is left
 * unmodified. Menu keys reach editorKey through the memo's event filter, and UpdateMenus keeps the
 * items' enabled state in step with the selection, clipboard, undo and modified flag. Closing goes
 * through FormClose: a modified, uncancelled text is posted as one host operation, and when
 * posting fails the window stays open.
 */
#include "message/Editwnd.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTextBlock>
#include <QVBoxLayout>

#include <filesystem>
#include <limits>

#include "components/ResolutionFix.h"
#include "message/EditorInserts.h"
#include "message/MessageLoader.h"
#include "message/Quoting.h"
#include "message/ReplyLifeCycle.h"
#include "message/ViewerHeader.h"
#include "message/FontsAndColours.h"
#include "packet/ControlDat.h"
#include "packet/IndexFile.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/ReaderUtils.h"
#include "packet/ReplyFile.h"
#include "packet/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/DialogService.h"
#include "platform/MessageService.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// The window's starting size, and the fixed heights of the header panel and of each of its text
// rows, in pixels.
constexpr int kFormWidth = 601;
constexpr int kFormHeight = 323;
constexpr int kPanelHeight = 81;
constexpr int kLabelHeight = 17;

// A text field of the compose state counts as set when it does not start
// with a blank.
bool IsSet(const std::string& text) { return !text.empty() && text.front() != ' '; }

// Only trailing blanks are removed, so names padded to a field's width compare equal.
std::string TrimRight(const std::string& text) { return TrimRightCh(text, ' '); }

// The lines of the message shown in the viewer, whole (not cut at the
// viewer's display limit) and without the banner of a killed message.
std::vector<std::string> ShownMessageLines() {
  const PacketState& state = packetState();
  const int32_t block = state.Position.ShownMessageRecord;
  // A shown record of 0 means no message is shown. That case, a closed messages file and a failed
  // load all give an empty text, and placeText then fills the memo with nothing.
  if (block == 0 || !state.Packet.MessagesFile.isOpen()) return {};
  LoadedMessage message =
      MessageLoader::load(state.Packet.MessagesFile, block, state.Packet.QwkeMode,
                          std::numeric_limits<std::size_t>::max(), false);
  if (message.result != MessageLoad::Ok) return {};
  return std::move(message.text.lines);
}

int32_t ReplyCountOnFile() {
  const fs::path index = fs::path(packetState().Settings.WorkDir) / kRepliesIndexName;
  std::error_code ec;
  // With no replies index in the work folder the count is 0, so the first reply is numbered 1.
  return fs::exists(index, ec) ? CountIndexEntries(index.string()) : 0;
}

// The name part of the conference's line in the list of all conferences.
std::string ConferenceNameOf(uint16_t number) {
  const std::string line = FindConference(number);
  const std::size_t blank = line.find(' ');
  // Everything after the first blank of the conference line. A line without a blank gives an empty
  // name.
  return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

}  // namespace

TEditForm::TEditForm(EditorHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("EditForm"));
  ResolutionFix1 = new TResolutionFix(this);
  // After a close is accepted in closeEvent, Qt deletes this widget.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Msg Editor"));
  resize(kFormWidth, kFormHeight);
  // The menus are built first: createMemo adds their keyed actions to the memo, and FormCreate's
  // applyWordWrap checks Wordwrap1.
  createMenus();
  createHeaderPanel();
  createMemo();
  createDialogs();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(MainMenu1);
  layout->addWidget(Panel1);
  layout->addWidget(Memo1);
  // FormCreate runs last because it fills widgets that all the create steps above build.
  FormCreate();
}

TEditForm::~TEditForm() = default;

// --- building the window ----------------------------------------------------

void TEditForm::createMenus() {
  auto item = [this](QMenu* menu, QAction*& action, const char* name, const char* caption,
                     void (TEditForm::*handler)(), QKeySequence key = {}) {
    action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    if (!key.isEmpty()) {
      // The window's own keys: shown in the menu, handled by the memo's key
      // filter (so that the main window's keys never take them over).
      action->setShortcut(key);
      // WidgetShortcut limits each key to the widget the action is added to. createMemo adds these
      // actions to the memo.
      action->setShortcutContext(Qt::WidgetShortcut);
      // editorKey matches key presses against this list.
      menuKeys_.emplace_back(action, key);
    }
  };
  const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // The menu bar stays inside the editor's own layout, set through setMenuBar below, and is not
  // given to the platform's menu bar.
  MainMenu1->setNativeMenuBar(false);
  Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  item(Edit1, Undo2, "Undo2", "&Undo", &TEditForm::Undo2Click, ctrl(Qt::Key_Z));
  Edit1->addSeparator();
  item(Edit1, Copy1, "Copy1", "&Copy", &TEditForm::Copy1Click, ctrl(Qt::Key_C));
  item(Edit1, Cut1, "Cut1", "Cu&t", &TEditForm::Cut1Click, ctrl(Qt::Key_X));
  item(Edit1, Paste1, "Paste1", "&Paste", &TEditForm::Paste1Click, ctrl(Qt::Key_V));
  item(Edit1, Delete1, "Delete1", "&Delete", &TEditForm::Delete1Click);
  Edit1->addSeparator();
  item(Edit1, UpperCase1, "UpperCase1", "Upper Case", &TEditForm::UpperCase1Click);
  item(Edit1, LowerCase1, "LowerCase1", "Lower Case", &TEditForm::LowerCase1Click);
  Edit1->addSeparator();
  item(Edit1, SellectAll1, "SellectAll1", "&Sellect All", &TEditForm::SellectAll1Click,
       ctrl(Qt::Key_A));
  item(Edit1, Wordwrap1, "Wordwrap1", "&Wordwrap", &TEditForm::Wordwrap1Click, ctrl(Qt::Key_W));
  Wordwrap1->setCheckable(true);

  Message1 = MainMenu1->addMenu(QStringLiteral("&Message"));
  Message1->setObjectName(QStringLiteral("Message1"));
  item(Message1, Post1, "Post1", "&Post", &TEditForm::Post1Click, ctrl(Qt::Key_P));
  item(Message1, Cancel1, "Cancel1", "&Cancel ", &TEditForm::Cancel1Click);
  Message1->addSeparator();
  item(Message1, Sign1, "Sign1", "&Sign", &TEditForm::Sign1Click, ctrl(Qt::Key_S));
  item(Message1, Importtextfile1, "Importtextfile1", "&Import text file...",
       &TEditForm::ImporttextfileClick, ctrl(Qt::Key_I));
  Insertfile1 = Message1->addMenu(QStringLiteral("Insert &file"));
  Insertfile1->setObjectName(QStringLiteral("Insertfile1"));
  item(Insertfile1, InsertUUencode1, "InsertUUencode1", "&UUencode 664...",
       &TEditForm::UUencode1Click, ctrl(Qt::Key_U));
  item(Insertfile1, InsertMimebase64, "InsertMimebase64", "Mime base64...",
       &TEditForm::InsertMimebase64Click, ctrl(Qt::Key_M));

  // The popup reuses the Edit menu's handlers but has no keys. UpdateMenus copies each popup
  // item's enabled state from its Edit or Message counterpart.
  EditPopUp = new QMenu(this);
  EditPopUp->setObjectName(QStringLiteral("EditPopUp"));
  item(EditPopUp, Undo1, "Undo1", "Undo", &TEditForm::Undo1Click);
  EditPopUp->addSeparator();
  item(EditPopUp, Cut2, "Cut2", "Cut", &TEditForm::Cut1Click);
  item(EditPopUp, Copy2, "Copy2", "Copy", &TEditForm::Copy1Click);
  item(EditPopUp, Paste2, "Paste2", "Paste", &TEditForm::Paste1Click);
  item(EditPopUp, Delete2, "Delete2", "Delete", &TEditForm::Delete1Click);
  EditPopUp->addSeparator();
  item(EditPopUp, SelectAll1, "SelectAll1", "Select All", &TEditForm::SelectAll1Click);
  EditPopUp->addSeparator();
  item(EditPopUp, Post2, "Post2", "Post", &TEditForm::Post1Click);
  item(EditPopUp, Cancel2, "Cancel2", "Cancel", &TEditForm::Cancel1Click);
}

void TEditForm::createHeaderPanel() {
  Panel1 = new HeaderPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setFixedHeight(kPanelHeight);
  Panel1->setAutoFillBackground(true);

  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // Four rows in two column pairs, each a right-aligned caption beside a left-aligned value.
  const PanelPlace places[] = {
      {&Label1, "Label1", "Posted :", 6, 0, 60, right},
      {&Label2, "Label2", "From :", 6, 1, 60, right},
      {&Label3, "Label3", "To :", 6, 2, 60, right},
      {&Label4, "Label4", "Subject :", 6, 3, 60, right},
      {&DateTime, "DateTime", "", 70, 0, 286, left},
      {&UpFrom, "UpFrom", "", 70, 1, 286, left},
      {&UpTo, "UpTo", "", 70, 2, 286, left},
      {&Subject, "Subject", "", 70, 3, 286, left},
      {&Label5, "Label5", "Reply :", 360, 0, 60, right},
      {&Label6, "Label6", "Refer# :", 360, 1, 60, right},
      {&Label7, "Label7", "Status:", 360, 2, 60, right},
      {&Label8, "Label8", "Conf :", 360, 3, 60, right},
      {&IDX, "IDX", "", 424, 0, 176, left},
      {&ReferNum, "ReferNum", "", 424, 1, 176, left},
      {&Status, "Status", "", 424, 2, 176, left},
      {&Conf, "Conf", "", 424, 3, 176, left},
  };
  Panel1->addTexts(places, kLabelHeight);
}

void TEditForm::createMemo() {
  Memo1 = new TLmMemo(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setTabChangesFocus(false);
  Memo1->setDblClickSel(dcsWord);
  Memo1->setMonitorTask(monitorBit(mtSearching));
  Memo1->setSearchDirection(sdDown);
  Memo1->setSearchOptions(soF3Next);
  Memo1->setSearchMode(smFind);
  Memo1->setOnTaskFail([this](QObject* sender, const tMemoStatusRec& task) {
    Memo1TaskFail(sender, task);
  });
  Memo1->setOnTaskError([this](QObject* sender, const tMemoStatusRec& task) {
    Memo1TaskError(sender, task);
  });
  Memo1->installEventFilter(this);
  Memo1->viewport()->installEventFilter(this);
  for (const auto& [action, key] : menuKeys_) Memo1->addAction(action);
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateMenus();
    EditPopUp->popup(Memo1->mapToGlobal(at));
  });
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TEditForm::Memo1Change);
  connect(Memo1, &QPlainTextEdit::selectionChanged, this, [this] { UpdateMenus(); });
  connect(Memo1, &QPlainTextEdit::undoAvailable, this, [this] { UpdateMenus(); });
  connect(Memo1, &QPlainTextEdit::modificationChanged, this, [this] { UpdateMenus(true); });
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateMenus(); });
}

// --- creation ---------------------------------------------------------------

void TEditForm::FormCreate() {
  BusyCursor busy;
  PacketState& state = packetState();
  // DropQuoted defaults to false when the editor section holds no such flag; placeText passes it
  // to the quoting.
  DropQuoted = ReadConfigFlag(ConfigFlag::kEditorSection, ConfigFlag::kQuotes, false);
  AutoSign_ = state.Settings.AutoSignature;
  if (state.Packet.QwkeMode)
    Panel1->applyQwkeLayout({Label4, Subject, Label8, Conf, {ReferNum, Status, Label6, Label7}});
  applyLook();
  applyWordWrap(state.Settings.EditorWordWrap);

  // A changed reply keeps its own number. A new one follows those on file, so with 3 replies in
  // the index it becomes reply 4.
  ReplyNumber = state.Compose.EditExisting ? state.Compose.EditedReply : ReplyCountOnFile() + 1;
  // The header must be built before the initials are chosen, because ChooseInitials reads its To
  // field.
  BuildReplyHeader(ReplyHeader_);
  // Initials are chosen only for a new message, and placeText uses them only when quoting one.
  if (!state.Compose.EditExisting)
    Initials_ = ChooseInitials(GetField(ReplyHeader_, QwkField::To), state.Position.BodyFrom,
                               state.Compose);
  SetReplyReference(ReplyHeader_);
  // fillPanel reads ReplyHeader_, and placeText reads Initials_, so both follow the header steps
  // above.
  fillPanel();
  placeText();
  UpdateMenus();
}

void TEditForm::applyLook() {
  const SettingsRecord& settings = packetState().Settings;
  QPalette panel = Panel1->palette();
  const QColor header = ToQColor(settings.EditorHeaderColor);
  panel.setColor(QPalette::Window, header);
  // The captions stay readable on a dark header (blue by default).
  panel.setColor(QPalette::WindowText, qGray(header.rgb()) < 128 ? Qt::white : Qt::black);
  Panel1->setPalette(panel);
  Memo1->setFont(ToQFont(settings.EditorFont, Memo1->font()));
  QPalette memo = Memo1->palette();
  memo.setColor(QPalette::Base, ToQColor(settings.EditorTextColor));
  memo.setColor(QPalette::Text, ToQColor(settings.EditorFont.Color));
  Memo1->setPalette(memo);
  QPalette form = palette();
  // The form's background takes the memo's base colour, so the area around the memo matches the
  // text background.
  form.setColor(QPalette::Window, memo.color(QPalette::Base));
  setPalette(form);
  setAutoFillBackground(true);
}

void TEditForm::applyWordWrap(bool wrap) {
  Memo1->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // Wrapped lines never need a horizontal scroll bar. Unwrapped lines show one only when a line is
  // wider than the window.
  Memo1->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The menu's check mark always follows the mode actually applied.
  Wordwrap1->setChecked(wrap);
}

void TEditForm::fillPanel() {
  const PacketState& state = packetState();
  const ComposeRecord& compose = state.Compose;
  DateTime->setText(
      QLocale::c().toString(QDateTime::currentDateTime(), "dddd MMMM d yyyy 'at' h:mm AP"));
  std::string from = compose.ReplyFrom;
  std::string to = compose.ReplyTo;
  std::string subject = compose.ReplySubject;
  // In QWKE mode each set long field replaces its short one.
  if (state.Packet.QwkeMode) {
    if (IsSet(compose.LongFrom)) from = compose.LongFrom;
    if (IsSet(compose.LongTo)) to = compose.LongTo;
    // When the reply goes back to the author of the answered message, that author's long name
    // replaces To.
    if (IsSet(compose.OrigLongFrom) && TrimRight(compose.OrigAuthor) == TrimRight(compose.ReplyTo))
      to = compose.OrigLongFrom;
    if (IsSet(compose.LongSubject)) subject = compose.LongSubject;
  }
  UpFrom->setText(FromCp437(from));
  UpTo->setText(FromCp437(to));
  Subject->setText(FromCp437(subject));
  ReferNum->setText(FromCp437(GetField(ReplyHeader_, QwkField::Reference)));
  Status->setText(compose.ReplyPrivate ? QStringLiteral("(PRIVATE)") : QStringLiteral("(PUBLIC)"));
  if (state.Packet.QwkeMode) setWindowTitle(QStringLiteral("Msg Editor ") + Status->text());
  std::string conference = ConferenceNameOf(HeaderConference(ReplyHeader_));
  // In QWKE mode the conference's area flag words follow its name after five blanks.
  if (state.Packet.QwkeMode) conference += "     " + AreaFlagWords(compose.ComposeAreaFlags);
  Conf->setText(FromCp437(conference));
  IDX->setText(QString::number(ReplyNumber));
}

// The reply being changed, or the quote of the message answered.
void TEditForm::placeText() {
  PacketState& state = packetState();
  const ComposeRecord& compose = state.Compose;
  std::vector<std::string> text;
  if (compose.EditExisting) {
    // A reply being changed is the message shown in the viewer, so its text is loaded from there.
    text = ShownMessageLines();
    // Posting puts an empty line ahead of the text: it is not the user's.
    if (!text.empty() && text.front().empty()) text.erase(text.begin());
  } else if (compose.ReplyQuote) {
    const SettingsRecord& settings = state.Settings;
    QuoteOptions options;
    options.initials = Initials_;
    options.maxLineLength = settings.MaxLineLength;
    options.dropQuoted = DropQuoted;
    QuoteHeaderFields fields;
    fields.templateText = ToCp437(QString::fromStdString(settings.QuoteHeader));
    fields.author = compose.OrigAuthor;
    fields.recipient = compose.OrigRecipient;
    fields.date = GetField(state.Position.HeaderBuffer, QwkField::Date);
    fields.time = GetField(state.Position.HeaderBuffer, QwkField::Time);
    fields.thisYear = QDate::currentDate().year();
    // Without EditExisting or ReplyQuote, text stays empty and the memo starts blank.
    text = PlaceQuote(QuoteText(ShownMessageLines(), options), BuildQuoteHeader(fields),
                      settings.MaxLineLength);
  }
  Memo1->setPlainText(FromCp437Lines(text).join(QLatin1Char('\n')));
  Memo1->moveCursor(QTextCursor::Start);
  // Placing the text must not count as a change: Post stays disabled, and closing asks nothing,
  // until the user edits.
  Memo1->document()->setModified(false);
}

// --- what the main window asks ------------------------------------------------

bool TEditForm::Modified() const { return Memo1->document()->isModified(); }
int TEditForm::CurrX() const { return Memo1->CurrX(); }
int TEditForm::CurrY() const { return Memo1->CurrY(); }
bool TEditForm::WordWrap() const { return Memo1->lineWrapMode() != QPlainTextEdit::NoWrap; }
QString TEditForm::FontName() const { return Memo1->font().family(); }

void TEditForm::FormActivate() { UpdateMenus(true); }

void TEditForm::ApplySettings() {
  applyLook();
  // The window's mode is toggled only when it differs from the settings. The toggle writes the
  // same value back, so the setting ends as it was.
  if (Wordwrap1->isChecked() != packetState().Settings.EditorWordWrap) Wordwrap1Click();
}

std::vector<std::string> TEditForm::PostedText() const {
  std::vector<std::string> paragraphs;
  paragraphs.reserve(static_cast<std::size_t>(Memo1->blockCount()));
  // Each block is one paragraph as typed, whatever the number of screen lines it wraps to.
  for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next())
    paragraphs.push_back(ToCp437(block.text()));
  // With word wrap on the lines follow the window's width: the board gets
  // them as lines of the set length instead.
  return PostedLines(paragraphs, WordWrap() ? packetState().Settings.MaxLineLength : 0);
}

// --- menus --------------------------------------------------------------------

void TEditForm::UpdateMenus(bool withMainWindow) {
  // Only callers passing true make the main window recompute its own items, such as the Send
  // button.
  if (withMainWindow) host_.updateMenuItems();
  const bool selection = Memo1->textCursor().hasSelection();
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  Paste1->setEnabled(clipboard && clipboard->hasText());
  for (QAction* action : {Cut1, Copy1, Delete1, UpperCase1, LowerCase1})
    action->setEnabled(selection);
  // Once signing is on, through the settings or through Sign, the item stays disabled. Nothing in
  // this window turns signing off again.
  Sign1->setEnabled(!AutoSign_);
  // Post is offered only for a text changed since it was placed or last posted.
  Post1->setEnabled(Modified());
  Undo2->setEnabled(Memo1->document()->isUndoAvailable());
  Undo1->setEnabled(Undo2->isEnabled());
  Cut2->setEnabled(Cut1->isEnabled());
  Copy2->setEnabled(Copy1->isEnabled());
  Paste2->setEnabled(Paste1->isEnabled());
  Delete2->setEnabled(Delete1->isEnabled());
  Post2->setEnabled(Post1->isEnabled());
}

void TEditForm::FormClick() { UpdateMenus(); }

void TEditForm::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  FormClick();
}

void TEditForm::Memo1Change() {
  applyWordWrap(WordWrap());
  UpdateMenus();
}

void TEditForm::Copy1Click() {
  Memo1->copy();
  UpdateMenus();
}

void TEditForm::Cut1Click() {
  Memo1->cut();
  UpdateMenus();
}

void TEditForm::Paste1Click() {
  Memo1->paste();
  UpdateMenus();
}

void TEditForm::Delete1Click() {
  Memo1->textCursor().removeSelectedText();
  UpdateMenus();
}

void TEditForm::SellectAll1Click() {
  Memo1->selectAll();
  UpdateMenus();
}

void TEditForm::SelectAll1Click() { SellectAll1Click(); }

void TEditForm::Undo1Click() { Undo2Click(); }

void TEditForm::Undo2Click() {
  Memo1->undo();
  UpdateMenus();
}

void TEditForm::UpperCase1Click() {
  Memo1->UpperCaseSelection();
  UpdateMenus();
}

void TEditForm::LowerCase1Click() {
  Memo1->LowerCaseSelection();
  UpdateMenus();
}

void TEditForm::Wordwrap1Click() {
  const bool wrap = !WordWrap();
  applyWordWrap(wrap);
  // Writing the choice into the settings keeps ApplySettings from undoing it, and the main
  // window's menus are refreshed to follow.
  packetState().Settings.EditorWordWrap = wrap;
  UpdateMenus(true);
}

void TEditForm::Sign1Click() {
  // AutoSign_ is passed to PostComposedMessage when the text is posted.
  AutoSign_ = true;
  UpdateMenus();
}

void TEditForm::Memo1TaskFail(QObject*, const tMemoStatusRec&) {
  // The text searched for comes from the memo's own find string.
  messageDlg("The search string \"" + Memo1->FindStr().toStdString() + "\" not found.",
             MsgKind::Information, MsgButtons::Ok);
}

// The editor stays silent on search errors (an empty search text).
void TEditForm::Memo1TaskError(QObject*, const tMemoStatusRec&) {}

// --- inserts ------------------------------------------------------------------

void TEditForm::appendLines(const QStringList& lines) {
  // An empty list leaves the memo untouched, so the menus are not refreshed either.
  if (lines.isEmpty()) return;
  QTextCursor end(Memo1->document());
  end.movePosition(QTextCursor::End);
  const bool empty = Memo1->document()->isEmpty();
  // A newline goes in front only when the memo already holds text, so an insert into an empty memo
  // does not start with a blank line. The insert makes the text modified, which enables Post.
  end.insertText((empty ? QString() : QStringLiteral("\n")) + lines.join(QLatin1Char('\n')));
  UpdateMenus(true);
}

void TEditForm::ImporttextfileClick() {
  FileDialogRequest request;
  request.title = kImportDialogTitle;
  request.filter = kImportTextFilter;
  const std::optional<std::string> file = dialogService().openFile(request);
  // The size check comes before any reading. A cancelled dialog, an oversized file and a failed
  // read each end with nothing appended; the helpers show their own boxes.
  if (!file || !FitsEditorLimit(*file)) return;
  if (const auto lines = ImportedTextLines(*file)) appendLines(*lines);
}

void TEditForm::UUencode1Click() {
  FileDialogRequest request;
  request.title = kImportDialogTitle;
  request.filter = kInsertFileFilter;
  const std::optional<std::string> file = dialogService().openFile(request);
  // The window is redrawn at once, before the coding starts under the busy cursor.
  repaint();
  if (!file || !FitsEditorLimit(*file)) return;
  BusyCursor busy;
  if (const auto lines = UuencodedLines(*file, packetState().Settings.WorkDir)) appendLines(*lines);
}

void TEditForm::InsertMimebase64Click() {
  // Every insert gets a fresh random boundary, chosen before the file dialog opens.
  const std::string boundary = MimeBoundary();
  FileDialogRequest request;
  request.title = kImportDialogTitle;
  request.filter = kInsertFileFilter;
  const std::optional<std::string> file = dialogService().openFile(request);
  repaint();
  if (!file || !FitsEditorLimit(*file)) return;
  BusyCursor busy;
  if (const auto lines = MimePartLines(*file, packetState().Settings.WorkDir, boundary))
    appendLines(*lines);
}

// --- keys and mouse -------------------------------------------------------------

bool TEditForm::editorKey(const QKeyEvent& key, bool pressed) {
  // The keypad flag is dropped, so a key from the number pad matches the same menu key as the main
  // keyboard.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  // Ctrl+T and Ctrl+Y (the memo's delete word and delete line) do nothing here.
  if (modifiers == Qt::ControlModifier && (key.key() == Qt::Key_T || key.key() == Qt::Key_Y))
    return true;
  if (modifiers == Qt::NoModifier && key.key() == Qt::Key_Escape) {
    // The ShortcutOverride pass, with pressed false, only claims the key. The window closes on the
    // KeyPress that follows.
    if (pressed) closeWindow();
    return true;
  }
  const QKeySequence sequence(key.keyCombination());
  for (const auto& [action, keys] : menuKeys_) {
    if (keys != sequence) continue;
    // A disabled item's key is still swallowed. For example, Ctrl+V with no text on the clipboard
    // never reaches the memo's own paste.
    if (pressed && action->isEnabled()) action->trigger();
    return true;
  }
  return false;
}

bool TEditForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1) {
    if (event->type() == QEvent::ShortcutOverride &&
        editorKey(*static_cast<QKeyEvent*>(event), false)) {
      // Accepting the override keeps any shortcut elsewhere, such as the main window's, from
      // taking the key. The KeyPress then comes to the memo and is handled below.
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress) return editorKey(*static_cast<QKeyEvent*>(event), true);
  } else if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The text of the block under the pointer goes to the link check. The event still passes on
    // below, so the memo keeps its word selection.
    Memo1DblClick(Memo1->cursorForPosition(mouse->position().toPoint()).block().text());
  }
  return QWidget::eventFilter(watched, event);
}

// --- closing and posting ----------------------------------------------------------

void TEditForm::Post1Click() {
  // Posting makes PostBeforeClose post without asking first.
  Posting = true;
  closeWindow();
}

void TEditForm::Cancel1Click() {
  // Cancelled makes FormClose close without posting, even when the text was changed.
  Cancelled = true;
  closeWindow();
}

void TEditForm::closeWindow() {
  // Inside an MDI frame, the frame itself is closed, so it does not remain empty once the editor
  // goes.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->close();
  else
    close();
}

void TEditForm::closeEvent(QCloseEvent* event) {
  if (FormClose())
    event->accept();
  else
    event->ignore();
}

bool TEditForm::FormClose() {
  // A close after the first accepted one does not repeat the posting or the host calls.
  if (closed_) return true;
  // A text that could not be posted stays, with the editor, for another try.
  if (Modified() && !Cancelled && !PostBeforeClose()) {
    // Posting is cleared so the next close asks again before posting.
    Posting = false;
    UpdateMenus(true);
    return false;
  }
  closed_ = true;
  closeDialogs();
  // The host is told of the close only after the dialogs are closed; the viewer reloads on its
  // next activation.
  host_.RequestViewerReload();
  host_.editorClosed();
  return true;
}

// Asks whether to post (unless Post was chosen) and posts, as one operation
// of the reader. True when the editor may close: the text was posted, or
// the user chose not to post it; false when it was not posted or another
// operation runs.
bool TEditForm::PostBeforeClose() {
  bool mayClose = false;
  const bool ran = host_.RunAsOperation([this, &mayClose] {
    // Answering No lets the editor close with the text left unposted.
    if (!Posting && !askYesNo("Post message to " + UpTo->text().toStdString())) {
      mayClose = true;
      return;
    }
    if (!PostReply()) return;
    PacketState& state = packetState();
    // After a successful post, the compose state's original recipient and author are again taken
    // from the header of the message shown in the viewer.
    state.Compose.OrigRecipient = GetField(state.Position.HeaderBuffer, QwkField::To);
    state.Compose.OrigAuthor = GetField(state.Position.HeaderBuffer, QwkField::From);
    mayClose = true;
  });
  // When the host refuses to run the work because another operation is running, the editor stays
  // open.
  return ran && mayClose;
}

bool TEditForm::PostReply() {
  if (!PostComposedMessage(PostedText(), AutoSign_, ReplyHeader_, this)) return false;
  // Clearing the modified flag keeps a later close from posting the same text again, and it
  // disables Post.
  Memo1->document()->setModified(false);
  return true;
}

}  // namespace ov
