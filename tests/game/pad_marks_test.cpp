#include "game/pad_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/round_fixture.h"

namespace {

using toolkit::Framebuffer;
using toolkit::Rect;
using round_testing::RoundHarness;

// The screen as the program presents it now.
std::vector<uint32_t> Screen(RoundHarness& r) {
  r.Advance(0);
  r.program.loop.PresentNow();
  return r.program.loop.framebuffer().pixels;
}

// Where two screens differ, as one rectangle; empty when they are the same.
Rect Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int x0 = Framebuffer::kWidth, y0 = Framebuffer::kHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      if (a[y * Framebuffer::kWidth + x] == b[y * Framebuffer::kWidth + x]) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A pad arriving draws a mark under its player's name in the player's colour, in the side
// panel's free space and nowhere else; leaving, it takes every pixel of it away again.
TEST(PadMarksTest, APadsMarkComesAndGoesUnderItsPlayersName) {
  for (int seat = 1; seat <= 4; ++seat) {
    SCOPED_TRACE(seat);
    RoundHarness r;
    const std::vector<uint32_t> without = Screen(r);
    r.h.backend.SeatPad(seat, true);
    const std::vector<uint32_t> with = Screen(r);

    const Rect changed = Difference(without, with);
    const Rect name = r.form1.NameLabel(seat).Bounds();
    EXPECT_EQ(changed, r.program.pad_marks.MarkOf(seat).Bounds());
    EXPECT_EQ(changed.w, PadMark::kWidth);
    EXPECT_EQ(changed.h, PadMark::kHeight);
    // Beside the name, under it, above the row's separator, clear of the score.
    EXPECT_GE(changed.y, name.y + name.h + 2);
    EXPECT_LE(changed.y + changed.h, name.y + 115);
    EXPECT_GE(changed.x, name.x);
    EXPECT_LE(changed.x + changed.w, name.x + name.w);
    int coloured = 0;
    for (int y = changed.y; y < changed.y + changed.h; ++y) {
      for (int x = changed.x; x < changed.x + changed.w; ++x) {
        const uint32_t px = with[y * Framebuffer::kWidth + x];
        if (px == without[y * Framebuffer::kWidth + x]) continue;
        ++coloured;
        ASSERT_EQ(toolkit::FromArgb(px), LookOf(seat).color) << x << ", " << y;
      }
    }
    // A pad's shape, not a filled box: most of it drawn, the cross and buttons cut out.
    EXPECT_GT(coloured, changed.w * changed.h / 2);
    EXPECT_LT(coloured, changed.w * changed.h);

    r.h.backend.SeatPad(seat, false);
    EXPECT_EQ(Difference(without, Screen(r)), Rect{});
  }
}

// Pads come and go in the middle of a round: the marks follow at once and the round runs on.
TEST(PadMarksTest, MarksFollowThePadsMidRound) {
  RoundHarness r;
  r.ChooseGame(4);
  r.StartRound();
  r.RunSteps(10);
  r.h.backend.SeatPad(3, true);
  r.h.backend.SeatPad(1, true);
  r.RunSteps(1);
  auto shown = [&] {
    std::string s;
    for (int p = 1; p <= 4; ++p) s += r.program.pad_marks.MarkOf(p).Visible() ? 'x' : '.';
    return s;
  };
  EXPECT_EQ(shown(), "x.x.");
  r.h.backend.SeatPad(3, false);
  r.RunSteps(1);
  EXPECT_EQ(shown(), "x...");
  EXPECT_TRUE(r.form1.Runner.Enabled());
  EXPECT_EQ(r.crashes.size(), 0u);
  // What is shown is on screen too, over the round's frames.
  const std::vector<uint32_t> screen = Screen(r);
  const Rect mark = r.program.pad_marks.MarkOf(1).Bounds();
  int player_one = 0;
  for (int y = mark.y; y < mark.y + mark.h; ++y)
    for (int x = mark.x; x < mark.x + mark.w; ++x)
      player_one += toolkit::FromArgb(screen[y * Framebuffer::kWidth + x]) == LookOf(1).color;
  EXPECT_GT(player_one, 0);
}

}  // namespace
