/*
 * Holds the compose dialog's rules apart from its widgets: SendDlgRules sets the field texts,
 * enable states, page and focus that the dialog shows, and writes the shared ComposeRecord in the
 * packet state. FormCreate fills the fields from the settings, the packet and the message on show.
 * The field handlers then adjust each other's fields and re-read the area flags of the chosen
 * conference. FormCloseQuery, after OK, checks the fields and copies them into the ComposeRecord.
 * In QWKE mode a conference's area flags decide Private, e-mail and attaching, and the address
 * book is read when a name is picked and written only when a message is accepted.
 */
#include "message/ComposeRules.h"

#include <optional>

#include "packet/ControlDat.h"
#include "packet/DecimalText.h"
#include "packet/DoorId.h"
#include "packet/MessageBase.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/QwkeFiles.h"
#include "packet/ReaderUtils.h"
#include "platform/BusyCursor.h"
#include "platform/Cp437.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

constexpr char kBlank = ' ';
constexpr std::size_t kHeaderText = 25;  // To, From and Subject of a header
// A colon before this position counts as a reply marker: in "Re: Hi" the colon is at 2, so the
// marker is dropped, while in "Note: Hi" it is at 4 and the text is kept whole.
constexpr std::size_t kReplyMarkerEnd = 4;

// Only ASCII letters change; bytes of 128 and up, such as CP437 letters, stay as they are.
std::string Upper(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

std::string Lower(std::string text) {
  for (char& ch : text)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return text;
}

// Only blanks are trimmed; tabs and other characters stay.
std::string TrimRight(std::string_view text) { return TrimRightCh(text, kBlank); }

// The long compose fields and the viewer's body fields hold a single blank
// while unused.
bool IsSet(std::string_view field) { return !field.empty() && field[0] != kBlank; }

bool HasAt(const std::string& text) { return text.find('@') != std::string::npos; }

// The long form of a field: the whole text when it does not fit the header
// (trailing blanks aside), else a single blank.
std::string LongForm(const std::string& text) {
  // The length is measured without trailing blanks, but the text is returned untrimmed: a
  // 30-character name comes back whole, while "SYSOP" gives " ".
  return TrimRight(text).size() > kHeaderText ? text : std::string(1, kBlank);
}

PacketState& State() { return packetState(); }
ComposeRecord& Compose() { return packetState().Compose; }
bool Qwke() { return packetState().Packet.QwkeMode; }
// The header of the message on show, which every header field read below comes from.
const QwkHeader& Current() { return packetState().Position.HeaderBuffer; }

std::string HeaderText(HeaderField field) { return GetField(Current(), field); }

// The number a conference text starts with, as the checks read it.
std::string ConferenceWord(const std::string& conf) { return RemoveBlanks(FirstWord(conf)); }

// Empty when the first word of the text does not parse as a number, e.g. "General" or an empty
// conference field.
std::optional<int32_t> ConferenceValue(const std::string& conf) {
  return ParseInt32(ConferenceWord(conf));
}

bool IsConferenceNumber(const std::optional<int32_t>& value) {
  // A parsed value must also lie between 0 and kMaxConferenceNumber, so a negative number is
  // rejected too.
  return value && *value >= 0 && *value <= kMaxConferenceNumber;
}

// The area of a QWKE flag letter, as toreader.ext writes its number.
std::optional<std::string> AreaWithFlag(char letter) {
  std::string number;
  // Empty when no area of the packet carries the letter, which the redirect checks read as there
  // being nothing to redirect to.
  if (!FindAreaWithFlag(number, kShortStringMax, letter)) return std::nullopt;
  return number;
}

// The sender of the message shown, as a reply proposes it: the whole
// address of its QWKE From line when it has one (the header's field holds
// only its first 25 characters).
std::string ShownSender() {
  const std::string& longFrom = State().Position.BodyFrom;
  return IsSet(longFrom) ? longFrom : TrimRight(HeaderText(QwkField::From));
}

// The author of the message answered: the sender shown, unless the reply
// goes to the author of a forwarded message.
std::string AnsweredAuthor() {
  const std::string& author = Compose().OrigAuthor;
  // A reply to a forwarded message names its author in OrigAuthor, which then differs from the
  // header's From.
  return SameName(author, HeaderText(QwkField::From)) ? ShownSender() : TrimRight(author);
}

}  // namespace

