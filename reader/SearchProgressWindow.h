#pragma once
// The search progress window: an animated glass, the caller's text, one
// gauge and a Cancel button, in a small window of fixed size. While it exists it is the
// engine's progress view; the view before it comes back when it goes.
#include <QImage>
#include <QWidget>

#include "platform/Progress.h"

class QLabel;
class QPushButton;

namespace ov {

class TAnimated;
class TGauge95;

// The strip of the search animation: a magnifying glass circling over a
// page, in kGlassFrames frames of kGlassFrameSize on red (the colour the
// animation shows as its background).
inline constexpr int kGlassFrames = 5;
inline constexpr QSize kGlassFrameSize{64, 64};
QImage GlassStrip();

class TGlassForm : public QWidget, public ProgressView {
  Q_OBJECT

 public:
  static constexpr QSize kClientSize{411, 167};

  explicit TGlassForm(QWidget* parent = nullptr);
  ~TGlassForm() override;

  void setCaption(const std::string& caption) override;
  void setPrompt(const std::string& prompt) override;
  void setFilePercent(int percent) override;
  void setTotalPercent(int percent) override;
  void showProgress() override;
  void hideProgress() override;
  bool isShown() const override;

  // True once the user asked to stop (Cancel, or Escape).
  bool cancelRequested() const { return cancelRequested_; }

  TAnimated* Animated1 = nullptr;
  QLabel* Label1 = nullptr;
  TGauge95* GlassGauge = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormActivate();
  ProgressView* previous_;
  bool cancelRequested_ = false;
};

}  // namespace ov
