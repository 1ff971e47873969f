#include "game/crash_animation.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "game/round_fixture.h"

namespace {

using round_testing::RoundHarness;

constexpr int32_t kWhite = static_cast<int32_t>(toolkit::kWhite);
constexpr toolkit::Color kTrail = 0x00FF8080;

// A crash point on a patch of trail, with a second field beside it to draw what each frame
// should leave, circle by circle.
class CrashAnimationTest : public ::testing::Test {
 protected:
  static constexpr int kReach = 24;  // px around the centre that a frame may touch

  void SetUpCrash(int cx, int cy) {
    cx_ = cx;
    cy_ = cy;
    for (ArenaField* f : {&r.arena, &expected_}) {
      f->ClearField();
      f->DrawBox(cx - kReach, cy - kReach, cx + kReach, cy + kReach, kTrail);
    }
    Player& p = r.round.PlayerOf(1);
    p.x = static_cast<int16_t>(cx);
    p.y = static_cast<int16_t>(cy);
    p.CrashRadius = 0;
    r.form1.DeadPA.SetInterval(kInterval);
    r.form1.DeadPA.SetEnabled(true);
  }
  // Every pixel around the centre, inside the field, as the expected field has it.
  void ExpectField(const char* when) {
    for (int y = cy_ - kReach; y <= cy_ + kReach; ++y) {
      for (int x = cx_ - kReach; x <= cx_ + kReach; ++x) {
        ASSERT_EQ(r.Pixel(x, y), expected_.ReadPixel(x, y))
            << when << ": pixel (" << x << ", " << y << ")";
      }
    }
  }
  int WhitePixels() {
    int n = 0;
    for (int y = 0; y < r.arena.Height(); ++y)
      for (int x = 0; x < r.arena.Width(); ++x) n += r.Pixel(x, y) == kWhite;
    return n;
  }

  static constexpr int kInterval = 7;
  RoundHarness r;
  testing_support::HeadlessProgram reference;
  ArenaField& expected_ = reference.program.form1.arena;
  int cx_ = 0, cy_ = 0;
};

// Frame by frame: one white ring of radius 2, 4, ... 18 stands at a time, wiped by the next
// frame's black circles; after frame 10 no white is left, the timer is off and the black
// circles of radius 2 to 10, 12, 14, 16, 18 and 20 are cut through the trail.
TEST_F(CrashAnimationTest, TenFramesLeaveOnlyBlackCircles) {
  for (auto [cx, cy] :
       {std::pair{300, 300}, std::pair{0, 200}, std::pair{-1, 559}, std::pair{644, 560}}) {
    SCOPED_TRACE(std::to_string(cx) + "," + std::to_string(cy));
    SetUpCrash(cx, cy);
    const int32_t centre_before = r.Pixel(cx, cy);
    for (int frame = 1; frame <= 10; ++frame) {
      const int radius = 2 * frame;
      r.Advance(kInterval - 1);
      ASSERT_EQ(r.round.PlayerOf(1).CrashRadius, radius - 2) << "frame " << frame << " early";
      r.Advance(1);
      // What this frame should do, drawn from the table of frames.
      if (radius > 2) expected_.DrawCircle(cx, cy, radius - 2, toolkit::kBlack);
      if (radius > 2 && radius < 12) expected_.DrawCircle(cx, cy, radius - 1, toolkit::kBlack);
      if (radius < 20) {
        expected_.DrawCircle(cx, cy, radius, toolkit::kWhite);
        EXPECT_EQ(r.round.PlayerOf(1).CrashRadius, radius);
        EXPECT_TRUE(r.form1.DeadPA.Enabled());
      } else {
        expected_.DrawCircle(cx, cy, 20, toolkit::kBlack);
      }
      ExpectField(("frame " + std::to_string(frame)).c_str());
    }
    EXPECT_EQ(WhitePixels(), 0);
    EXPECT_FALSE(r.form1.DeadPA.Enabled());
    EXPECT_EQ(r.round.PlayerOf(1).CrashRadius, 0);
    // The crash pixel is on no circle and keeps its colour.
    EXPECT_EQ(r.Pixel(cx, cy), centre_before);
  }
}

// Checked against circles drawn straight, without the frame table: what the whole animation
// leaves is the trail cut by exactly these circles.
TEST_F(CrashAnimationTest, WhatIsLeftIsTheTrailCutByFourteenCircles) {
  SetUpCrash(200, 150);
  r.Advance(10 * kInterval);
  for (int radius : {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20})
    expected_.DrawCircle(200, 150, radius, toolkit::kBlack);
  ExpectField("after the animation");
  // Between the outer circles the trail stands.
  EXPECT_EQ(r.Pixel(200 + 11, 150), static_cast<int32_t>(kTrail));
  EXPECT_EQ(r.Pixel(200, 150 + 13), static_cast<int32_t>(kTrail));
  // Nothing more happens afterwards.
  r.Advance(5 * kInterval);
  ExpectField("later");
}

}  // namespace