std::string UnknownConferenceText(const std::string& confUtf8) {
  return "OvrikQWK could not find a conference by that number in the mail packet. Are you sure "
         "you wish to post this message to conf " +
         confUtf8;
}

std::string NotAConferenceNumberText(const std::string& wordUtf8) {
  return "'" + wordUtf8 + "' is not a valid conference number";
}

std::string AttachConfirmText(const std::string& path) { return "Attach " + path + " to message"; }

std::string AttachNotCarriedText(const std::string& path) {
  return "Reply packets carry messages only: " + path +
         " will not be sent with this message. Post the message without the file?";
}

std::string ReplySubjectOf(std::string_view subject) {
  std::string rest(subject);
  // For example, "RE:  Lunch" becomes "Re: Lunch" and "Lunch" becomes "Re: Lunch".
  const std::size_t colon = rest.find(':');
  if (colon != std::string::npos && colon < kReplyMarkerEnd)
    rest = TrimLeftCh(rest.substr(colon + 1), kBlank);
  return "Re: " + rest;
}

// --- creation ---------------------------------------------------------------

bool SendDlgRules::IsNewMessage() const {
  // A new message is marked by the sentinel recipient in the compose record, not by a flag of its
  // own.
  return TrimRight(Compose().OrigRecipient) == kNewMessageRecipient;
}

void SendDlgRules::FormCreate() {
  BusyCursor busy;
  const PacketState& state = State();
  ComposeRecord& compose = Compose();
  const SettingsRecord& settings = state.Settings;
  const PositionRecord& position = state.Position;

  for (const std::string* item : {&settings.UserName, &settings.UserAlias, &settings.UserAddress})
    if (!item->empty()) c.FromItems.push_back(*item);
  c.ConfItems = state.Packet.AllConferences;
  // Without the door's attach permission, the file page is dropped and the dialog stays on the
  // first page.
  if (!(state.Packet.DoorSettings.ControlTypes & DoorControl::AllowAttach)) {
    c.Page = 0;
    c.FilePageExists = false;
  }
  if (IsNewMessage()) {
    c.Caption = "New Message";
    c.Quote = false;
  } else {
    c.Caption = "Reply Message";
    // A reply already has its fields filled, so focus starts on OK.
    Focus = SendDlgFocus::OkBtn;
  }

  // An edit keeps the message's own fields: the long body texts when set, else the trimmed header
  // fields, and no quote.
  if (compose.EditExisting) {
    c.Caption = "Edit Message";
    c.QuoteEnabled = false;
    c.To = IsSet(position.BodyTo) ? position.BodyTo : TrimRight(HeaderText(QwkField::To));
    c.From = IsSet(position.BodyFrom) ? position.BodyFrom : TrimRight(HeaderText(QwkField::From));
    c.Subject = IsSet(position.BodySubject) ? position.BodySubject
                                             : TrimRight(HeaderText(QwkField::Subject));
    if (Qwke()) compose.ComposeAreaFlags = position.AreaFlags;
  } else {
    c.From = settings.UserName;
    // LongTo takes the shown sender's long From, so a reply addresses the whole QWKE address
    // rather than the cut header.
    compose.OrigLongFrom = position.BodyFrom;
    compose.LongTo = position.BodyFrom;
    compose.LongFrom = LongForm(settings.UserName);
    c.To = ShownSender();
    if (Qwke()) {
      compose.ComposeAreaFlags = position.AreaFlags;
      // A newsgroup reply is addressed to ALL rather than to the sender.
      if (compose.ComposeAreaFlags & AreaFlag::Newsgroup) c.To = "ALL";
      c.Subject = IsSet(position.BodySubject) ? position.BodySubject : HeaderText(QwkField::Subject);
    } else {
      // Outside QWKE the packet's user name replaces the settings name set above.
      c.From = state.Packet.PacketUserName;
      c.Subject = HeaderText(QwkField::Subject);
    }
    if (!IsNewMessage()) {
      c.SwapButtonVisible = true;
      c.Subject = ReplySubjectOf(c.Subject);
    }
  }

  LoadTaglines(TaglineFilePath(), c.TagItems);
  c.Tagline.clear();
  // A status byte of '*' or '+' marks the shown message as private, and the reply starts the same.
  const char status = static_cast<char>(Current()[QwkField::Status.offset]);
  c.Private = status == '*' || status == '+';
  // This runs last so its area flags can override the Private value just set; true also records
  // the starting conference.
  ConferenceFromHeader(true);
  FillAddressBookNames();
}

