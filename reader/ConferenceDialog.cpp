/*
 * Builds the Configure Conference dialog and keeps its inputs in step with the packet state. The
 * constructor lays out the conference combo box, filled from AllConferences, the three
 * message-type radio buttons and the three extras boxes. FormCreate then proposes a conference:
 * the number that starts the current with-mail entry, or else the conference of the message in the
 * header buffer. Every text change of the box runs ShowAreaFlags, which in a QWKE packet loads
 * that conference's flags into the buttons and boxes once per number. Leaving the box and pressing
 * Ok both check that the text names a conference, and choice() then reads the inputs back.
 */
#include "reader/ConferenceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "components/SingleLineEdit.h"
#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/PacketState.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "platform/Cp437.h"
#include "platform/Help.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

void PlainMessage(const std::string& text) { messageDlg(text, MsgKind::Information); }

// The conference of the message shown last, as a line of the board's list.
std::string CurrentMessagesConferenceLine() {
  // WordToStr turns the header's low and high conference bytes into decimal text, which is padded
  // and parsed up to kMaxConferenceNumber; a text that does not parse looks up conference 0.
  const QwkHeader& header = packetState().Position.HeaderBuffer;
  const std::string number =
      Pad3(WordToStr(header[kConferenceLowOffset], header[kConferenceHighOffset]));
  return FindConference(ParseUnsigned(number, kMaxConferenceNumber).value_or(0));
}

}  // namespace

TAreaForm::TAreaForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AreaForm");
  setWindowTitle("Configure Conference");
  setFixedSize(377, 319);
  SetHelpContext(this, kHelpContext);

  Label1 = new QLabel("Conference :", this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  // A SingleLineEdit replaces the combo box's own editor, and NoInsert keeps typed text from being
  // added to the list.
  ComboBox1->setLineEdit(new SingleLineEdit(ComboBox1));
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  Label1->setBuddy(ComboBox1);
  // The box offers every conference line of the board, converted from CP437.
  for (const std::string& line : packetState().Packet.AllConferences)
    ComboBox1->addItem(FromCp437(line));

  msgtype = new QGroupBox("Include message types", this);
  msgtype->setObjectName("msgtype");
  const char* items[] = {"All", "Personal", "Personal and those addressed to \"ALL\""};
  auto* types = new QVBoxLayout(msgtype);
  // The captions are taken by index, so items must hold as many strings as msgtypeItems has
  // buttons.
  for (std::size_t i = 0; i < msgtypeItems.size(); ++i) {
    msgtypeItems[i] = new QRadioButton(items[i], msgtype);
    types->addWidget(msgtypeItems[i]);
  }
  msgtypeItems[0]->setChecked(true);

  Extras = new QGroupBox("Extras", this);
  Extras->setObjectName("Extras");
  yours = new QCheckBox("Include mail written by you", Extras);
  yours->setObjectName("yours");
  key = new QCheckBox("Include area in keyword searches", Extras);
  key->setObjectName("key");
  fil = new QCheckBox("Include area in filter exclude searches", Extras);
  fil->setObjectName("fil");
  auto* extras = new QVBoxLayout(Extras);
  for (QCheckBox* box : {yours, key, fil}) extras->addWidget(box);

  BitBtn1 = new QPushButton("&Ok", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  connect(BitBtn1, &QPushButton::clicked, this, &TAreaForm::BitBtn1Click);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0);
  layout->addWidget(ComboBox1, 0, 1, 1, 2);
  layout->addWidget(msgtype, 1, 0, 1, 3);
  layout->addWidget(Extras, 2, 0, 1, 3);
  layout->addWidget(BitBtn1, 3, 1, Qt::AlignRight);
  layout->addWidget(Button1, 3, 2);

  // The filter catches the box's focus loss for ComboBox1Exit. Because currentTextChanged is
  // connected before FormCreate, the proposed text shows its flags at once.
  ComboBox1->installEventFilter(this);
  connect(ComboBox1, &QComboBox::currentTextChanged, this, &TAreaForm::ShowAreaFlags);
  FormCreate();
}

