#include "game/round_cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "game/round_fixture.h"
#include "shell/form2.h"
#include "model/sounds.h"

namespace {

using round_testing::RoundHarness;

// The middle of the invisible abort spot, Label10 of the game window.
constexpr int kAbortX = 656 + 137 / 2;
constexpr int kAbortY = 520 + 73 / 2;

using round_testing::ColorOf;

// A round ends, the prompt returns two seconds after the deciding step over that round's trails,
// and Space starts the next round on a fresh arena with the scores kept.
TEST(RoundCycleTest, ThePromptReturnsTwoSecondsAfterTheRoundOverItsTrails) {
  RoundHarness r;
  r.ChooseGame(3);
  r.round.PlayerOf(1).Score = 4;
  r.StartRound();
  r.RunRoundToEnd();
  ASSERT_EQ(r.step_in_round, 601);
  EXPECT_FALSE(r.form3.window.Visible());
  r.Advance(1999);
  EXPECT_FALSE(r.form3.window.Visible());
  r.Advance(1);
  EXPECT_TRUE(r.form3.window.Visible());
  EXPECT_EQ(r.form3.Label1.Text(), "Starten mit Leertaste");
  EXPECT_FALSE(r.form1.Warten.Enabled());
  EXPECT_EQ(r.Pixel(300, 547), ColorOf(1)) << "trails stay under the prompt";
  EXPECT_EQ(r.Pixel(14, 300), ColorOf(3));

  r.StartRound();
  EXPECT_EQ(r.Pixel(300, 547), 0) << "Space clears the trails";
  r.RunRoundToEnd();
  EXPECT_EQ(r.rounds, 2);
  EXPECT_EQ(r.step_in_round, 601);
  EXPECT_EQ(r.round.PlayerOf(1).Score, 4);
  EXPECT_EQ(r.audio.PlayCount(sounds::kLoop), 2) << "the loop sound starts again each round";
}

// The abort spot during a round: stopped at once, no point, loop sound off, trails kept, the
// start menu shown, and no prompt comes back by itself.
TEST(RoundCycleTest, TheAbortSpotStopsARunningRound) {
  RoundHarness r;
  r.ChooseGame(2);
  r.StartRound();
  r.RunSteps(50);
  ASSERT_EQ(r.audio.PlayingPath(RoundHarness::kLoopChannel).ends_with(sounds::kLoop), true);
  r.h.Click(kAbortX, kAbortY);
  EXPECT_FALSE(r.form1.Runner.Enabled());
  EXPECT_TRUE(r.StartMenuShown());
  EXPECT_EQ(r.audio.PlayingPath(RoundHarness::kLoopChannel), "");
  EXPECT_FALSE(r.round.LoopStarted);
  EXPECT_FALSE(r.form1.Warten.Enabled());
  const int16_t x1 = r.round.PlayerOf(1).x;
  r.Advance(10000);
  EXPECT_EQ(r.round.PlayerOf(1).x, x1) << "no further step";
  EXPECT_EQ(r.step_in_round, 50);
  EXPECT_FALSE(r.form3.window.Visible());
  EXPECT_EQ(r.Pixel(60, 547), ColorOf(1)) << "trails stay";
  EXPECT_TRUE(r.round.PlayerOf(1).Alive);
  EXPECT_EQ(r.round.PlayerOf(1).Score, 0);
  EXPECT_EQ(r.round.PlayerOf(2).Score, 0);
}

// With the Program's own wiring the start menu itself comes up, over the arena and on top.
TEST(RoundCycleTest, TheAbortSpotAndEscShowTheStartMenu) {
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc at the prompt" : "abort spot during a round");
    RoundHarness r;
    r.ChooseGame(2);
    if (esc) {
      r.h.KeyPress(27);
    } else {
      r.StartRound();
      r.RunSteps(10);
      r.h.Click(kAbortX, kAbortY);
    }
    EXPECT_TRUE(r.program.form2.window.Visible());
    EXPECT_EQ(r.program.screen.Focus(), &r.program.form2.window);
    EXPECT_FALSE(r.form3.window.Visible());
  }
}

// Outside a round the abort spot only shows the start menu: the prompt, countdown or wait under
// way carries on.
TEST(RoundCycleTest, TheAbortSpotLeavesPromptCountdownAndWaitAlone) {
  enum class State { kPrompt, kCountdown, kWait };
  for (State state : {State::kPrompt, State::kCountdown, State::kWait}) {
    SCOPED_TRACE(static_cast<int>(state));
    RoundHarness r;
    r.ChooseGame(2);
    if (state == State::kCountdown) {
      r.h.KeyPress(32);
      r.Advance(2500);
    } else if (state == State::kWait) {
      r.StartRound();
      r.RunRoundToEnd();
      r.Advance(500);
    }
    const std::string text = r.form3.Label1.Text();
    const bool prompt_shown = r.form3.window.Visible();
    r.h.Click(kAbortX, kAbortY);
    EXPECT_TRUE(r.StartMenuShown());
    EXPECT_EQ(r.form3.window.Visible(), prompt_shown);
    EXPECT_EQ(r.form3.Label1.Text(), text);
    EXPECT_EQ(r.form3.GS_Timer.Enabled(), state == State::kCountdown);
    EXPECT_EQ(r.form1.Warten.Enabled(), state == State::kWait);
    r.Advance(2500);
    switch (state) {
      case State::kPrompt:
        EXPECT_FALSE(r.form1.Runner.Enabled());
        EXPECT_TRUE(r.form3.window.Visible());
        break;
      case State::kCountdown:
        EXPECT_TRUE(r.form1.Runner.Enabled()) << "the round still starts";
        break;
      case State::kWait:
        EXPECT_TRUE(r.form3.window.Visible()) << "the prompt still returns";
        break;
    }
  }
}

// A crash animation runs to its end even when the round is aborted under it.
TEST(RoundCycleTest, CrashAnimationsOutliveAnAbort) {
  RoundHarness r;
  r.ChooseGame(4);
  r.StartRound();
  r.RunSteps(519);  // players 3 and 4 crash in this step
  ASSERT_TRUE(r.form1.DeadPC.Enabled());
  r.h.Click(kAbortX, kAbortY);
  r.RunSteps(10);
  EXPECT_FALSE(r.form1.DeadPC.Enabled());
  EXPECT_FALSE(r.form1.DeadPD.Enabled());
  EXPECT_EQ(r.round.PlayerOf(3).CrashRadius, 0);
}

}  // namespace
