/*
 * Sets up the shared compose record before the compose dialog runs, and posts what the editor
 * wrote. Each Start function resets ComposeAccepted and the long texts, so a composition never
 * inherits an earlier one's acceptance or long names. The Compose functions then run TSendDlg and
 * read ComposeAccepted back from the global packet state after the dialog closes.
 * ReadCurrentMessage refreshes the position record that a reply or an edit is built from.
 * PostComposedMessage hands the text, with any carbon copy names, to PostReply.
 */
#include "message/ReplyLifeCycle.h"

#include "message/CarbonCopyManager.h"
#include "message/ComposeDialog.h"
#include "message/MessageLoader.h"
#include "packet/PacketState.h"
#include "packet/Posting.h"
#include "packet/ReaderUtils.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

// Marks all four long texts unused, so a long To, From, Subject or OriginallyFrom from an earlier
// composition is not posted again.
void ClearLongTexts(ComposeRecord& compose) {
  compose.LongTo = kUnusedText;
  compose.LongFrom = kUnusedText;
  compose.LongSubject = kUnusedText;
  compose.OriginallyFrom = kUnusedText;
}

}  // namespace

void StartNewMessage(ComposeRecord& compose) {
  compose.ComposeAccepted = false;
  ClearLongTexts(compose);
  compose.OrigRecipient = kNewMessageRecipient;
  compose.OrigHeader = QwkHeader{};
  compose.EditExisting = false;
  compose.EditedReply = 0;
}

void StartReply(const PacketState& state, ComposeRecord& compose) {
  const QwkHeader& header = state.Position.HeaderBuffer;
  compose.OrigRecipient = GetField(header, QwkField::To);
  // The forwarded author is used only in QWKE mode, and only when it is non-empty and does not
  // start with a blank; in every other case the header's From is the author.
  const std::string& forwarded = state.Position.ForwardAuthor;
  compose.OrigAuthor = state.Packet.QwkeMode && !forwarded.empty() && forwarded[0] != ' '
                           ? forwarded
                           : GetField(header, QwkField::From);
  compose.OrigHeader = header;
  compose.EditExisting = false;
  compose.EditedReply = 0;
  ClearLongTexts(compose);
  compose.ComposeAccepted = false;
}

// Unlike a reply, this leaves OrigRecipient and OrigAuthor as they were; EditedReply records which
// reply in the packet is being changed.
void StartEditOfReply(const PacketState& state, ComposeRecord& compose) {
  compose.OrigHeader = state.Position.HeaderBuffer;
  compose.EditExisting = true;
  compose.EditedReply = state.Position.CurrentMessage;
  ClearLongTexts(compose);
  compose.ComposeAccepted = false;
}

bool ReadCurrentMessage(PacketState& state) {
  MessageLoader loader;
  const MessagePosition where =
      loader.locate(state.Settings.WorkDir, CurrentMailLine(state), state.Position.CurrentMessage);
  LoadedMessage message;
  // Nothing is loaded when the locator found no block (0) or the messages file is closed; message
  // then keeps its default result and counts as not read.
  if (where.block != 0 && state.Packet.MessagesFile.isOpen())
    message = MessageLoader::load(state.Packet.MessagesFile, where.block, state.Packet.QwkeMode);
  const bool read = message.result == MessageLoad::Ok;
  // Runs whether or not the load worked, and ShownMessageRecord becomes 0 on failure.
  KeepInPosition(message, state.Position);
  state.Position.ShownMessageRecord = read ? where.block : 0;
  // Only a record that exists but fails to load is reported; when there is no record at all, false
  // comes back silently.
  if (where.recordFound && !read) showError(kMessagesReadError);
  return read;
}

bool InRepliesConference(const PacketState& state) {
  const auto& conferences = state.Packet.MailConferences;
  const int32_t current = state.Position.CurrentConference;
  // CurrentConference is a 1-based index into MailConferences, so 0 or a value past the end means
  // no conference.
  if (current < 1 || current > static_cast<int32_t>(conferences.size())) return false;
  return RemoveBlanks(FirstWord(conferences[static_cast<std::size_t>(current - 1)])) == "Replies";
}

namespace {

bool RunComposeDialog(QWidget* parent, bool newMessage) {
  TSendDlg dialog(parent);
  if (newMessage) dialog.ClearForNewMessage();
  dialog.exec();
  // The acceptance is read from the shared compose record, which the Start call reset to false, so
  // a dialog that closes without accepting gives false.
  return packetState().Compose.ComposeAccepted;
}

}  // namespace

bool ComposeNewMessage(QWidget* parent) {
  StartNewMessage(packetState().Compose);
  return RunComposeDialog(parent, true);
}

bool ComposeReply(QWidget* parent) {
  StartReply(packetState(), packetState().Compose);
  return RunComposeDialog(parent, false);
}

bool ComposeEditOfReply(QWidget* parent) {
  StartEditOfReply(packetState(), packetState().Compose);
  return RunComposeDialog(parent, false);
}

bool ComposeMessageTo(QWidget* parent, const QString& address) {
  StartNewMessage(packetState().Compose);
  TSendDlg dialog(parent);
  dialog.ClearForMessageTo(address);
  dialog.exec();
  return packetState().Compose.ComposeAccepted;
}

bool PostComposedMessage(const std::vector<std::string>& textLines, bool autoSign,
                         QwkHeader& replyHeader, QWidget* parent) {
  std::vector<std::string> carbonCopies;
  if (packetState().Compose.ReplyCarbons) {
    if (auto names = AskCarbonCopies(GetField(replyHeader, QwkField::To), parent))
      carbonCopies = std::move(*names);
  }
  return PostReply(textLines, carbonCopies, autoSign, replyHeader);
}

}  // namespace ov