void TAreaForm::FormCreate() {
  const PacketState& s = packetState();
  // Outside QWKE the extras group is disabled, since ShowAreaFlags fills it only in a QWKE packet.
  if (!s.Packet.QwkeMode) Extras->setEnabled(false);
  // CurrentConference is 1-based, so 3 reads MailConferences[2]. A value of 0 wraps to a huge
  // index that fails the bounds test and gives an empty line, which then falls back to the current
  // message's conference.
  const auto index = static_cast<std::size_t>(s.Position.CurrentConference - 1);
  const std::string line =
      index < s.Packet.MailConferences.size() ? s.Packet.MailConferences[index] : std::string();
  const std::string word = RemoveBlanks(FirstWord(line));
  // The dialog still opens: it proposes the conference of the current message.
  if (word == "Search") PlainMessage("The search conference is internal it can not be set.");
  if (word == "Personal") PlainMessage("The personal conference is internal it can not be set.");
  // A line whose first word parses as a number puts that conference's board line in the box;
  // Search, Personal or any other word falls back to the current message's conference.
  if (const auto number = ParseUnsigned(word, kMaxConferenceNumber))
    ComboBox1->setEditText(FromCp437(FindConference(*number)));
  else
    ProposeCurrentMessagesConference();
}

void TAreaForm::ProposeCurrentMessagesConference() {
  ComboBox1->setEditText(FromCp437(CurrentMessagesConferenceLine()));
}

// Returns the index of the first checked button, and -1 only when no button is checked.
int TAreaForm::messageTypes() const {
  for (std::size_t i = 0; i < msgtypeItems.size(); ++i)
    if (msgtypeItems[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

// An index out of range is ignored, and the checked button stays as it was.
void TAreaForm::setMessageTypes(int index) {
  if (index >= 0 && index < static_cast<int>(msgtypeItems.size()))
    msgtypeItems[static_cast<std::size_t>(index)]->setChecked(true);
}

ConferenceChoice TAreaForm::choice() const {
  // The combo text goes back to CP437 so that the line matches the board's list.
  return ConferenceChoice{.conferenceLine = ToCp437(ComboBox1->currentText()),
                          .messageTypes = messageTypes(),
                          .includeOwnMail = yours->isChecked(),
                          .keywordSearches = key->isChecked(),
                          .filterSearches = fil->isChecked()};
}

void TAreaForm::ComboBox1Exit() {
  // After the message, a text that names no conference is replaced by the current message's
  // conference.
  if (!ConferenceNumberOf(ToCp437(ComboBox1->currentText()))) {
    PlainMessage("You must enter a valid conference number");
    ProposeCurrentMessagesConference();
  }
}

void TAreaForm::ShowAreaFlags(const QString& conferenceText) {
  const std::string text = ToCp437(conferenceText);
  // Outside QWKE, or while the text names no conference, the buttons and boxes keep what they
  // show.
  if (!packetState().Packet.QwkeMode || !ConferenceNumberOf(text)) return;
  // The first word is padded before it is compared, so the same number typed with or without
  // leading zeros does not reload the flags.
  const std::string number = Pad3(RemoveBlanks(FirstWord(text)));
  // Edits that keep the number leave the user's own choices alone.
  if (number == flagsShownFor_) return;
  flagsShownFor_ = number;
  // flags starts at 0, so when GetAreaFlags sets nothing the dialog shows All and three cleared
  // boxes.
  uint32_t flags = 0;
  GetAreaFlags(number, flags);
  // Tested in this order, the last one set wins; "All" without any.
  const std::pair<uint32_t, int> types[] = {
      {AreaFlag::All, 0}, {AreaFlag::Personal, 1}, {AreaFlag::PersonalAndAll, 2}};
  // For example, flags holding both Personal and PersonalAndAll show item 2, the later entry in
  // the table.
  int shownType = 0;
  for (const auto& [flag, item] : types)
    if (flags & flag) shownType = item;
  setMessageTypes(shownType);
  yours->setChecked(flags & AreaFlag::IncludeOwn);
  key->setChecked(flags & AreaFlag::KeywordSearch);
  fil->setChecked(flags & AreaFlag::FilterSearch);
}

// Ok only accepts, and the caller reads choice() afterwards. An invalid text keeps the dialog open
// with an error that names it.
void TAreaForm::BitBtn1Click() {
  const std::string text = ToCp437(ComboBox1->currentText());
  if (ConferenceNumberOf(text)) {
    accept();
    return;
  }
  showError(Cp437ToUtf8(text) + " is not a valid conference number");
}

bool TAreaForm::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the box for another control of the dialog; not its own list
  // popping up, nor the window losing the focus.
  if (watched == ComboBox1 && event->type() == QEvent::FocusOut) {
    // The cast holds for FocusOut, which Qt delivers as a QFocusEvent.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) ComboBox1Exit();
  }
  // Returning the base result lets the box still receive the focus event.
  return QDialog::eventFilter(watched, event);
}

}  // namespace ov
