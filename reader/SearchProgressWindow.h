#pragma once
// The search progress window: an animated glass, the caller's text and one
// gauge, in a small window of fixed size. While it exists it is the
// engine's progress view; the view before it comes back when it goes.
#include <QWidget>

#include "platform/Progress.h"

class QLabel;
class QTimer;

namespace ov {

class TGauge95;

// A five-frame animation of a magnifying glass.
class TGlassAnimation : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFrames = 5;
  static constexpr int kInterval = 250;

  explicit TGlassAnimation(QWidget* parent = nullptr);
  void Play(bool play);
  bool Playing() const;
  int Frame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* timer_;
  int frame_ = 0;
};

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

  TGlassAnimation* Animated1 = nullptr;
  QLabel* Label1 = nullptr;
  TGauge95* GlassGauge = nullptr;

 private:
  void FormActivate();
  ProgressView* previous_;
};

}  // namespace ov