void SendDlgRules::ClearForNewMessage() {
  c.To.clear();
  c.Subject.clear();
  c.QuoteEnabled = false;
}

void SendDlgRules::FormActivate() {
  // Each activation returns to the first page.
  c.Page = 0;
  if (IsNewMessage()) Focus = SendDlgFocus::ToEdit;
}

// The conference of the message shown, with its area flags.
void SendDlgRules::ConferenceFromHeader(bool remember) {
  const QwkHeader& header = Current();
  // The conference's low and high header bytes give the number text used as the area flag lookup
  // key.
  const std::string number =
      Pad3(WordToStr(header[kConferenceLowOffset], header[kConferenceHighOffset]));
  if (Qwke()) SetAreaFlagsForConference(number);
  c.Conf = FindConference(HeaderConference(header));
  // Only creation records it; the swap passes false, so RestoreConference and
  // CheckConferenceNumber still return to the opening conference.
  if (remember) startingConference_ = c.Conf;
  if (Qwke()) ApplyAreaFlags();
}

// --- area flags -------------------------------------------------------------

void SendDlgRules::ApplyAreaFlags() {
  if (!Qwke()) return;
  const uint32_t flags = Compose().ComposeAreaFlags;
  // Attach starts disabled and is enabled only at the end, when both the door and the area allow
  // files.
  c.AttachEnabled = false;
  // The order matters, as later checks override earlier ones: with Private and General both set,
  // Private is ticked, then the box is enabled again; Newsgroup always ends with Private off and
  // disabled.
  if (flags & AreaFlag::Private) {
    c.Private = true;
    c.PrivateEnabled = false;
  } else if (!(flags & AreaFlag::General)) {
    // Where private and public messages are both allowed, the box keeps
    // what the user chose.
    c.Private = false;
    c.PrivateEnabled = false;
  }
  if (flags & AreaFlag::Public) {
    c.Private = false;
    c.PrivateEnabled = false;
  }
  if (flags & AreaFlag::General) c.PrivateEnabled = true;
  if (flags & AreaFlag::Internet) c.EMail = true;
  if (flags & AreaFlag::Newsgroup) {
    c.Private = false;
    c.PrivateEnabled = false;
  }
  if (State().Packet.DoorSettings.ControlTypes & DoorControl::AllowAttach) {
    const bool attachments = flags & AreaFlag::AttachedFiles;
    if (!attachments) c.Page = 0;
    c.FileListsEnabled = attachments;
    c.AttachEnabled = attachments;
  }
}

void SendDlgRules::SetAreaFlagsForConference(const std::string& number) {
  if (!Qwke()) return;
  ComposeRecord& compose = Compose();
  // Cleared first, so flags of the previous conference never survive a lookup for the new one.
  compose.ComposeAreaFlags = 0;
  GetAreaFlags(number, compose.ComposeAreaFlags);
  ApplyAreaFlags();
}

// The flags of the conference in the Conf field; a text that is no number
// changes nothing.
void SendDlgRules::SetAreaFlagsForConfText() {
  // Only a text whose first word parses changes the flags.
  if (ConferenceValue(c.Conf)) SetAreaFlagsForConference(Pad3(ConferenceWord(c.Conf)));
}

// --- redirects --------------------------------------------------------------

bool SendDlgRules::CheckNetmail() {
  // A Fido address must start with '@'; otherwise the warning shows and the field is emptied.
  if (c.NetMail.empty() || c.NetMail.front() != '@') {
    messageDlg(kFidoAddressText, MsgKind::Warning);
    c.NetMail.clear();
    return false;
  }
  if (Qwke()) {
    // When an area is flagged 'N', the message moves to it and loses e-mail; when none is, the
    // address is kept and the conference stays.
    if (const auto area = AreaWithFlag('N')) {
      const auto number = ParseInt32(RemoveBlanks(*area));
      if (!number) {
        messageDlg(kNoNetmailConferenceText, MsgKind::Information);
        c.NetMail.clear();
        return false;
      }
      c.Conf = FindConference(*number);
      SetAreaFlagsForConference(Pad3(*area));
      c.EMail = false;
    }
  }
  Compose().NetMailAddress = c.NetMail;
  return true;
}

