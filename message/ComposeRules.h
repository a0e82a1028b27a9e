#pragma once
// The compose dialog's rules without its widgets: how the fields are filled
// for a new message, a reply or an edited reply; the QWKE area flags of the
// conference written to (blocked, no threads, read only, private or public,
// netmail and Internet areas); the netmail and Internet redirects; the
// recipient swap; the checks on Ok with their messages; what an accepted Ok
// writes into the compose state; and the address book. The dialog copies
// its controls into SendDlgControls, calls a handler and shows the result.
// Texts are code page 437 bytes, as the packet holds them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "message/AddressBook.h"
#include "message/TaglineFile.h"

namespace ov {

inline constexpr const char* kFidoAddressText =
    "Fido Netmail requires a \"at\" symbol before the address.          example:   @9:999/999.9";
inline constexpr const char* kNoNetmailConferenceText =
    "Sorry the BBS does not have a conference set for Fido Netmail.";
inline constexpr const char* kNoInternetConferenceText =
    "Sorry the BBS does not have a conference set for Internet mail.";
inline constexpr const char* kInvalidConferenceText = "You must enter a valid conference number";
inline constexpr const char* kNoRecipientText = "You must enter a recievers name";  // spelt so
inline constexpr const char* kNoConferenceText = "You must enter a conference number";
inline constexpr const char* kNoSubjectText = "You must enter a subject";
inline constexpr const char* kBlockedAreaText = "Message area is BLOCKED from recieving replies";
inline constexpr const char* kNoThreadsAreaText =
    "Message area does not allow continuation of threads";
inline constexpr const char* kReadOnlyAreaText = "Message area is a READ ONLY area";
inline constexpr const char* kNoFileSelectedText = "No file selected";

// "OvrikQWK could not find a conference ... to conf <conf>"
std::string UnknownConferenceText(const std::string& confUtf8);
// A conference text whose number is not a conference number at all.
std::string NotAConferenceNumberText(const std::string& wordUtf8);
// "Attach <path> to message"
std::string AttachConfirmText(const std::string& path);
// Reply packets carry messages only: the user hears that the file stays
// behind before the message is posted.
std::string AttachNotCarriedText(const std::string& path);

// The subject proposed for a reply: "Re: " in front of the answered
// subject, which first loses a reply marker ending in a colon within its
// first four characters, and the blanks after it.
std::string ReplySubjectOf(std::string_view subject);

// The compose dialog's controls as data.
struct SendDlgControls {
  std::string Caption;
  // Combo boxes: their text, their drop-down items, and the item picked from
  // the list (-1 when the text was typed or set).
  std::string To;
  std::vector<std::string> ToItems;
  int ToIndex = -1;
  bool SwapButtonVisible = false;  // SpeedButton1, beside a narrowed To
  std::string From;
  std::vector<std::string> FromItems;
  std::string NetMail;  // "Fido addr:"
  std::string Subject;
  std::string Conf;
  std::vector<std::string> ConfItems;
  bool ConfEnabled = true;
  std::string Tagline;
  std::vector<std::string> TagItems;
  int TagIndex = -1;
  bool TagEditEnabled = false;
  bool Private = false;
  bool PrivateEnabled = true;
  bool Quote = true;
  bool QuoteEnabled = true;
  bool Carbons = false;
  bool Attach = false;
  bool AttachEnabled = true;
  bool TagBox = false;
  bool EMail = false;  // never shown: the recipient is an Internet address
  // The "&Select File" page: whether it exists at all, whether its lists
  // take input, and the file picked there (a full path; empty: none).
  bool FilePageExists = true;
  bool FileListsEnabled = true;
  std::string SelectedFile;
  int Page = 0;  // 0 "&Post information", 1 "&Select File"
};

enum class SendDlgFocus { None, ToEdit, ConfComboBox, SubjectEdit, OkBtn };

// The rules of TSendDlg over the packet state of the process.
class SendDlgRules {
 public:
  SendDlgControls c;
  // The control a handler wants focused; the dialog focuses it and clears it.
  SendDlgFocus Focus = SendDlgFocus::None;
  RandomBelow Random = DefaultRandomBelow;

  // Fills the fields from the compose state, the message shown, the
  // settings, the tagline file and the address book.
  void FormCreate();
  // The new-message command's changes after creation: To and Subject
  // empty, Quote off.
  void ClearForNewMessage();
  void FormActivate();

  void OKBtnClick() { okPressed_ = true; }
  // The checks on close; true when the dialog may close. Only an Ok that
  // passes every check sets ComposeAccepted.
  bool FormCloseQuery();

  void ToEditKeyDown(bool tab);
  void SubjectEditKeyDown(bool tab);
  void ToEditChange();
  void ToEditExit();
  void ConfComboBoxExit();
  void NetMailEditExit();
  void EMailClick();
  void TagBoxClick();
  void TagEditDropDown();
  void SpeedButton1Click();

  void ApplyAreaFlags();
  void SetAreaFlagsForConference(const std::string& number);
  bool CheckNetmail();
  bool CheckInternetArea();
  void RestoreConference();

  const std::string& StartingConference() const { return startingConference_; }

 private:
  bool IsNewMessage() const;
  void ConferenceFromHeader(bool remember);
  void SetAreaFlagsForConfText();
  void CaptureFrom();
  void CaptureTo();
  void CaptureSubject();
  bool CheckConferenceNumber();
  bool CheckAttachment();
  bool CheckQwkeAreas();
  void FillAddressBookNames();
  void LoadAddressBookEntry();
  void SaveAddressBookEntry();

  bool okPressed_ = false;
  std::string startingConference_;
  std::string addressBookPath_;
  std::unique_ptr<AddressBook> addressBook_;
};

}  // namespace ov
