#pragma once
// A message from its start to its post, above the posting engine: the
// compose state a new message, a reply or the edit of a reply starts from,
// the compose dialog that completes it, and the post of the editor's text
// with the carbon copies asked for.
#include <string>
#include <vector>

#include "packet/MessageBase.h"

class QString;
class QWidget;

namespace ov {

struct ComposeRecord;
struct PacketState;

// The compose state of a new message: not a reply, no long texts.
void StartNewMessage(ComposeRecord& compose);
// The compose state of a reply to the message shown: its recipient and
// author (in a QWKE packet the author named in a forwarded message, when
// there is one).
void StartReply(const PacketState& state, ComposeRecord& compose);
// The compose state of a change to the reply shown, a reply already in the
// packet.
void StartEditOfReply(const PacketState& state, ComposeRecord& compose);

// Reads the current message of the current conference into the position
// record (header, QWKE body fields, forwarded author, its block as the one
// shown): a reply answers it, an edit changes it, and a list may have moved
// on from the message the viewer loaded last. False when there is none; one
// that cannot be read is reported.
bool ReadCurrentMessage(PacketState& state);

// True while the current conference is the Replies pseudo-conference,
// where the reply command edits the reply shown.
bool InRepliesConference(const PacketState& state);

// Start the composition and run the compose dialog for it; true when the
// user accepted it (the editor opens then). The new message's dialog starts
// with To and Subject empty and without quoting.
bool ComposeNewMessage(QWidget* parent);
bool ComposeReply(QWidget* parent);
bool ComposeEditOfReply(QWidget* parent);
// A new message to an Internet address found in a message.
bool ComposeMessageTo(QWidget* parent, const QString& address);

// Posts the editor's text (one paragraph per line, code page 437) under the
// header the editor built. When the user asked for carbon copies, the
// carbon copy manager asks for the names first (a cancelled manager posts
// without them). True when the message was written.
bool PostComposedMessage(const std::vector<std::string>& textLines, bool autoSign,
                         QwkHeader& replyHeader, QWidget* parent);

}  // namespace ov