// Likewise for e-mail: with an area flagged 'I', the conference moves there and From becomes the
// user's address.
bool SendDlgRules::CheckInternetArea() {
  if (!Qwke()) return true;
  const auto area = AreaWithFlag('I');
  if (!area) return true;
  const auto number = ParseInt32(RemoveBlanks(*area));
  if (!number) {
    messageDlg(kNoInternetConferenceText, MsgKind::Information);
    c.To.clear();
    return false;
  }
  c.Conf = FindConference(*number);
  SetAreaFlagsForConference(Pad3(*area));
  c.From = State().Settings.UserAddress;
  return true;
}

void SendDlgRules::RestoreConference() {
  // Only an Internet area is undone, back to the opening conference.
  if (!Qwke() || !(Compose().ComposeAreaFlags & AreaFlag::Internet)) return;
  c.Conf = startingConference_;
  c.ConfEnabled = true;
}

void SendDlgRules::EMailClick() {
  // Ticking can fail when the Internet area's number does not parse, which unticks the box again;
  // the conference stays locked while e-mail is on.
  if (c.EMail) c.EMail = CheckInternetArea();
  c.ConfEnabled = !c.EMail;
}

// --- field handlers ---------------------------------------------------------

void SendDlgRules::ToEditKeyDown(bool tab) {
  // Any key but Tab means the text is being typed anew, so the long form taken from the message no
  // longer applies.
  if (!tab) Compose().LongTo = kUnusedText;
}

void SendDlgRules::SubjectEditKeyDown(bool tab) {
  if (!tab) Compose().LongSubject = kUnusedText;
}

void SendDlgRules::ToEditChange() {
  const SettingsRecord& settings = State().Settings;
  // The address book entry comes first, so the '@' rules below can still override its From.
  LoadAddressBookEntry();
  if (HasAt(c.To)) {
    if (!settings.UserAddress.empty()) c.From = settings.UserAddress;
    if (!c.EMail) EMailClick();
    CheckInternetArea();
    c.To = Lower(c.To);
  } else {
    c.From = settings.UserName;
    if (c.EMail) {
      EMailClick();
      RestoreConference();
    }
  }
  // A conference emptied by the address book falls back to the opening one.
  if (c.Conf.empty()) c.Conf = startingConference_;
  SetAreaFlagsForConfText();
}

void SendDlgRules::ToEditExit() {
  if (!HasAt(c.To)) {
    c.To = Upper(c.To);
    return;
  }
  const SettingsRecord& settings = State().Settings;
  if (!settings.UserAddress.empty()) c.From = settings.UserAddress;
  c.To = Lower(c.To);
  if (!c.EMail) EMailClick();
}

void SendDlgRules::ConfComboBoxExit() {
  // A non-numeric text is read as conference 0; a number not in the packet warns and also ends on
  // conference 0.
  const int32_t number = ConferenceValue(c.Conf).value_or(0);
  c.Conf = FindConference(number);
  if (c.Conf.empty()) {
    messageDlg(kInvalidConferenceText, MsgKind::Information);
    c.Conf = FindConference(0);
  }
  if (!Qwke()) return;
  SetAreaFlagsForConfText();
  if (ConferenceValue(c.Conf) && (Compose().ComposeAreaFlags & AreaFlag::Internet)) c.EMail = true;
}

void SendDlgRules::NetMailEditExit() {
  if (!c.NetMail.empty()) CheckNetmail();
}

void SendDlgRules::TagBoxClick() {
  if (c.TagBox) {
    c.TagEditEnabled = true;
    // The tagline is read only when the index is not negative, which also covers an empty tagline
    // list.
    c.TagIndex = RandomTagline(static_cast<int>(c.TagItems.size()), Random);
    c.Tagline = c.TagIndex >= 0 ? c.TagItems[static_cast<std::size_t>(c.TagIndex)] : std::string();
  } else {
    c.Tagline.clear();
    c.TagIndex = -1;
    c.TagEditEnabled = false;
  }
}

