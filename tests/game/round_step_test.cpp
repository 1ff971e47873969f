#include "game/round_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/crash_animation.h"
#include "game/round_fixture.h"
#include "game/round_hash.h"
#include "model/sounds.h"

namespace {

using round_testing::Crash;
using round_testing::RoundHarness;
using round_testing::ToString;

constexpr uint8_t kLeftArrow = 203;

std::string Describe(const std::vector<Crash>& crashes) {
  std::string s;
  for (const Crash& c : crashes) s += ToString(c) + "; ";
  return s;
}

using round_testing::ColorOf;

// Whole rounds from Space with nobody touching a key: every rider meets the next one's pad.
TEST(RoundStepTest, NobodyTurningMeetsTheNextPad) {
  struct Case {
    int players;
    std::vector<Crash> crashes;  // in the order they happen: step, then player order
  };
  const Case cases[] = {
      {1, {{1, 1, 601, 625, 547}}},
      {2, {{1, 1, 601, 625, 547}, {1, 2, 601, 17, 14}}},
      {3, {{1, 3, 519, 14, 543}, {1, 1, 601, 625, 547}, {1, 2, 601, 17, 14}}},
      {4, {{1, 3, 519, 14, 543}, {1, 4, 519, 629, 17}, {1, 1, 601, 625, 547}, {1, 2, 601, 17, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.players);
    RoundHarness r;
    r.ChooseGame(c.players);
    r.StartRound();
    r.RunRoundToEnd();
    EXPECT_EQ(r.crashes, c.crashes) << Describe(r.crashes);
    EXPECT_EQ(r.step_in_round, 601) << "the round ends in the deciding step";
    EXPECT_FALSE(r.form1.Runner.Enabled());
    EXPECT_TRUE(r.form1.Warten.Enabled());
    EXPECT_FALSE(r.round.LoopStarted);
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(r.round.PlayerOf(p).Score, 0) << "player " << p;
      EXPECT_EQ(r.form1.ScoreLabel(p).Text(), "0");
    }
    EXPECT_EQ(r.audio.PlayCount(sounds::kLoop, RoundHarness::kLoopChannel), 1);
    EXPECT_EQ(r.audio.PlayingPath(RoundHarness::kLoopChannel), "") << "loop sound stopped";
    EXPECT_EQ(r.audio.PlayCount(sounds::kDerez, RoundHarness::kDerezChannel),
              static_cast<int>(c.crashes.size()));
    // The start pixel is never painted: a one-pixel gap stays behind the pad.
    EXPECT_EQ(r.Pixel(24, 547), 0);
    EXPECT_EQ(r.Pixel(100, 547), ColorOf(1));
    // The crash pixel takes the crashing player's colour over the pad it met.
    EXPECT_EQ(r.Pixel(625, 547), ColorOf(1));
  }
}

TEST(RoundStepTest, OfTwoEnteringOneFreePixelTheLowerNumberLives) {
  struct Case {
    int low, high;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 3}, Case{1, 4}, Case{3, 4}}) {
    SCOPED_TRACE(std::to_string(c.low) + " and " + std::to_string(c.high));
    RoundHarness r;
    r.ArmBareRound(4, MultiPlayer);
    // The higher number comes from the left so that player order, not direction, decides.
    r.Place(c.high, 100, 100, kRight);
    r.Place(c.low, 102, 100, kLeft);
    // A third rider far away keeps the round going.
    int other = 1;
    while (other == c.low || other == c.high) ++other;
    r.Place(other, 300, 300, kDown);
    r.Step();
    EXPECT_TRUE(r.round.PlayerOf(c.low).Alive);
    EXPECT_EQ(r.crashes, (std::vector<Crash>{{1, c.high, 1, 101, 100}})) << Describe(r.crashes);
    EXPECT_EQ(r.Pixel(101, 100), ColorOf(c.high)) << "the crashing player paints last";
    EXPECT_TRUE(r.form1.CrashTimer(c.high).Enabled());
    EXPECT_FALSE(r.form1.CrashTimer(c.low).Enabled());
    EXPECT_TRUE(r.form1.Runner.Enabled()) << "two riders are left";
  }
}

