#pragma once
// The packet progress window: the engine's progress reports while a packet
// is opened, extracted or compressed. A borderless teal window of fixed size
// with a gauge for the current file, a prompt and a gauge for the whole
// operation. It installs itself as the engine's progress view while it
// exists and shows itself when the engine asks.
#include <QElapsedTimer>
#include <QWidget>

#include "platform/Progress.h"

class QLabel;
class QTimer;

namespace ov {

class TGauge95;

class TMailOpenDlg : public QWidget, public ProgressView {
  Q_OBJECT

 public:
  static constexpr QSize kClientSize{425, 65};
  // Work that ends sooner than this never shows the window (it would only
  // flash); longer work shows it at the first report after this delay.
  static constexpr int kShowDelayMs = 300;

  // parent: the window it is centred over (none: the screen).
  explicit TMailOpenDlg(QWidget* parent = nullptr);
  ~TMailOpenDlg() override;

  void setCaption(const std::string& caption) override;
  void setPrompt(const std::string& prompt) override;
  void setFilePercent(int percent) override;
  void setTotalPercent(int percent) override;
  void showProgress() override;
  void hideProgress() override;
  bool isShown() const override;

  TGauge95* Gauge951 = nullptr;
  TGauge95* StatusTotal = nullptr;
  QLabel* Promptlabel = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormActivate();
  void ShowWhenDue();
  void ShowNow();
  void CancelPendingShow();

  ProgressView* previous_;
  QTimer* showTimer_ = nullptr;
  QElapsedTimer pendingSince_;
  bool showPending_ = false;
};

// A text of the engine for the screen. It is UTF-8: where the engine put
// packet bytes into it, they went through Cp437ToUtf8 (Cp437.h).
QString EngineText(const std::string& text);

// Centres a window over its parent window, or on the screen.
void CentreWindow(QWidget* window);

}  // namespace ov
