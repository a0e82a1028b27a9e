/*
 * Builds the message viewer and shows messages in it. The constructor lays out a header panel
 * above a read-only text area and wires the popup menu, the Edit menu and the text area's
 * callbacks; FormCreate then takes the saved settings. ReadNextMsg and FormActivate lead to
 * SetCurrentMsg, which asks loader_ where the current message is, loads it while the packet
 * state's ViewerLoading flag is set, and fills the text, colours and header. shownBlock_,
 * messageCut_ and shownKilled_ record what is on show, and ApplySettings reads shownKilled_ so
 * that a killed message keeps its colours when the settings change.
 */
#include "message/Msgview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "components/ResolutionFix.h"
#include "message/FontsAndColours.h"
#include "message/FindDialogs.h"
#include "message/ViewerHeader.h"
#include "packet/PacketState.h"
#include "packet/ReaderUtils.h"
#include "packet/Settings.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/FontNames.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

constexpr int kFormWidth = 601;
constexpr int kFormHeight = 323;
// Fixed height of the header panel, which holds the four rows of captions and values listed in
// createHeaderPanel.
constexpr int kPanelHeight = 81;
constexpr int kLabelHeight = 17;

// Used by applyTextColours in place of the configured viewer colours while a killed message is on
// show: white text on red.
const QColor kKilledBackground(255, 0, 0);
const QColor kKilledText(255, 255, 255);
// Quote colour set at construction; FormCreate replaces it with the configured ViewerQuoteColor.
const QColor kDesignQuoteColour(0, 128, 0);

// Navigation commands of the main window do nothing while this is set.
class LoadingFlag {
 public:
  // The flag is set for the object's lifetime and cleared by the destructor, so every way out of
  // the scope that holds it, an exception included, resets it.
  explicit LoadingFlag(PacketState& state) : state_(state) {
    state_.Operation.ViewerLoading = true;
  }
  ~LoadingFlag() { state_.Operation.ViewerLoading = false; }
  // Copies are deleted because a copy's destructor would clear the flag while the first object
  // still holds its scope.
  LoadingFlag(const LoadingFlag&) = delete;
  LoadingFlag& operator=(const LoadingFlag&) = delete;

 private:
  PacketState& state_;
};

}  // namespace

// Order matters: the panel, the text area and the Edit menu must exist before FormCreate, which
// writes to Panel1, Memo1 and, through applyWordWrap, Wordwrap1.
TMsgDisplayForm::TMsgDisplayForm(ViewerHost& host, QWidget* parent)
    : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("MsgDisplayForm"));
  ResolutionFix1 = new TResolutionFix(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Msg Viewer"));
  resize(kFormWidth, kFormHeight);
  createHeaderPanel();
  createMemo();
  createMenus();
  // Zero margins and spacing let the fixed-height panel and the text area cover the whole form
  // between them.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(Memo1);
  FormCreate();
}

TMsgDisplayForm::~TMsgDisplayForm() = default;

void TMsgDisplayForm::createHeaderPanel() {
  Panel1 = new HeaderPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setFixedHeight(kPanelHeight);
  Panel1->setAutoFillBackground(true);
  Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Panel1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { showPopup(Panel1, at); });

  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // Captions are right-aligned and values left-aligned, so each colon sits next to its value; IDX
  // is right-aligned so the index ends against "of" and Total.
  const PanelPlace places[] = {
      {&Label1, "Label1", "Posted :", 6, 0, 60, right},
      {&Label2, "Label2", "From :", 6, 1, 60, right},
      {&Label3, "Label3", "To :", 6, 2, 60, right},
      {&Label4, "Label4", "Subject :", 6, 3, 60, right},
      {&DateTime, "DateTime", "", 70, 0, 286, left},
      {&UpFrom, "UpFrom", "", 70, 1, 286, left},
      {&UpTo, "UpTo", "", 70, 2, 286, left},
      {&Subject, "Subject", "", 70, 3, 286, left},
      {&Label5, "Label5", "Number :", 340, 0, 80, right},
      {&Label6, "Label6", "Refer# :", 340, 1, 80, right},
      {&Label7, "Label7", "Status :", 340, 2, 80, right},
      {&Label8, "Label8", "Conf :", 340, 3, 80, right},
      {&MSGNum, "MSGNum", "", 424, 0, 64, left},
      {&IDX, "IDX", "", 488, 0, 46, right},
      {&Label10, "Label10", "of", 538, 0, 14, left},
      {&Total, "Total", "", 554, 0, 46, left},
      {&ReferNum, "ReferNum", "", 424, 1, 176, left},
      {&Status, "Status", "", 424, 2, 176, left},
      {&Conf, "Conf", "", 424, 3, 176, left},
  };
  Panel1->addTexts(places, kLabelHeight);
}

