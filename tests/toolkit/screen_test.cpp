#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/manual_clock.h"
#include "toolkit/label.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/shape.h"
#include "support/no_text.h"

namespace {

using toolkit::Label;
using toolkit::Rect;

using vandrel_test::NoText;

// The game window with two overlapping panels; every handler writes what it got into a log.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    game.Show();
    a.Move(100, 100);
    b.Move(150, 150);
    Wire(game, "game");
    Wire(a, "a");
    Wire(b, "b");
    a_label.on_click = [this] { log += "click:a_label "; };
    a_label.on_mouse_move = [this] { log += "move:a_label "; };
    b_label.on_click = [this] { log += "click:b_label "; };
    b_label.on_mouse_move = [this] { log += "move:b_label "; };
  }
  void Wire(toolkit::Window& w, std::string name) {
    w.on_mouse_move = [this, name] { log += "move:" + name + " "; };
    w.on_key_press = [this, name](int k) { log += "key:" + name + ":" + std::to_string(k) + " "; };
  }
  std::string Take() { return std::exchange(log, ""); }

  toolkit::headless::ManualClock clock;
  toolkit::TimerQueue timers{clock};
  NoText text;
  toolkit::Screen screen{timers, text};
  toolkit::Window& game = screen.CreateWindow("game", 800, 600);
  toolkit::Window& a = screen.CreateWindow("a", 200, 200);
  toolkit::Window& b = screen.CreateWindow("b", 200, 200);
  // Each panel: a box with a label on it, both at (20, 20) in panel pixels.
  toolkit::Shape& a_box = a.Add<toolkit::Shape>(Rect{10, 10, 100, 40}, 0x000000, 0x00FF00);
  Label& a_label = a.Add<Label>(Rect{20, 20, 80, 17}, "a", Label::Style{});
  toolkit::Shape& b_box = b.Add<toolkit::Shape>(Rect{10, 10, 100, 40}, 0x000000, 0x00FF00);
  Label& b_label = b.Add<Label>(Rect{20, 20, 80, 17}, "b", Label::Style{});
  std::string log;
};

TEST_F(ScreenTest, MouseGoesToTheTopmostVisibleWindowAndItsLabel) {
  a.Show();
  b.Show();
  screen.MouseMove(125, 125);  // a's label, b does not reach there
  screen.MouseMove(175, 175);  // b's label, over a's area
  screen.MouseMove(165, 165);  // b's box: the panel itself
  screen.MouseMove(112, 112);  // a's box
  screen.MouseMove(50, 50);    // the game window
  EXPECT_EQ(Take(), "move:a_label move:b_label move:b move:a move:game ");
  a.Show();  // a comes back on top
  screen.MouseMove(175, 175);
  EXPECT_EQ(Take(), "move:a ");
  b.Hide();
  a.Hide();
  screen.MouseMove(175, 175);
  EXPECT_EQ(Take(), "move:game ");
}

TEST_F(ScreenTest, AClickIsAPressAndReleaseOnTheSameLabel) {
  b.Show();
  screen.MouseDown(175, 175);
  screen.MouseUp(176, 176);
  EXPECT_EQ(Take(), "click:b_label ");
  screen.MouseDown(175, 175);
  screen.MouseUp(165, 165);  // released on the box
  screen.MouseDown(165, 165);
  screen.MouseUp(175, 175);  // pressed on the box
  EXPECT_EQ(Take(), "");
}

TEST_F(ScreenTest, KeysGoToThePanelShownLast) {
  screen.KeyPress(32);
  a.Show();
  screen.KeyPress(32);
  b.Show();
  screen.KeyPress(27);
  a.Show();
  screen.KeyPress(13);
  a.Hide();
  screen.KeyPress(32);
  EXPECT_EQ(Take(), "key:game:32 key:a:32 key:b:27 key:a:13 key:b:32 ");
}