void SendDlgRules::TagEditDropDown() {
  // Only when the first tagline or none is chosen, and the list is not empty, does the drop-down
  // draw another tagline past the first.
  if (c.TagIndex > 0 || c.TagItems.empty()) return;
  c.TagIndex = RandomTaglineAfterFirst(static_cast<int>(c.TagItems.size()), Random);
  c.Tagline = c.TagItems[static_cast<std::size_t>(c.TagIndex)];
}

void SendDlgRules::SpeedButton1Click() {
  const ComposeRecord& compose = Compose();
  // The header fields keep their trailing blanks; the names are compared
  // and proposed without them.
  if (SameName(c.To, compose.OrigAuthor) || SameName(c.To, AnsweredAuthor()))
    c.To = TrimRight(compose.OrigRecipient);
  else if (c.To == State().Position.ForwardAuthor)
    c.To = ShownSender();
  else
    c.To = AnsweredAuthor();
  // Index -1 makes the address book read section 0, so a swapped name keeps the conference and
  // From.
  c.ToIndex = -1;
  ConferenceFromHeader(false);
  ToEditChange();
  if (Qwke()) ApplyAreaFlags();
}

// --- closing ------------------------------------------------------------------

void SendDlgRules::CaptureFrom() {
  ComposeRecord& compose = Compose();
  // Each capture stores the short form of the field as the reply value and its long form for the
  // body.
  const std::string from = ShortString(c.From);
  compose.ReplyFrom = from;
  compose.LongFrom = LongForm(from);
}

void SendDlgRules::CaptureTo() {
  ComposeRecord& compose = Compose();
  const std::string to = ShortString(c.To);
  // The header field takes at most 25 characters; LongForm keeps the whole text only when it is
  // longer.
  compose.ReplyTo = to.substr(0, kHeaderText);
  compose.LongTo = LongForm(to);
}

void SendDlgRules::CaptureSubject() {
  ComposeRecord& compose = Compose();
  const std::string subject = ShortString(c.Subject);
  compose.ReplySubject = subject.substr(0, kHeaderText);
  compose.LongSubject = LongForm(subject);
}

bool SendDlgRules::CheckQwkeAreas() {
  if (!Qwke()) return true;
  const uint32_t flags = Compose().ComposeAreaFlags;
  const char* refusal = nullptr;
  // The reply-only refusals apply only to replies; a read-only area refuses new messages too.
  if (!IsNewMessage() && (flags & AreaFlag::NoReplies))
    refusal = kBlockedAreaText;
  else if (!IsNewMessage() && (flags & AreaFlag::NoRepliesZ))
    refusal = kNoThreadsAreaText;
  else if (flags & AreaFlag::ReadOnly)
    refusal = kReadOnlyAreaText;
  if (!refusal) return true;
  messageDlg(refusal, MsgKind::Information);
  return false;
}

// A conference that is not in the packet is posted to only when the user
// says so; a text that is no conference number is never posted.
bool SendDlgRules::CheckConferenceNumber() {
  const auto number = ConferenceValue(c.Conf);
  if (!IsConferenceNumber(number)) {
    messageDlg(NotAConferenceNumberText(Cp437ToUtf8(ConferenceWord(c.Conf))), MsgKind::Error);
    Focus = SendDlgFocus::ConfComboBox;
    return false;
  }
  if (!FindConference(*number).empty()) return true;
  // Answering No puts the opening conference back and keeps the dialog open.
  if (askYesNo(UnknownConferenceText(Cp437ToUtf8(c.Conf)))) return true;
  c.Conf = startingConference_;
  return false;
}

bool SendDlgRules::CheckAttachment() {
  Compose().AttachFileName.clear();  // never the file of an earlier message
  if (!c.Attach) return true;
  if (c.SelectedFile.empty()) {
    messageDlg(kNoFileSelectedText, MsgKind::Warning);
    c.Attach = false;
    return false;
  }
  // No to the first question posts without the file; No to the second keeps the dialog open with
  // nothing attached.
  if (!askYesNo(AttachConfirmText(c.SelectedFile))) return true;
  if (!askYesNo(AttachNotCarriedText(c.SelectedFile), MsgKind::Warning)) return false;
  Compose().AttachFileName = c.SelectedFile;
  return true;
}

