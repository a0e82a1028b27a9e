/*
 * Builds the last page from engine.Failures. With no failures it shows a single success line;
 * otherwise it shows a heading and a selectable list of the failed steps. Run is enabled only when
 * DestDir holds the main program. Clicking it starts that program detached, with DestDir as its
 * working folder, reports a failed start as an error number, and then closes the page.
 */
#include "installer/FinishedPage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <cerrno>
#include <filesystem>

#include "installer/SetupEngine.h"
#include "platform/MessageService.h"

namespace ov {
namespace {

std::string FailureList(const std::vector<std::string>& failures) {
  std::string text;
  // Puts a newline between items but none before the first or after the last. For example
  // {"a","b"} gives "a\nb", and an empty list gives an empty string.
  for (const std::string& failure : failures) text += (text.empty() ? "" : "\n") + failure;
  return text;
}

}  // namespace

TFinnishedForm::TFinnishedForm(SetupEngine& engine, QWidget* parent)
    : TWizardPage(PageKind::Finished, engine, "Halvorn's Installation Wizard", parent) {
  const std::string& name = engine.Inf.Name;
  const bool complete = engine.Failures.empty();
  FinishLabel = AddText(QString::fromStdString(
                            complete ? "Setup is finnished installing " + name + " on your system."
                                     : "Setup could not finish installing " + name +
                                           " on your system. These steps failed:"),
                        "FinishLabel", 233, 65);
  if (!complete) {
    // The list and the heading both get width 420 when failures are shown; otherwise FinishLabel
    // keeps its width of 233.
    QLabel* list = AddText(QString::fromStdString(FailureList(engine.Failures)), "FailureList", 420);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FinishLabel->setFixedWidth(420);
  }
  AddText(QString::fromStdString("To run " + name + " now, click Run."), "Label1", 233);
  AddText("To exit  setup, click Exit.", "Label2", 233);
  Content()->addStretch(1);
  AddLogo();
  Button2 = AddButton("&Run", 0, "Button2");
  // The button is enabled only when the main program exists as a regular file in DestDir.
  Button2->setEnabled(engine.HoldsMainProgram(engine.DestDir));
  AddButton("&Exit", kPageNext, "ExitBtn")->setDefault(true);
  SetEscapeResult(kPageNext);
  FinishLayout();
  connect(Button2, &QPushButton::clicked, this, &TFinnishedForm::Button2Click);
}

void TFinnishedForm::Button2Click() {
  const std::string program = engine_.MainProgramPath();
  const QString path = QString::fromStdString(program);
  int error = 0;
  std::error_code status;
  // A missing or non-regular file reports ENOENT. Any failed start reports EACCES, whatever the
  // cause. On POSIX, a missing file shows "Error:2 executing <name>".
  if (!std::filesystem::is_regular_file(program, status))
    error = ENOENT;
  else if (!QProcess::startDetached(path, {}, QString::fromStdString(engine_.DestDir)))
    error = EACCES;
  if (error != 0)
    showInfo("Error:" + std::to_string(error) + " executing " + engine_.Inf.Name);
  // The page closes with kPageCancel whether or not the program started.
  done(kPageCancel);
}

}  // namespace ov
