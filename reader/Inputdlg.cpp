/*
 * A fixed-size dialog that asks for one line: a prompt label above a SingleLineEdit, with Ok and
 * Cancel to the right, wired to accept and reject. The constructor places the widgets at design
 * coordinates and then disables Ok. SetPrompt may later widen the prompt and move the edit, the
 * buttons and the dialog's size to match.
 */
#include "reader/Inputdlg.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "components/SingleLineEdit.h"

namespace ov {
namespace {

constexpr QSize kDesignSize(388, 113);
constexpr QRect kPromptPlace(8, 12, 297, 18);
constexpr int kEditHeight = 24;
constexpr int kGap = 6;
constexpr int kButtonWidth = 67;

}  // namespace

TInbox::TInbox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("Inbox");
  setFixedSize(kDesignSize);

  InputPrompt = new QLabel(this);
  InputPrompt->setObjectName("InputPrompt");
  InputPrompt->setGeometry(kPromptPlace);
  inputEdit = new SingleLineEdit(this);
  inputEdit->setObjectName("inputEdit");
  // This is the place SetPrompt computes for a prompt that needs no widening: left 8, top 12 + 18
  // + 6 = 36, width 297, height kEditHeight.
  inputEdit->setGeometry(8, 36, 297, 24);
  Button2 = new QPushButton("&Ok", this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(313, 8, 67, 27);
  Button2->setDefault(true);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(313, 42, 67, 27);

  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(inputEdit, &QLineEdit::textChanged, this, &TInbox::inputEditChange);
  // Runs after setDefault, so Ok starts as the default button but disabled.
  FormCreate();
}

void TInbox::FormCreate() { Button2->setEnabled(false); }

void TInbox::SetPrompt(const QString& text) {
  InputPrompt->setText(text);
  const QSize needed = InputPrompt->sizeHint();
  const int width = std::max(kPromptPlace.width(), needed.width());
  const int height = std::max(kPromptPlace.height(), needed.height());
  InputPrompt->setGeometry(kPromptPlace.left(), kPromptPlace.top(), width, height);
  // Example: a prompt hinting 400×18 keeps height 18 and gives width 400, edit top 36, buttons at
  // 8 + 400 + 8 = 416, dialog width max(388, 416 + 67 + 8) = 491, and height max(113, 72) = 113.
  const int editTop = kPromptPlace.top() + height + kGap;
  inputEdit->setGeometry(kPromptPlace.left(), editTop, width, kEditHeight);
  const int buttonLeft = kPromptPlace.left() + width + kPromptPlace.left();
  Button2->move(buttonLeft, Button2->y());
  Button1->move(buttonLeft, Button1->y());
  setFixedSize(std::max(kDesignSize.width(), buttonLeft + kButtonWidth + kPromptPlace.left()),
               std::max(kDesignSize.height(), editTop + kEditHeight + 2 * kGap));
}

void TInbox::inputEditChange(const QString& text) {
  if (!text.isEmpty()) Button2->setEnabled(true);
}

}  // namespace ov