TEST(RoundStepTest, TwoFacingNeighboursSwapPlacesAndBothCrash) {
  RoundHarness r;
  r.ArmBareRound(2, MultiPlayer);
  r.Place(1, 100, 100, kRight);
  r.Place(2, 101, 100, kLeft);
  // Each stands on its own painted trail pixel.
  r.arena.SetPixel(100, 100, LookOf(1).color);
  r.arena.SetPixel(101, 100, LookOf(2).color);
  r.Step();
  EXPECT_EQ(r.crashes, (std::vector<Crash>{{1, 1, 1, 101, 100}, {1, 2, 1, 100, 100}}))
      << Describe(r.crashes);
  EXPECT_EQ(r.Pixel(101, 100), ColorOf(1));
  EXPECT_EQ(r.Pixel(100, 100), ColorOf(2));
  // Both crash rings run at once, each on its own timer.
  EXPECT_TRUE(r.form1.DeadPA.Enabled());
  EXPECT_TRUE(r.form1.DeadPB.Enabled());
  // Nobody left: the round ends and nobody scores.
  EXPECT_FALSE(r.form1.Runner.Enabled());
  EXPECT_EQ(r.round.PlayerOf(1).Score, 0);
  EXPECT_EQ(r.round.PlayerOf(2).Score, 0);
  // One crash sound per crash on the one channel.
  EXPECT_EQ(r.audio.PlayCount(sounds::kDerez, RoundHarness::kDerezChannel), 2);
}

// No guard against reversing: the opposite key turns the rider onto its own trail, or its own
// pad in the first step, and it crashes in that same step. The unpainted start pixel is the one
// place a reversing rider passes over.
TEST(RoundStepTest, TurningToTheOppositeDirectionCrashesAtOnce) {
  struct Case {
    int straight_steps;
    int crash_step, crash_x;
  };
  for (const Case& c : {Case{0, 1, 23}, Case{10, 11, 33}, Case{100, 101, 123}, Case{1, 3, 23}}) {
    SCOPED_TRACE(c.straight_steps);
    RoundHarness r;
    r.ChooseGame(1);
    r.StartRound();
    r.RunSteps(c.straight_steps);
    r.Hold(kLeftArrow);
    r.RunSteps(c.crash_step - c.straight_steps);
    EXPECT_EQ(r.crashes, (std::vector<Crash>{{1, 1, c.crash_step, c.crash_x, 547}}))
        << Describe(r.crashes);
    EXPECT_FALSE(r.form1.Runner.Enabled()) << "a single-player round ends with its crash";
  }
}

// A rider's own crash rumbles the pad in its seat, once; a computer rider's crash rumbles nobody.
TEST(RoundStepTest, ACrashRumblesThePadInTheRidersSeat) {
  struct Case {
    const char* what;
    int computer_riders;
    std::vector<int> rumbles;
  };
  for (const Case& c : {Case{"three players at the keyboard", 0, {2, 1}},
                        Case{"players 2 and 3 by computer, one of them crashing", 2, {1}}}) {
    SCOPED_TRACE(c.what);
    RoundHarness r;
    r.program.settings.ComputerRiders = static_cast<uint8_t>(c.computer_riders);
    r.ChooseGame(c.computer_riders == 0 ? 3 : 1);
    for (int seat = 1; seat <= 4; ++seat) r.h.backend.SeatPad(seat, true);
    r.StartRound();
    // Player 2 turns into its own trail on the first step; player 1 a few steps later.
    if (c.computer_riders == 0) r.h.backend.HoldPad(2, toolkit::NavBit(toolkit::Nav::Right));
    r.RunSteps(3);
    r.h.backend.HoldPad(1, toolkit::NavBit(toolkit::Nav::Left));
    r.RunSteps(2);
    r.h.backend.HoldPad(1, 0);
    r.h.backend.HoldPad(2, 0);
    r.RunRoundToEnd(200000);
    EXPECT_EQ(r.h.backend.rumbles(), c.rumbles) << Describe(r.crashes);
    EXPECT_EQ(r.crashes.size(), 2u) << Describe(r.crashes);
  }
}

// The field is 645 x 560 pixels: riding along its last row or column is fine, one pixel further
// out is a crash, and nothing is painted out there.
TEST(RoundStepTest, TheFieldEdgeIsTheLastPixelInside) {
  struct Case {
    int x, y;
    uint8_t direction;
    int steps_alive;
    int crash_x, crash_y;
  };
  const Case cases[] = {
      {400, 559, kRight, 244, 645, 559},  // along the bottom row to the right edge
      {644, 300, kUp, 300, 644, -1},      // up the right column to the top edge
      {100, 0, kLeft, 100, -1, 0},        // along the top row to the left edge
      {0, 200, kDown, 359, 0, 560},       // down the left column to the bottom edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    RoundHarness r;
    r.ArmBareRound(1, SinglePlayer);
    r.Place(1, c.x, c.y, c.direction);
    for (int i = 0; i < c.steps_alive; ++i) r.Step();
    EXPECT_TRUE(r.round.PlayerOf(1).Alive);
    EXPECT_EQ(r.Pixel(r.round.PlayerOf(1).x, r.round.PlayerOf(1).y), ColorOf(1));
    r.Step();
    EXPECT_EQ(r.crashes, (std::vector<Crash>{{1, 1, c.steps_alive + 1, c.crash_x, c.crash_y}}))
        << Describe(r.crashes);
  }
}

