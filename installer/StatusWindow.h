#pragma once
// TStatusForm: the window shown while the product's files are extracted:
// the entry being installed, its progress, the whole installation's and how
// full the destination's disk is, over its own gradient backdrop. It
// listens to the engine's archive component while it exists.
#include <QWidget>

#include <optional>
#include <string>

#include "installer/Installation.h"

class QEventLoop;
class QLabel;

namespace ov {

class SetupEngine;
class TBackDrop;
class TGauge95;

class TStatusForm : public QWidget {
  Q_OBJECT

 public:
  TStatusForm(SetupEngine& engine, QWidget* parent);
  ~TStatusForm() override;

  TBackDrop* BackDrop1;
  QLabel* WizTitle;
  QLabel* CurrentFile;
  TGauge95* StatusG;
  TGauge95* CompleteG;
  TGauge95* diskg;
  QLabel* statp;
  QLabel* compp;
  QLabel* diskp;

  // Shows the window painted, before the extraction lets any event run.
  void ShowBeforeExtraction();

  void XZExtracting(const TXcdFileStats& stats);
  void XZStatus(const TXcdFileStats& stats);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the window shows.
  struct Shown {
    std::string file;
    int entry, whole, disk;
    bool operator==(const Shown&) const = default;
  };
  void PaintProgress();
  // False when the window shows this already.
  bool ShowProgress();

  SetupEngine& engine_;
  InstallProgress progress_;
  std::optional<Shown> shown_;
  QEventLoop* exposeWait_ = nullptr;  // while the window waits to be seen
};

}  // namespace ov