void TMsgDisplayForm::createMemo() {
  Memo1 = new TLmViewer(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // Every message replaces the whole text: nothing to undo, nothing kept.
  Memo1->setUndoRedoEnabled(false);
  Memo1->setTabChangesFocus(false);
  Memo1->setDblClickSel(dcsWord);
  Memo1->setMonitorTask(monitorBit(mtSearching));
  Memo1->setSearchDirection(sdDown);
  Memo1->setSearchOptions(soF3Next);
  Memo1->setSearchMode(smFind);
  Memo1->setQuoteColor(kDesignQuoteColour);
  // The callbacks capture this; the text area is a child of the form, so Qt destroys it with the
  // form and the callbacks cannot outlive it.
  Memo1->setOnTaskFail([this](QObject* sender, const tMemoStatusRec& task) {
    Memo1TaskFail(sender, task);
  });
  Memo1->setOnTaskError([this](QObject* sender, const tMemoStatusRec& task) {
    Memo1TaskError(sender, task);
  });
  Memo1->setOnKeyDown([this](QKeyEvent* key) { return Memo1KeyDown(key); });
  Memo1->setOnDblClick([this](QObject*) { Memo1DblClick(); });
  // This also fires when a loaded message replaces the text, not only on edits.
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TMsgDisplayForm::Memo1Change);
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Memo1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { showPopup(Memo1, at); });
}