// The last rider of a multiplayer round scores; the label shows the plain decimal number, and a
// score stops at the largest value it can hold.
TEST(RoundStepTest, TheLastRiderScoresAndItsLabelShowsTheScore) {
  struct Case {
    int16_t before;
    int16_t after;
    const char* label;
  };
  for (const Case& c : {Case{0, 1, "1"}, Case{9, 10, "10"}, Case{32766, 32767, "32767"},
                        Case{32767, 32767, "32767"}}) {
    SCOPED_TRACE(c.label);
    RoundHarness r;
    r.ArmBareRound(3, MultiPlayer);
    r.round.PlayerOf(1).Score = c.before;
    r.Place(1, 100, 100, kRight);
    r.Place(2, 200, 200, kRight);
    r.Place(3, 300, 300, kRight);
    r.arena.SetPixel(201, 200, toolkit::kWhite);
    r.arena.SetPixel(301, 300, toolkit::kWhite);
    r.Step();
    EXPECT_EQ(r.round.PlayerOf(1).Score, c.after);
    EXPECT_EQ(r.form1.ScoreLabel(1).Text(), c.label);
    EXPECT_EQ(r.form1.ScoreLabel(2).Text(), "0");
    EXPECT_EQ(r.form1.ScoreLabel(3).Text(), "0");
    EXPECT_FALSE(r.form1.Runner.Enabled());
    EXPECT_TRUE(r.form1.Warten.Enabled());
  }
}

TEST(RoundStepTest, AfterTheRoundTheSurvivorStopsAndTheLastCrashAnimatesToItsEnd) {
  RoundHarness r;
  r.ArmBareRound(2, MultiPlayer);
  r.Place(1, 100, 100, kRight);
  r.Place(2, 200, 200, kRight);
  r.arena.SetPixel(201, 200, toolkit::kWhite);
  r.Step();
  ASSERT_FALSE(r.form1.Runner.Enabled());
  EXPECT_TRUE(r.form1.DeadPB.Enabled());
  r.RunSteps(10);
  EXPECT_EQ(r.round.PlayerOf(1).x, 101);
  EXPECT_FALSE(r.form1.DeadPB.Enabled());
  EXPECT_EQ(r.round.PlayerOf(2).CrashRadius, 0);
  EXPECT_EQ(r.round.PlayerOf(1).Score, 1);
}

// A standing white ring is an obstacle.
TEST(RoundStepTest, AWhiteRingIsAnObstacle) {
  RoundHarness r;
  r.ArmBareRound(4, MultiPlayer);
  Player& crashed = r.round.PlayerOf(4);
  crashed.x = 300;
  crashed.y = 300;
  for (int frame = 0; frame < 5; ++frame) AnimateCrash(crashed, r.arena, r.form1.DeadPD);
  ASSERT_EQ(r.Pixel(290, 300), static_cast<int32_t>(toolkit::kWhite)) << "ring of radius 10";
  r.Place(1, 280, 300, kRight);
  r.Place(2, 100, 100, kDown);
  for (int i = 0; i < 10; ++i) r.Step();
  EXPECT_EQ(r.crashes, (std::vector<Crash>{{1, 1, 10, 290, 300}})) << Describe(r.crashes);
  EXPECT_EQ(r.Pixel(290, 300), ColorOf(1));
}

