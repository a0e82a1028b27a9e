#pragma once
// What every installer page shares: a fixed dialog without system menu,
// centred and (but for the destination page) on top, the logo on its left
// when setup.inf asks for it, and a row of buttons that each end the page
// with a modal result. PageRunner shows a page: modally in the program,
// from a script in the tests.
#include <QDialog>
#include <QString>

#include "installer/PageSequence.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace ov {

class SetupEngine;

// Tells the window manager that the top-level window has neither a
// minimise nor a maximise button; before it is shown.
void WithoutMinimiseAndMaximise(QWidget& topLevel);

class TWizardPage : public QDialog {
  Q_OBJECT

 public:
  TWizardPage(PageKind kind, SetupEngine& engine, const QString& caption, QWidget* parent);

  PageKind Kind() const { return kind_; }
  // The button that ends the page with the result; nullptr when none does.
  QPushButton* ButtonFor(int modalResult) const;
  // Escape: ends the page with its escape result.
  void reject() override;

 protected:
  QVBoxLayout* Content() const { return content_; }
  // Adds a button to the row; pressing it ends the page with the result.
  QPushButton* AddButton(const QString& text, int modalResult, const char* name);
  // A word-wrapped text in the content column, width pixels wide when given.
  QLabel* AddText(const QString& text, const char* name = "", int width = 0, int height = 0);
  // The page's raised blue title labels (yellow while pressed).
  QLabel* AddTitle(const QString& text, const char* name);
  // A read-only text of the work folder's file, for the licence and read-me.
  QPlainTextEdit* AddTextFile(const std::string& fileName, const char* name);
  // The logo, when the Logo flag is set and the picture can be read.
  void AddLogo();
  // Fixes the page's size to what it holds and centres it on the screen;
  // called last by each page.
  void FinishLayout();
  // What Escape answers; 0 keeps the page open.
  void SetEscapeResult(int result) { escapeResult_ = result; }

  SetupEngine& engine_;

 private:
  PageKind kind_;
  QHBoxLayout* body_;
  QVBoxLayout* content_;
  QHBoxLayout* buttons_;
  int escapeResult_ = kPageCancel;
};

class PageRunner {
 public:
  virtual ~PageRunner() = default;
  // Shows the page until it ends and answers its modal result.
  virtual int Run(TWizardPage& page) = 0;
};

class ModalPageRunner : public PageRunner {
 public:
  int Run(TWizardPage& page) override;
};

}  // namespace ov
