#include "installer/WizardPage.h"

#include <QBoxLayout>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "components/Label3D.h"
#include "components/ResolutionFix.h"
#include "installer/SetupEngine.h"

namespace ov {
namespace {

constexpr int kLogoWidth = 120;
constexpr char kModalResultProperty[] = "modalResult";
// The window types the X11 platform puts ahead of those the window flags
// give: its property and its value for a toolbar window.
constexpr char kX11WindowTypeProperty[] = "_q_xcb_wm_window_type";
constexpr int kX11ToolbarWindowType = 0x8;

}  // namespace

// The flags say that a window has no minimise or maximise button in the
// Motif hints, which most window managers follow; openbox does not: it
// gives every dialog a minimise button, and a maximise button (disabled)
// beside it even when the window cannot be resized. It gives a toolbar
// window neither, so the window is typed a toolbar first and keeps the
// type of its flags after it (a window manager takes the first type it
// knows).
void WithoutMinimiseAndMaximise(QWidget& topLevel) {
  topLevel.winId();
  QWindow* window = topLevel.windowHandle();
  if (!window) return;
  window->setProperty(kX11WindowTypeProperty, kX11ToolbarWindowType);
  // The platform reads the property when the flags change: one flag that
  // means nothing there is set and cleared again.
  window->setFlag(Qt::WindowContextHelpButtonHint, true);
  window->setFlag(Qt::WindowContextHelpButtonHint, false);
}

TWizardPage::TWizardPage(PageKind kind, SetupEngine& engine, const QString& caption,
                         QWidget* parent)
    : QDialog(parent), engine_(engine), kind_(kind) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint;
  if (kind != PageKind::Destination) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  setWindowTitle(caption);
  setModal(true);
  WithoutMinimiseAndMaximise(*this);
  new TResolutionFix(this, 96);

  auto* outer = new QVBoxLayout(this);
  body_ = new QHBoxLayout;
  content_ = new QVBoxLayout;
  body_->addLayout(content_, 1);
  outer->addLayout(body_, 1);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  outer->addWidget(rule);
  buttons_ = new QHBoxLayout;
  buttons_->addStretch(1);
  outer->addLayout(buttons_);
}

QPushButton* TWizardPage::ButtonFor(int modalResult) const {
  for (QPushButton* button : findChildren<QPushButton*>())
    if (button->property(kModalResultProperty).toInt() == modalResult) return button;
  return nullptr;
}

QPushButton* TWizardPage::AddButton(const QString& text, int modalResult, const char* name) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  if (modalResult != 0) {
    button->setProperty(kModalResultProperty, modalResult);
    connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
  }
  buttons_->addWidget(button);
  return button;
}

QLabel* TWizardPage::AddText(const QString& text, const char* name, int width, int height) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  label->setWordWrap(true);
  if (width > 0) label->setFixedWidth(width);
  if (height > 0) label->setMinimumHeight(height);
  content_->addWidget(label);
  return label;
}

QLabel* TWizardPage::AddTitle(const QString& text, const char* name) {
  auto* label = new tMultiColorLabel(this);
  label->setObjectName(name);
  label->setText(text);
  label->setWordWrap(true);
  label->setLabelStyle(tLabel3D::lsRaised);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 1.5);
  font.setBold(true);
  label->setFont(font);
  label->setFontColor(label->NormalColor());
  content_->addWidget(label);
  return label;
}

QPlainTextEdit* TWizardPage::AddTextFile(const std::string& fileName, const char* name) {
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setBackgroundRole(QPalette::Button);
  memo->setStyleSheet("QPlainTextEdit { background: palette(button); }");
  QFile file(QString::fromStdString(engine_.WorkFile(fileName)));
  if (file.open(QIODevice::ReadOnly)) memo->setPlainText(QString::fromUtf8(file.readAll()));
  memo->setMinimumSize(440, 200);
  content_->addWidget(memo, 1);
  return memo;
}

void TWizardPage::AddLogo() {
  if (!engine_.Inf.Has(kBootLogo)) return;
  QPixmap logo(QString::fromStdString(engine_.WorkFile(engine_.Inf.LogoBitmap)));
  if (logo.isNull()) return;
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(logo.scaledToWidth(kLogoWidth, Qt::SmoothTransformation));
  image->setAlignment(Qt::AlignTop);
  body_->insertWidget(0, image);
}

// Centred on the screen, not over the main screen: the first page comes
// while the main screen is still being maximised, at its first small place.
void TWizardPage::FinishLayout() {
  adjustSize();
  setFixedSize(sizeHint());
  const QScreen* display = parentWidget() ? parentWidget()->screen() : screen();
  if (!display) return;
  QRect placed(QPoint(), size());
  placed.moveCenter(display->availableGeometry().center());
  move(placed.topLeft());
}

void TWizardPage::reject() {
  if (escapeResult_ != 0) done(escapeResult_);
}

int ModalPageRunner::Run(TWizardPage& page) {
  page.raise();
  page.activateWindow();
  return page.exec();
}

}  // namespace ov