// The black circles a crash leaves open gaps in a trail exactly where they cross it; between
// them, and at the crash pixel itself, the trail stands.
TEST(RoundStepTest, ABlackRingOpensAGapInATrail) {
  struct Case {
    int y;
    bool passes;
  };
  const Case cases[] = {{302, true},  {303, true},  {298, true},  {310, true},  {320, true},
                        {300, false}, {301, false}, {311, false}, {321, false}, {280, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    RoundHarness r;
    r.ArmBareRound(2, MultiPlayer);
    r.arena.DrawBox(200, 0, 200, 559, LookOf(3).color);  // a wall of trail
    Player& crashed = r.round.PlayerOf(3);
    crashed.x = 200;
    crashed.y = 300;
    for (int frame = 0; frame < 10; ++frame) AnimateCrash(crashed, r.arena, r.form1.DeadPC);
    r.Place(1, 190, c.y, kRight);
    r.Place(2, 500, 100, kDown);
    for (int i = 0; i < 20; ++i) r.Step();
    EXPECT_EQ(r.round.PlayerOf(1).Alive, c.passes) << Describe(r.crashes);
    if (!c.passes) {
      EXPECT_EQ(r.crashes, (std::vector<Crash>{{1, 1, 10, 200, c.y}})) << Describe(r.crashes);
    }
  }
}

// The round counts its own steps. Whatever stops the loop sound in mid-round, the sound starts
// again at the next step and the computer riders ride on as if nothing had happened: they forget
// a round only at its first step.
TEST(RoundStepTest, TheRoundCountsItsStepsAndAStoppedLoopSoundChangesNoRide) {
  struct Outcome {
    std::vector<Crash> crashes;
    uint64_t state = 0;
    int loop_plays = 0;
  };
  const auto ride = [](uint32_t stop_loop_at) {
    RoundHarness r;
    r.program.settings.ComputerRiders = 3;
    r.program.settings.AiLevel = 4;
    r.ChooseGame(1);
    r.StartRound();
    EXPECT_EQ(r.round.Steps, 0u);
    for (uint32_t step = 1; step <= 400 && r.form1.Runner.Enabled(); ++step) {
      r.RunSteps(1);
      EXPECT_EQ(r.round.Steps, step);
      if (step == stop_loop_at) r.program.round_cycle.step.StopLoop();
    }
    Outcome o;
    o.crashes = r.crashes;
    o.state = RoundHash(r.round, r.arena);
    o.loop_plays = r.audio.PlayCount(sounds::kLoop, RoundHarness::kLoopChannel);
    return o;
  };
  const Outcome plain = ride(0);
  const Outcome stopped = ride(150);
  EXPECT_EQ(plain.loop_plays, 1);
  EXPECT_EQ(stopped.loop_plays, 2) << "the next step starts the loop sound again";
  EXPECT_EQ(stopped.crashes, plain.crashes) << Describe(stopped.crashes);
  EXPECT_EQ(stopped.state, plain.state);
}

}  // namespace

namespace {

// The replay file's hash as first defined: 64-bit FNV-1a a 32-bit word at a time, every pixel
// one by one. A faster hash must give the very same values, or every kept replay fails.
uint64_t WordByWordHash(const RoundModel& round, const ArenaField& arena) {
  uint64_t h = 0xCBF29CE484222325ull;
  const auto add = [&h](uint32_t word) {
    h ^= word;
    h *= 0x00000100000001B3ull;
  };
  const auto low16 = [](int v) { return static_cast<uint32_t>(v) & 0xFFFFu; };
  add(static_cast<uint32_t>(arena.Width()));
  add(static_cast<uint32_t>(arena.Height()));
  for (const toolkit::Color pixel : arena.Pixels()) add(pixel);
  for (const Player& p : round.players) {
    add(low16(p.x) | low16(p.y) << 16);
    add(static_cast<uint32_t>(p.Direction) | static_cast<uint32_t>(p.Alive ? 1 : 0) << 8 |
        low16(p.CrashRadius) << 16);
    add(low16(p.Score));
  }
  add(round.Steps);
  return h;
}

TEST(RoundHashTest, EqualsTheWordByWordHashWhateverTheBlackStretches) {
  struct Case {
    const char* name;
    std::function<void(ArenaField&)> draw;
  };
  const Case cases[] = {
      {"all black", [](ArenaField&) {}},
      {"the first and the last pixel",
       [](ArenaField& a) {
         a.SetPixel(0, 0, 0x00FF0000);
         a.SetPixel(a.Width() - 1, a.Height() - 1, 0x0000FF00);
       }},
      // Black stretches of 15, 16, 17 and 33 pixels: either side of a block's length.
      {"stretches about a block long",
       [](ArenaField& a) {
         int x = 1;
         for (int gap : {15, 16, 17, 33, 1, 0}) {
           a.SetPixel(x, 5, 0x000000FF);
           x += gap + 1;
         }
       }},
      {"a filled box and scattered pixels",
       [](ArenaField& a) {
         a.DrawBox(10, 10, 200, 120, 0x00FFFFFF);
         for (int i = 0; i < 500; ++i) a.SetPixel((i * 7919) % a.Width(), (i * 104729) % a.Height(), 0x00123456);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundHarness r;
    r.arena.ClearField();
    c.draw(r.arena);
    r.round.Steps = 1234;
    r.round.PlayerOf(2).Score = 7;
    EXPECT_EQ(RoundHash(r.round, r.arena), WordByWordHash(r.round, r.arena));
  }
}

}  // namespace
