/*
 * Tests Module2's two resets against the form and round model of a fresh headless program.
 * ResetArena is checked by scanning the whole arena: only the four pad rectangles may be painted,
 * each in its own colour, and every start position must be black and next to its pad. ResetRound
 * is checked for the alive flags at each player count, for start positions and directions, for
 * scores and crash radii that stay, and for the round timers getting the speed without being
 * started.
 */
#include "game/module2.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace {

using testing_support::HeadlessProgram;

// form1 and model refer into h, so they must stay declared after it.
class Module2Test : public ::testing::Test {
 protected:
  HeadlessProgram h;
  Form1& form1 = h.program.form1;
  RoundModel& model = h.program.round;
};

TEST_F(Module2Test, ResetArenaLeavesOnlyTheFourPads) {
  // A white pixel away from every pad, so a reset that keeps old trails fails the scan.
  form1.arena.SetPixel(300, 300, toolkit::kWhite);
  Module2::ResetArena(form1);
  // Pads: 14 x 8 at (10, 543) and (619, 10), 8 x 14 at (10, 10) and (625, 537).
  struct Pad {
    int x, y, w, h;
    toolkit::Color color;
  } pads[] = {{10, 543, 14, 8, 0x0000FF00},
              {619, 10, 14, 8, 0x008080FF},
              {10, 10, 8, 14, 0x00FF8080},
              {625, 537, 8, 14, 0x0080FFFF}};
  int painted = 0;
  for (int y = 0; y < form1.arena.Height(); ++y) {
    for (int x = 0; x < form1.arena.Width(); ++x) {
      int32_t c = form1.arena.ReadPixel(x, y);
      if (c == 0) continue;
      ++painted;
      bool on_pad = false;
      for (const Pad& p : pads)
        if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h)
          on_pad = on_pad || c == static_cast<int32_t>(p.color);
      ASSERT_TRUE(on_pad) << "stray pixel at " << x << "," << y;
    }
  }
  // Each pad covers 14 * 8 = 112 pixels either way round, so 448 in all; with the scan above, this
  // shows every pad pixel is painted.
  EXPECT_EQ(painted, 4 * 14 * 8);
}

TEST_F(Module2Test, EveryStartPositionIsBlackAndTouchesItsPad) {
  Module2::ResetArena(form1);
  // (start, the pad pixel right behind it)
  struct Case {
    int x, y, behind_x, behind_y;
  } cases[] = {{24, 547, 23, 547}, {618, 14, 619, 14}, {14, 24, 14, 23}, {629, 536, 629, 537}};
  for (int p = 1; p <= 4; ++p) {
    const Case& c = cases[p - 1];
    EXPECT_EQ(LookOf(p).start_x, c.x);
    EXPECT_EQ(LookOf(p).start_y, c.y);
    EXPECT_EQ(form1.arena.ReadPixel(c.x, c.y), 0) << "player " << p;
    EXPECT_EQ(form1.arena.ReadPixel(c.behind_x, c.behind_y), static_cast<int32_t>(LookOf(p).color))
        << "player " << p;
  }
}

// Counts 1 to 4 make exactly the first count players alive; 0 and 5 leave the flags untouched.
TEST_F(Module2Test, ResetRoundSetsAliveFlagsForEveryPlayerCount) {
  struct Case {
    uint8_t count;
    bool before[4];
    bool after[4];
  } cases[] = {
      {0, {false, false, false, false}, {false, false, false, false}},
      {0, {true, false, true, true}, {true, false, true, true}},  // left as they are
      {1, {true, true, true, true}, {true, false, false, false}},
      {2, {false, false, true, true}, {true, true, false, false}},
      {3, {true, true, true, true}, {true, true, true, false}},
      {4, {false, false, false, false}, {true, true, true, true}},
      {5, {true, false, true, false}, {true, false, true, false}},
  };
  for (const Case& c : cases) {
    model.PlayerCount = c.count;
    for (int p = 1; p <= 4; ++p) {
      Player& pl = model.PlayerOf(p);
      pl.Alive = c.before[p - 1];
      // Values unlike any start, so the reset shows; Score 7 and CrashRadius 4 must survive it.
      pl.x = 1;
      pl.y = 2;
      pl.Direction = 0;
      pl.Score = 7;
      pl.CrashRadius = 4;
    }
    Module2::ResetRound(model, form1, 17);
    for (int p = 1; p <= 4; ++p) {
      const Player& pl = model.PlayerOf(p);
      SCOPED_TRACE(testing::Message() << "count " << int(c.count) << " player " << p);
      EXPECT_EQ(pl.Alive, c.after[p - 1]);
      // Positions and directions are reset for every player, playing or not.
      EXPECT_EQ(pl.x, LookOf(p).start_x);
      EXPECT_EQ(pl.y, LookOf(p).start_y);
      EXPECT_EQ(pl.Direction, LookOf(p).start_direction);
      EXPECT_EQ(pl.Score, 7);
      EXPECT_EQ(pl.CrashRadius, 4);
    }
  }
}

TEST_F(Module2Test, ResetRoundGivesTheRoundTimersTheSpeedButStartsNone) {
  Module2::ResetRound(model, form1, 5);
  for (toolkit::Timer* t : {&form1.Runner, &form1.DeadPA, &form1.DeadPB, &form1.DeadPC,
                             &form1.DeadPD}) {
    EXPECT_EQ(t->Interval(), 5);
    EXPECT_FALSE(t->Enabled());
  }
  // Warten keeps 2000 whatever speed ResetRound is given.
  EXPECT_EQ(form1.Warten.Interval(), 2000);
}

}  // namespace