TEST_F(ScreenTest, TheScrollBarStepsByOneAndKeepsItsRange) {
  auto& bar = a.Add<toolkit::HScrollBar>(Rect{40, 100, 137, 25}, 5, 20, 12);
  a.Show();
  auto press = [&](int x) {
    screen.MouseDown(100 + x, 212);
    screen.MouseUp(100 + x, 212);
  };
  press(45);  // left arrow
  EXPECT_EQ(bar.Value(), 11);
  press(170);  // right arrow
  press(170);
  EXPECT_EQ(bar.Value(), 13);
  for (int i = 0; i < 30; ++i) press(170);
  EXPECT_EQ(bar.Value(), 20);
  EXPECT_FALSE(bar.SetValue(21));
  EXPECT_FALSE(bar.SetValue(4));
  EXPECT_EQ(bar.Value(), 20);
  // Dragging the thumb to the far left gives the minimum.
  screen.MouseDown(100 + bar.ThumbX() + 3, 212);
  screen.MouseMove(0, 212);
  screen.MouseUp(0, 212);
  EXPECT_EQ(bar.Value(), 5);
}

TEST_F(ScreenTest, AHeldTrackStepsTheThumbUpToThePointerOnly) {
  auto& bar = a.Add<toolkit::HScrollBar>(Rect{40, 100, 137, 25}, 5, 20, 12);
  a.Show();
  auto hold_for = [&](int ms) {
    for (int t = 0; t < ms; t += 10) {
      clock.AdvanceMs(10);
      while (timers.RunOneDue(clock.NowMs())) {
      }
    }
  };
  screen.MouseDown(100 + 150, 212);  // on the track, right of the thumb
  hold_for(3000);
  EXPECT_EQ(bar.Value(), 19);
  EXPECT_LE(bar.ThumbX(), 150);
  EXPECT_GT(bar.ThumbX() + toolkit::HScrollBar::kArrowWidth, 150);
  screen.MouseMove(100 + 60, 212);  // behind the thumb: a press steps one way only
  hold_for(1000);
  EXPECT_EQ(bar.Value(), 19);
  screen.MouseMove(100 + 158, 212);  // ahead of it again: the thumb follows
  hold_for(1000);
  EXPECT_EQ(bar.Value(), 20);
  screen.MouseUp(100 + 158, 212);
  bar.SetValue(12);
  // A held arrow runs on to the end of the range.
  screen.MouseDown(100 + 170, 212);
  hold_for(3000);
  EXPECT_EQ(bar.Value(), 20);
  screen.MouseUp(100 + 170, 212);
}

TEST_F(ScreenTest, OnlyWhatChangedIsComposed) {
  a.Show();
  toolkit::Framebuffer fb;
  screen.Compose(fb);
  EXPECT_FALSE(screen.NeedsCompose());
  a_box.SetFill(0x00101010);
  auto rects = screen.Compose(fb);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], (Rect{110, 110, 100, 40}));
  EXPECT_EQ(fb.ColorAt(112, 112), 0x00101010u);
  EXPECT_EQ(fb.ColorAt(110, 110), 0x0000FF00u) << "the box keeps its border";
  b_box.SetFill(0x00FFFFFF);  // b is hidden: nothing to draw
  EXPECT_FALSE(screen.NeedsCompose());
}

TEST_F(ScreenTest, AVisiblePanelRaisedAgainIsDrawnOverThePanelAboveIt) {
  b_box.SetFill(0x00FFFFFF);
  a.Show();
  b.Show();
  toolkit::Framebuffer fb;
  screen.Compose(fb);
  EXPECT_EQ(fb.ColorAt(165, 165), 0x00FFFFFFu) << "b's box lies over a";
  b.Show();  // already on top: nothing to redraw
  EXPECT_FALSE(screen.NeedsCompose());
  a.Show();
  ASSERT_TRUE(screen.NeedsCompose());
  screen.Compose(fb);
  EXPECT_EQ(fb.ColorAt(165, 165), 0x00000000u) << "a's black body covers b again";
}

}  // namespace