bool SendDlgRules::FormCloseQuery() {
  ComposeRecord& compose = Compose();
  // A close by Cancel stores only the Carbons choice.
  if (!okPressed_) {
    compose.ReplyCarbons = c.Carbons;
    return true;
  }
  // Reset first, so a close refused below needs OK again before the checks rerun.
  okPressed_ = false;
  // The area flags are applied again so Private matches the area before it is copied.
  ApplyAreaFlags();
  CaptureFrom();
  CaptureTo();
  CaptureSubject();
  if (c.To.empty()) {
    messageDlg(kNoRecipientText, MsgKind::Warning);
    c.Page = 0;
    Focus = SendDlgFocus::ToEdit;
    return false;
  }
  if (c.Conf.empty()) {
    messageDlg(kNoConferenceText, MsgKind::Warning);
    Focus = SendDlgFocus::ConfComboBox;
    return false;
  }
  if (c.Subject.empty()) {
    messageDlg(kNoSubjectText, MsgKind::Warning);
    Focus = SendDlgFocus::SubjectEdit;
    return false;
  }
  if (!CheckQwkeAreas()) return false;

  compose.ReplyPrivate = c.Private;
  compose.ReplyTagline = c.TagBox ? ShortString(c.Tagline) : std::string();
  compose.ReplyConf = FirstWord(c.Conf);
  compose.ReplyQuote = c.Quote;
  compose.ReplyNetMail = false;
  if (!c.NetMail.empty()) {
    if (!CheckNetmail()) return false;
    compose.ReplyNetMail = true;
    // The netmail area may have taken the place of the conference.
    compose.ReplyConf = FirstWord(c.Conf);
  }
  if (!CheckConferenceNumber()) return false;
  if (!CheckAttachment()) return false;

  if (Qwke()) {
    const std::string conference = Pad3(ConferenceWord(c.Conf));
    // A message to the Internet area with e-mail unticked is redirected as e-mail.
    if (AreaWithFlag('I') == conference && !c.EMail) {
      if (!CheckInternetArea()) return false;
      c.EMail = true;
    }
    if (AreaWithFlag('N') == conference) {
      if (!CheckNetmail()) return false;
      compose.ReplyNetMail = true;
    }
  }
  compose.ReplyEMail = c.EMail;
  // For e-mail the long recipient is the whole typed address.
  if (c.EMail) compose.LongTo = ShortString(c.To);
  compose.ReplyFrom = ShortString(c.From);
  compose.ComposeAccepted = true;
  // The address book is written only for an accepted message.
  SaveAddressBookEntry();
  compose.ReplyCarbons = c.Carbons;
  return true;
}

// --- address book -----------------------------------------------------------

void SendDlgRules::FillAddressBookNames() {
  // Without an open board there is no book, and the To list keeps no names.
  addressBookPath_ = AddressBook::PathOfOpenBoard();
  if (addressBookPath_.empty()) return;
  addressBook_ = std::make_unique<AddressBook>(addressBookPath_);
  for (std::string& name : addressBook_->Names()) c.ToItems.push_back(std::move(name));
}

// A name picked from the list brings back what was chosen for it; a typed
// recipient (section "Rec0", which never exists) keeps the conference and
// From and clears the Fido address and Private.
void SendDlgRules::LoadAddressBookEntry() {
  if (c.ToItems.empty() || !addressBook_) return;
  // The section number is the list index plus one; the given defaults are used when a field is
  // missing.
  const AddressBookEntry entry = addressBook_->Entry(c.ToIndex + 1, {c.Conf, c.From, "", false});
  c.Conf = entry.Conf;
  c.From = entry.From;
  c.NetMail = entry.Net;
  c.Private = entry.Priv;
}

void SendDlgRules::SaveAddressBookEntry() {
  if (c.To.empty() || addressBookPath_.empty()) return;
  // Read again: another dialog of this run may have written the book.
  AddressBook book(addressBookPath_);
  book.Save(c.To, {c.Conf, c.From, c.NetMail, c.Private});
}

}  // namespace ov
