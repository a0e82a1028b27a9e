/*
 * Checks the frame animation control. It covers how stepping moves through frames forwards,
 * backwards and with wrap-around, and how the frame and frame-count setters bring values into
 * range and when the change signal fires. It also checks how play and interval together decide
 * whether the timer runs, and what the control paints from a bitmap strip of equal-width frames.
 * Each test builds its own TAnimated, drives it through setters and Step, and reads back Frame,
 * Play, TimerRunning or a grabbed image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <vector>

#include "components/Animate.h"
#include "tests/support/TestSupport.h"

namespace ov {
namespace {

TEST(Animate, StepsRunToTheEndOrWrap) {
  // One scenario: the start frame, the direction, looping, the most steps to take, the frame
  // expected after each step, and whether play is still on afterwards.
  struct Case {
    const char* name;
    int start;
    bool reverse, loop;
    int steps;
    std::vector<int> frames;
    bool playingAfter;
  } cases[] = {
      {"forwards once", 0, false, false, 5, {1, 2, 3}, false},
      {"backwards once", 3, true, false, 5, {2, 1, 0}, false},
      {"backwards looping", 0, true, true, 5, {3, 2, 1, 0, 3}, true},
      {"forwards looping", 2, false, true, 4, {3, 0, 1, 2}, true},
  };
  // Every case has four frames, so indexes run 0 to 3. Without looping, play turns off on the last
  // frame in the chosen direction: forwards from 0 gives 1, 2, 3 and then stops.
  for (const Case& c : cases) {
    TAnimated animation;
    animation.setFrameCount(4);
    animation.setFrame(c.start);
    animation.setReverse(c.reverse);
    animation.setLoop(c.loop);
    animation.setInterval(250);
    animation.setPlay(true);
    std::vector<int> frames;
    // Checking Play before each step ends the loop once a one-shot run stops, which is why those
    // cases record three frames out of five allowed steps.
    for (int i = 0; i < c.steps && animation.Play(); ++i) {
      animation.Step();
      frames.push_back(animation.Frame());
    }
    EXPECT_EQ(frames, c.frames) << c.name;
    EXPECT_EQ(animation.Play(), c.playingAfter) << c.name;
    EXPECT_EQ(animation.TimerRunning(), c.playingAfter) << c.name;
  }
}

TEST(Animate, FrameAndTimerSetters) {
  TAnimated animation;
  animation.setFrameCount(4);
  QSignalSpy changes(&animation, &TAnimated::OnChangeFrame);
  // Out-of-range frames wrap into 0..3, so -1 shows 3, 5 shows 1 and 4 shows 0. Setting 1 while 1
  // is already shown is the one set that does not change the frame, hence three signals.
  struct Case {
    int set, shown;
  } cases[] = {{-1, 3}, {5, 1}, {1, 1}, {4, 0}};
  for (const Case& c : cases) {
    animation.setFrame(c.set);
    EXPECT_EQ(animation.Frame(), c.shown) << c.set;
  }
  EXPECT_EQ(changes.count(), 3) << "setting the frame shown fires nothing";

  // Play alone does not start the timer. The timer follows the interval, starting at 250 and
  // stopping again at 0 while play stays on.
  animation.setPlay(true);
  EXPECT_TRUE(animation.Play());
  EXPECT_FALSE(animation.TimerRunning()) << "no interval, no timer";
  animation.setInterval(250);
  EXPECT_TRUE(animation.TimerRunning());
  animation.setInterval(0);
  EXPECT_FALSE(animation.TimerRunning());

  // A frame count below one is raised to one, so any frame then wraps to 0.
  animation.setFrameCount(0);
  EXPECT_EQ(animation.FrameCount(), 1);
  animation.setFrame(7);
  EXPECT_EQ(animation.Frame(), 0);
}

TEST(Animate, DrawsTheFramesColumnsAndNothingBeyondTheStrip) {
  const QColor colours[] = {Qt::green, Qt::blue, Qt::magenta, Qt::cyan};
  // Builds a 40 by 8 strip of four 10-pixel frames in distinct colours, with a red 3 by 3 square
  // at x 22 to 24, which is local x 2 to 4 of frame 2.
  QImage strip(4 * 10, 8, QImage::Format_RGB32);
  for (int i = 0; i < 4; ++i)
    QPainter(&strip).fillRect(QRect(i * 10, 0, 10, 8), colours[i]);
  QPainter(&strip).fillRect(QRect(22, 2, 3, 3), Qt::red);  // inside frame 2

  TAnimated animation;
  // The control takes the strip's height of 8, and six frames are claimed although the strip holds
  // only four.
  animation.setWidth(10);
  animation.setBitMap(strip);
  EXPECT_EQ(animation.height(), 8);
  animation.setFrameCount(6);
  animation.setColor(Qt::white);
  animation.setTransparentColor(Qt::red);

  animation.setFrame(2);
  QImage image = animation.grab().toImage();
  // Frame 2 starts at x 2 × 10 = 20, so its top-left pixel is magenta. With red as the transparent
  // colour the square shows the white Color instead, and an invalid QColor turns transparency off.
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::magenta));
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white)) << "the transparent colour shows Color";
  animation.setTransparentColor(QColor());
  image = animation.grab().toImage();
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));

  animation.setFrame(5);  // past the strip's four frames
  // Frame 5 would start at x 50, past the 40-pixel strip, so a row across the control shows only
  // the white Color.
  image = animation.grab().toImage();
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image.pixelColor(x, 4), QColor(Qt::white)) << x;

  // A control with no strip at all is 30 pixels high and paints white.
  TAnimated empty;
  EXPECT_EQ(empty.height(), 30);
  EXPECT_EQ(empty.grab().toImage().pixelColor(15, 15), QColor(Qt::white));
}

}  // namespace
}  // namespace ov