void TMsgDisplayForm::createMenus() {
  ViewPopUp = new QMenu(this);
  ViewPopUp->setObjectName(QStringLiteral("ViewPopUp"));
  // Adds the action, stores it into the given member through the reference and connects it to its
  // handler.
  auto item = [this](QMenu* menu, QAction*& action, const char* name, const char* caption,
                     void (TMsgDisplayForm::*handler)()) {
    action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
  };
  auto separator = [](QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
  };
  item(ViewPopUp, Next1, "Next1", "      Next   ->", &TMsgDisplayForm::Next1Click);
  item(ViewPopUp, Prev1, "Prev1", "<-   Prev", &TMsgDisplayForm::Prev1Click);
  item(ViewPopUp, Reply1, "Reply1", "Reply  ...", &TMsgDisplayForm::Reply1Click);
  separator(ViewPopUp, "N2");
  item(ViewPopUp, Print1, "Print1", "Print", &TMsgDisplayForm::Print1Click);
  separator(ViewPopUp, "N3");
  item(ViewPopUp, Copy1, "Copy1", "Copy", &TMsgDisplayForm::Copy1Click);
  separator(ViewPopUp, "N1");
  item(ViewPopUp, New1, "New1", "New ...", &TMsgDisplayForm::New1Click);
  item(ViewPopUp, Selectall1, "Selectall1", "Select all", &TMsgDisplayForm::Selectall1Click);
  item(ViewPopUp, Close1, "Close1", "Close Viewer", &TMsgDisplayForm::Close1Click);
  item(ViewPopUp, OpenPacket1, "OpenPacket1", "Open Packet", &TMsgDisplayForm::OpenPacket1Click);
  item(ViewPopUp, ClosePacket1, "ClosePacket1", "Close Packet",
       &TMsgDisplayForm::ClosePacket1Click);
  item(ViewPopUp, ExitMailreader1, "ExitMailreader1", "Exit Mail Reader",
       &TMsgDisplayForm::ExitMailreader1Click);
  item(ViewPopUp, Search1, "Search1", "Grep", &TMsgDisplayForm::Search1Click);

  Edit1 = new QMenu(QStringLiteral("&Edit"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  item(Edit1, Copy2, "Copy2", "&Copy", &TMsgDisplayForm::Copy2Click);
  item(Edit1, SelectAll2, "SelectAll2", "&Select All", &TMsgDisplayForm::SelectAll2Click);
  separator(Edit1, "N4");
  item(Edit1, Wordwrap1, "Wordwrap1", "&Wordwrap", &TMsgDisplayForm::Wordwrap1Click);
  Copy2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  SelectAll2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  Wordwrap1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  Wordwrap1->setCheckable(true);
  // Each Edit action is also added to the form with a widget-with-children context, so its key
  // works only while focus is inside the viewer.
  for (QAction* action : {Copy2, SelectAll2, Wordwrap1}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
}

void TMsgDisplayForm::FormCreate() {
  PacketState& state = packetState();
  const bool maximized = ReadConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kOpenMax, false);
  setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
  // No message is on show yet; resetting this keeps SetCurrentMsg's same-block check from skipping
  // the first load because of a value left by an earlier viewer.
  state.Position.ShownMessageRecord = 0;
  if (state.Packet.QwkeMode)
    Panel1->applyQwkeLayout({Label4, Subject, Label8, Conf, {ReferNum, Status, Label6, Label7}});

  Memo1->setFont(ToQFont(state.Settings.ViewerFont, Memo1->font()));
  // The viewer starts with the configured colours, not the killed ones; matchFormColour below
  // reads the result.
  applyTextColours(false);
  Memo1->setQuoteColor(ToQColor(state.Settings.ViewerQuoteColor));
  applyWordWrap(state.Settings.ViewerWordWrap);
  matchFormColour();
  Memo1->setVisible(true);
}

void TMsgDisplayForm::ApplySettings() {
  const SettingsRecord& settings = packetState().Settings;
  const QFont font = ToQFont(settings.ViewerFont, Memo1->font());
  // A font equal to the current one is not set again, just as the palettes below are only set on a
  // change.
  if (font != Memo1->font()) Memo1->setFont(font);
  // shownKilled_ keeps a killed message in white on red even after the configured colours change.
  applyTextColours(shownKilled_);
  Memo1->setQuoteColor(ToQColor(settings.ViewerQuoteColor));
  matchFormColour();
  // The current wrap is read back from the text area: any mode other than NoWrap counts as
  // wrapped, and applyWordWrap runs only when that differs from the setting.
  if ((Memo1->lineWrapMode() != QPlainTextEdit::NoWrap) != settings.ViewerWordWrap)
    applyWordWrap(settings.ViewerWordWrap);
  // Repaints the text so that a new quote colour is drawn even when no palette or layout change
  // caused a repaint.
  Memo1->viewport()->update();
}

void TMsgDisplayForm::applyWordWrap(bool wrap) {
  // Every message applies the setting again: a scroll bar policy is set
  // only when it changes, since each setting lays the text area out anew.
  const Qt::ScrollBarPolicy horizontal = wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
  Memo1->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  if (Memo1->horizontalScrollBarPolicy() != horizontal)
    Memo1->setHorizontalScrollBarPolicy(horizontal);
  if (Memo1->verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // setChecked does not emit triggered, so this cannot call Wordwrap1Click back.
  Wordwrap1->setChecked(wrap);
}

namespace {

// A palette is set only when a colour changes: every setting of one has the
// widget and all inside it polished and laid out again.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  // For example, ReadNextMsg calls matchFormColour on every message with the same colours, so
  // after the first call this returns at once.
  if (widget->palette().color(role) == colour) return;
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

}  // namespace

void TMsgDisplayForm::applyTextColours(bool killed) {
  const PacketState& state = packetState();
  // When the message is not killed, the background comes from ViewerTextColor and the text from
  // the viewer font's colour.
  const QColor base = killed ? kKilledBackground : ToQColor(state.Settings.ViewerTextColor);
  const QColor text = killed ? kKilledText : ToQColor(state.Settings.ViewerFont.Color);
  // Both roles are set in one palette, so a change to either costs a single palette update.
  if (Memo1->palette().color(QPalette::Base) == base &&
      Memo1->palette().color(QPalette::Text) == text)
    return;
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Text, text);
  Memo1->setPalette(palette);
}

void TMsgDisplayForm::matchFormColour() {
  // The panel and the text cover the form: its colour is kept, not painted.
  SetColour(this, QPalette::Window, Memo1->palette().color(QPalette::Base));
  // The panel keeps its own colour.
  SetColour(Panel1, QPalette::Window, ToQColor(packetState().Settings.ViewerHeaderColor));
}

void TMsgDisplayForm::ReadNextMsg() {
  PacketState& state = packetState();
  if (!state.Packet.MessagesFile.isOpen()) return;
  matchFormColour();
  host_.setInfoPanelAlert(false);
  // Wrap is applied before the load, so the new text is laid out in its final mode.
  applyWordWrap(state.Settings.ViewerWordWrap);
  SetCurrentMsg();
  // A message still on show keeps its alert when it was not loaded again.
  host_.setInfoPanelAlert(messageCut_);
  Memo1->setFocus();
  host_.updateMenuItems();
}

void TMsgDisplayForm::SetCurrentMsg() {
  PacketState& state = packetState();
  if (!state.Packet.MessagesFile.isOpen()) return;
  // Shown again or not, the message gets its quote colours back.
  Memo1->setQuoteColoring(true);
  const std::string& mailLine = CurrentMailLine(state);
  const MessagePosition where =
      loader_.locate(state.Settings.WorkDir, mailLine, state.Position.CurrentMessage);
  // The count is stored even when the reload is skipped below, so position and count stay current.
  state.Position.ConferenceMessageCount = where.count;
  // Example: with block 42 on show, a second request for block 42 returns here with text and
  // header untouched; block 0 (no message) and the replies line always go on.
  if (!IsRepliesLine(mailLine) && where.block != 0 &&
      where.block == state.Position.ShownMessageRecord)
    return;

  LoadedMessage message;
  {
    BusyCursor busy;
    // The flag's scope ends before the host calls below, so the main window's navigation works
    // again by the time it is told.
    LoadingFlag loading(state);
    // Nothing is drawn while the message loads: the window paints what
    // changed once, when the event loop runs again. (Locking its updates
    // would have the whole window painted afresh when unlocked.)
    // The text is replaced whole below: no separate clearing of it first.
    if (where.block != 0)
      message = MessageLoader::load(state.Packet.MessagesFile, where.block, state.Packet.QwkeMode);
    const bool shown = message.result == MessageLoad::Ok;
    KeepInPosition(message, state.Position);
    shownKilled_ = message.killed;
    applyTextColours(message.killed);
    showMessageText(message.text);
    messageCut_ = message.truncated;
    if (shown)
      ShowViewerHeader();
    else
      clearHeaderPanel();
    // A failed load stores 0, so the same-block check never matches it and the next call tries
    // that block again.
    shownBlock_ = shown ? where.block : 0;
    state.Position.ShownMessageRecord = shownBlock_;
  }
  host_.setInfoPanelAlert(messageCut_);
  // The error appears only when locate found a record that then failed to load; without a record,
  // the cleared view is all that shows.
  if (where.recordFound && message.result != MessageLoad::Ok) showError(kMessagesReadError);
}

void TMsgDisplayForm::showMessageText(const MessageText& text) {
  // Straight into the document, replacing its text in one edit: the text
  // widget's own setPlainText gives the whole text its character format
  // once more, which lays out every line of it at once, and the document's
  // setPlainText builds the document afresh; this way only the lines on
  // show are laid out. They keep their layout for drawing: without the
  // cache each line is shaped once more to be drawn.
  QTextDocument* document = Memo1->document();
  QTextCursor whole(document);
  whole.beginEditBlock();
  whole.select(QTextCursor::Document);
  // Each line becomes one block: lines {"a", "", "b"} give "a\n\nb", three blocks, which TextLines
  // splits back into three lines.
  whole.insertText(FromCp437Lines(text.lines).join(QLatin1Char('\n')));
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    block.layout()->setCacheEnabled(true);
  whole.endEditBlock();
  // The fresh cursor also drops any selection left from the previous message.
  Memo1->setTextCursor(QTextCursor(document));  // caret and view at the top
}

void TMsgDisplayForm::ShowViewerHeader() {
  PacketState& state = packetState();
  const ViewerHeaderTexts texts = ViewerHeaderFor(state, QDate::currentDate().year());
  DateTime->setText(FromCp437(texts.dateTime));
  UpFrom->setText(FromCp437(texts.from));
  UpTo->setText(FromCp437(texts.to));
  Subject->setText(FromCp437(texts.subject));
  MSGNum->setText(FromCp437(texts.number));
  ReferNum->setText(FromCp437(texts.reference));
  // Status, the number caption and the window title are converted as UTF-8, while the message
  // fields go through FromCp437.
  Status->setText(QString::fromStdString(texts.status));
  Conf->setText(FromCp437(texts.conf));
  IDX->setText(QString::number(texts.index));
  Total->setText(QString::number(texts.total));
  Label5->setText(QString::fromStdString(texts.numberCaption));
  // "Reply Number :" is wider than the place laid out for "Number :": the
  // caption keeps its right edge and grows to the left to show all of it.
  const QRect numberPlace = Label5->geometry();
  const int needed = Panel1->fontMetrics().horizontalAdvance(Label5->text()) + 2;
  // Example: a place 80 wide whose caption needs 95 is moved 15 to the left, and its right edge
  // stays where it was.
  if (needed > numberPlace.width())
    Label5->setGeometry(numberPlace.adjusted(numberPlace.width() - needed, 0, 0, 0));
  MSGNum->setVisible(texts.numberShown);
  setWindowTitle(QString::fromStdString(texts.caption));
  // The paperclip is changed only when ViewerHeaderFor supplies a value; otherwise it keeps its
  // state.
  if (texts.paperclip) host_.setPaperclipEnabled(*texts.paperclip);
}

void TMsgDisplayForm::clearHeaderPanel() {
  for (PanelText* value : {DateTime, UpFrom, UpTo, Subject, MSGNum, ReferNum, Status, Conf})
    value->clear();
  const PacketState& state = packetState();
  // IDX and Total are not cleared: they show the current message number and the count that locate
  // gave.
  IDX->setText(QString::number(state.Position.CurrentMessage));
  Total->setText(QString::number(state.Position.ConferenceMessageCount));
  setWindowTitle(QStringLiteral("Msg Viewer "));
  // In QWKE mode the paperclip is turned off, because ShowViewerHeader is not there to set it.
  if (state.Packet.QwkeMode) host_.setPaperclipEnabled(false);
}

QStringList TMsgDisplayForm::TextLines() const {
  // Splitting an empty text would give one empty line ("" gives {""}), so an empty document
  // returns no lines.
  if (Memo1->document()->isEmpty()) return {};
  return Memo1->toPlainText().split(QLatin1Char('\n'));
}

// The index is widened before adding 1, so INT32_MAX gives 2147483648 instead of overflowing.
bool TMsgDisplayForm::MarkMessageRead(int32_t BlockIndex) {
  return WriteReadMark(packetState().Packet.MessagesFile, static_cast<int64_t>(BlockIndex) + 1);
}

void TMsgDisplayForm::FormActivate() {
  if (packetState().Windows.ViewerReload) {
    SetCurrentMsg();
    host_.viewerReloaded();
  }
  // The menus are updated on every activation, whether or not a reload happened.
  host_.updateMenuItems();
}

void TMsgDisplayForm::closeEvent(QCloseEvent* event) {
  // The find dialog is closed and the host told before the close is accepted and the form is
  // deleted.
  FormClose();
  event->accept();
}

void TMsgDisplayForm::FormClose() {
  CloseViewerFind();
  host_.viewerClosed();
}

}  // namespace ov
