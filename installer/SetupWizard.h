#pragma once
// TOvrikWizard: the installer's main screen (a gradient backdrop, the
// background picture and the product's title) and the whole run of setup:
// checks and preparation, the pages, the installation and the last page.
#include <QWidget>

#include <memory>

#include "installer/PageSequence.h"
#include "installer/SetupEngine.h"

class QLabel;

namespace ov {

class PageRunner;
class TBackDrop;
class TWizardPage;

class TOvrikWizard : public QWidget {
  Q_OBJECT

 public:
  TOvrikWizard(SetupFolders folders, PageRunner& runner);

  // Runs setup from start to end and answers the program's exit code: 0
  // when everything was installed, 1 otherwise.
  int FormCreate();

  SetupEngine& Engine() { return engine_; }
  std::unique_ptr<TWizardPage> MakePage(PageKind kind);

  TBackDrop* BackDrop1;
  QLabel* Image1;
  QLabel* SetupLabel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int ShowPage(PageKind kind);
  void ShowBackground();
  void PlaceImage();
  // The screen's free area, the window's frame included.
  void FillScreen();
  void Install();
  int FinishOrExit();

  SetupEngine engine_;
  PageRunner& runner_;
};

// The installer program: setup from the folder the program lies in.
int InstallerMain(int argc, char** argv);

}  // namespace ov
