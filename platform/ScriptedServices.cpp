/*
 * Test doubles for message boxes, dialogs and shell requests. Each call first records its request,
 * then takes the front of its queue. An empty queue, or for dialogs a front entry of another kind,
 * is reported to the failure handler when one is set and gets the answer a cancel would. Shell
 * requests need no queue: each succeeds unless failNext was set, and the next request consumes
 * that flag.
 */
#include "platform/ScriptedServices.h"

namespace ov {
namespace {

const char* buttonsName(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo: return "Yes/No";
    case MsgButtons::OkCancel: return "OK/Cancel";
    case MsgButtons::YesNoAbort: return "Yes/No/Abort";
    case MsgButtons::YesNoCancel: return "Yes/No/Cancel";
    default: return "OK";
  }
}

const char* kindName(ScriptedDialogService::Kind kind) {
  switch (kind) {
    case ScriptedDialogService::Kind::OpenFile: return "open-file";
    case ScriptedDialogService::Kind::SaveFile: return "save-file";
    case ScriptedDialogService::Kind::PickFolder: return "pick-folder";
    case ScriptedDialogService::Kind::PickFont: return "pick-font";
    default: return "input-text";
  }
}

// The answer a box gets when nothing was queued: the one that does least.
MsgResult cancelAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoAbort: return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
  }
}

}  // namespace

MsgResult ScriptedMessageService::show(const MessageRequest& request) {
  // Recorded before the queue is checked, so shown() also lists unexpected boxes.
  shown_.push_back(request);
  if (queue_.empty()) {
    if (onFailure_)
      onFailure_(std::string("unexpected message box [") + buttonsName(request.buttons) +
                 "]: " + request.text);
    // With no handler set, an unexpected box passes silently with the answer that does least.
    return cancelAnswer(request.buttons);
  }
  Expectation next = queue_.front();
  queue_.pop_front();
  // A text mismatch is only reported; the queued answer is still consumed and returned.
  if (!next.textContains.empty() && request.text.find(next.textContains) == std::string::npos &&
      onFailure_) {
    onFailure_("message box \"" + request.text + "\" does not contain \"" + next.textContains +
               "\"");
  }
  return next.answer;
}

void ScriptedMessageService::expect(MsgResult answer, std::string textContains) {
  queue_.push_back({answer, std::move(textContains)});
}

void ScriptedMessageService::clear() {
  queue_.clear();
  shown_.clear();
}

std::optional<std::string> ScriptedDialogService::answer(Request request) {
  const Kind kind = request.kind;
  requests_.push_back(std::move(request));
  // On a kind mismatch the queued entry stays in place, so a later dialog of the queued kind can
  // still take it.
  if (queue_.empty() || queue_.front().first != kind) {
    if (onFailure_) onFailure_(std::string("unexpected ") + kindName(kind) + " dialog");
    return std::nullopt;
  }
  auto next = queue_.front().second;
  queue_.pop_front();
  return next;
}

std::optional<std::string> ScriptedDialogService::openFile(const FileDialogRequest& request) {
  return answer({Kind::OpenFile, request.title, request.initialDir, {}});
}

std::optional<std::string> ScriptedDialogService::saveFile(const FileDialogRequest& request) {
  return answer({Kind::SaveFile, request.title, request.initialDir, {}});
}

std::optional<std::string> ScriptedDialogService::pickFolder(const FolderRequest& request) {
  return answer({Kind::PickFolder, request.prompt, request.initialDir, request.caption});
}

std::optional<std::string> ScriptedDialogService::inputText(const InputRequest& request) {
  auto text = answer({Kind::InputText, request.caption, request.text, {}});
  // A queued text longer than maxLength is cut to it; "abcdef" with maxLength 4 gives "abcd".
  if (text && static_cast<int>(text->size()) > request.maxLength) text->resize(request.maxLength);
  return text;
}

std::optional<FontChoice> ScriptedDialogService::pickFont(const FontRequest& request) {
  // The string queue only tells whether the font dialog was answered. The font itself comes from
  // fonts_, which expectFont fills only for accepted answers, so the two queues stay in step.
  if (!answer({Kind::PickFont, {}, request.initial.name, {}})) return std::nullopt;
  FontChoice chosen = fonts_.front();
  fonts_.pop_front();
  return chosen;
}

void ScriptedDialogService::expect(Kind kind, std::optional<std::string> answer) {
  queue_.emplace_back(kind, std::move(answer));
}

void ScriptedDialogService::expectFont(std::optional<FontChoice> answer) {
  // A non-empty placeholder marks an accepted font; pickFont only tests whether it is present.
  queue_.emplace_back(Kind::PickFont, answer ? std::optional<std::string>("font") : std::nullopt);
  if (answer) fonts_.push_back(std::move(*answer));
}

void ScriptedDialogService::clear() {
  queue_.clear();
  fonts_.clear();
  requests_.clear();
}

bool ScriptedShellService::record(Kind kind, const std::string& text) {
  requests_.push_back({kind, text});
  const bool ok = !failNext_;
  failNext_ = false;
  return ok;
}

bool ScriptedShellService::openDocument(const std::string& path) {
  return record(Kind::Document, path);
}

bool ScriptedShellService::openUrl(const std::string& url) { return record(Kind::Url, url); }

bool ScriptedShellService::startProgram(const std::string& commandLine) {
  return record(Kind::Program, commandLine);
}

void ScriptedShellService::clear() {
  requests_.clear();
  failNext_ = false;
}

}  // namespace ov
