#pragma once
// Scripted stand-ins for the message-box, dialog and shell services: each
// request is recorded and answered from a queue that a test fills
// beforehand. A box or dialog with no queued answer is reported to the
// failure handler (the test fails) and answered as if cancelled; the shell
// records what would have been opened or started and succeeds unless told
// to fail.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DialogService.h"
#include "platform/MessageService.h"
#include "platform/ShellExec.h"

namespace ov {

using ScriptFailureHandler = std::function<void(const std::string& what)>;

class ScriptedMessageService : public MessageService {
 public:
  struct Expectation {
    MsgResult answer;
    std::string textContains;  // empty: any text
  };

  MsgResult show(const MessageRequest& request) override;

  // Queues the answer to the next box; when textContains is given, the box
  // must contain it.
  void expect(MsgResult answer, std::string textContains = {});
  const std::vector<MessageRequest>& shown() const { return shown_; }
  std::size_t pending() const { return queue_.size(); }
  void clear();
  void setFailureHandler(ScriptFailureHandler handler) { onFailure_ = std::move(handler); }

 private:
  std::deque<Expectation> queue_;
  std::vector<MessageRequest> shown_;
  ScriptFailureHandler onFailure_;
};

class ScriptedDialogService : public DialogService {
 public:
  enum class Kind { OpenFile, SaveFile, PickFolder, InputText, PickFont };
  struct Request {
    Kind kind;
    std::string title;    // title, prompt or caption
    std::string initial;  // initial folder or text
    std::string caption;  // folder requests: the dialog's caption
  };

  std::optional<std::string> openFile(const FileDialogRequest& request) override;
  std::optional<std::string> saveFile(const FileDialogRequest& request) override;
  std::optional<std::string> pickFolder(const FolderRequest& request) override;
  std::optional<std::string> inputText(const InputRequest& request) override;
  // Recorded with the initial font's name as its initial text.
  std::optional<FontChoice> pickFont(const FontRequest& request) override;

  // Queues the answer of the next dialog of that kind; nullopt is Cancel.
  void expect(Kind kind, std::optional<std::string> answer);
  // Queues the answer of the next font dialog; nullopt is Cancel.
  void expectFont(std::optional<FontChoice> answer);
  const std::vector<Request>& requests() const { return requests_; }
  std::size_t pending() const { return queue_.size(); }
  void clear();
  void setFailureHandler(ScriptFailureHandler handler) { onFailure_ = std::move(handler); }

 private:
  std::optional<std::string> answer(Request request);
  std::deque<std::pair<Kind, std::optional<std::string>>> queue_;
  std::deque<FontChoice> fonts_;  // the fonts of the PickFont answers queued
  std::vector<Request> requests_;
  ScriptFailureHandler onFailure_;
};

class ScriptedShellService : public ShellService {
 public:
  enum class Kind { Document, Url, Program };
  struct Request {
    Kind kind;
    std::string text;  // the path, the link or the command line
    bool operator==(const Request&) const = default;
  };

  bool openDocument(const std::string& path) override;
  bool openUrl(const std::string& url) override;
  bool startProgram(const std::string& commandLine) override;

  // The next request is recorded and fails.
  void failNext() { failNext_ = true; }
  const std::vector<Request>& requests() const { return requests_; }
  void clear();

 private:
  bool record(Kind kind, const std::string& text);
  std::vector<Request> requests_;
  bool failNext_ = false;
};

}  // namespace ov
