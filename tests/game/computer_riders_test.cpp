// Computer riders in play: who rides, how a round with them is scored and finished, and that
// they steer from the arena alone.
#include "game/computer_riders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/rider_seats.h"
#include "model/sounds.h"
#include "game/round_fixture.h"
#include "rides/ride_runner.h"
#include "shell/menu_test_driver.h"

namespace {

using round_testing::Crash;
using round_testing::RoundHarness;

// Every choice of game from the menus, with every number of computer riders.
TEST(ComputerRidersTest, TheKeyboardRidersComeFirstAndTheComputerRidersTakeTheNextNumbers) {
  for (int keyboard = 1; keyboard <= 4; ++keyboard) {
    for (int riders = 0; riders <= 3; ++riders) {
      SCOPED_TRACE(std::to_string(keyboard) + " at the keyboard, " + std::to_string(riders) +
                   " computer riders");
      menu_testing::StartedProgram h;
      Program& p = h.program;
      p.settings.ComputerRiders = static_cast<uint8_t>(riders);
      if (keyboard == 1) {
        h.ClickItem(h.form2().items, 1);
      } else {
        h.ClickItem(h.form2().items, 2);
        h.ClickItem(h.form5().items, keyboard - 1);
      }
      const int count = std::min(4, keyboard + riders);
      EXPECT_EQ(p.round.PlayerCount, count);
      EXPECT_EQ(p.round.GameMode, count == 1 ? SinglePlayer : MultiPlayer);
      h.KeyPress(32);
      h.Run(5000);
      ASSERT_TRUE(p.form1.Runner.Enabled());
      for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE(player);
        const bool by_computer = player > keyboard && player <= count;
        EXPECT_EQ(p.computer_riders.Rides(player), by_computer);
        EXPECT_EQ(p.round.PlayerOf(player).Alive, player <= count);
        EXPECT_EQ(p.form1.NameLabel(player).Text(),
                  (by_computer ? "CPU " : "Player ") + std::to_string(player) + ":");
        EXPECT_EQ(p.form1.NameLabel(player).TextColor(), LookOf(player).color);
      }
    }
  }
}

TEST(ComputerRidersTest, AGameWithoutThemNamesEveryPlayerAgain) {
  menu_testing::StartedProgram h;
  h.program.settings.ComputerRiders = 3;
  h.ClickItem(h.form2().items, 1);
  ASSERT_EQ(h.program.form1.NameLabel(4).Text(), "CPU 4:");
  h.KeyPress(27);  // Esc: back to the start menu
  h.program.settings.ComputerRiders = 0;
  h.ClickItem(h.form2().items, 2);
  h.ClickItem(h.form5().items, 1);
  for (int player = 1; player <= 4; ++player) {
    EXPECT_EQ(h.program.form1.NameLabel(player).Text(), "Player " + std::to_string(player) + ":");
    EXPECT_FALSE(h.program.computer_riders.Rides(player));
  }
}

// A bare round with player 1 at the keyboard and `riders` computer riders of level 1 after it.
void ArmWithRiders(RoundHarness& r, int riders) {
  r.ArmBareRound(1, SinglePlayer);
  SeatGame(r.round, 1, riders);
  r.program.computer_riders.SeatLevel(1);
}

// Walls all round (x, y) but for the pixel it came from: whoever stands there crashes next step.
void BoxIn(RoundHarness& r, int x, int y, uint8_t came_from) {
  for (uint8_t d = kRight; d <= kUp; ++d) {
    if (d == came_from) continue;
    const int dx = d == kRight ? 1 : d == kLeft ? -1 : 0;
    const int dy = d == kDown ? 1 : d == kUp ? -1 : 0;
    r.arena.SetPixel(x + dx, y + dy, toolkit::kWhite);
  }
}

// With a computer rider in it, a single-player game is scored as a game of last one standing.
TEST(ComputerRidersTest, TheLastRiderLeftScoresAndNobodyWhenTheLastCrashTogether) {
  struct Case {
    const char* name;
    int riders;
    bool rider_boxed_in;  // player 2 crashes in the same step as player 1
    int scorer;           // 0: nobody
    bool round_goes_on;
  };
  for (const Case& c : {Case{"one rider left", 1, false, 2, false},
                        Case{"the last two crash together", 1, true, 0, false},
                        Case{"two riders left", 2, false, 0, true}}) {
    SCOPED_TRACE(c.name);
    RoundHarness r;
    ArmWithRiders(r, c.riders);
    r.Place(1, 644, 300, kRight);  // into the field's edge
    r.Place(2, 300, 100, kDown);
    if (c.riders > 1) r.Place(3, 300, 400, kUp);
    if (c.rider_boxed_in) BoxIn(r, 300, 100, kUp);
    r.Step();
    EXPECT_FALSE(r.round.PlayerOf(1).Alive);
    EXPECT_EQ(r.form1.Runner.Enabled(), c.round_goes_on);
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(r.round.PlayerOf(p).Score, p == c.scorer ? 1 : 0) << "player " << p;
      EXPECT_EQ(r.form1.ScoreLabel(p).Text(), p == c.scorer ? "1" : "0") << "player " << p;
    }
  }
}

// The keyboard is polled for the players at the keyboard only, and no key moves a computer
// rider: holding every key but player 1's rides the same round.
TEST(ComputerRidersTest, AComputerRiderNeverReadsTheKeyboard) {
  RoundHarness r;
  r.program.settings.ComputerRiders = 3;
  r.program.settings.AiLevel = 3;
  r.ChooseGame(1);
  r.StartRound();
  while (r.round.PlayerOf(1).Alive && r.form1.Runner.Enabled()) {
    const int reads = r.h.backend.keyboard_reads();
    r.Step();
    ASSERT_EQ(r.h.backend.keyboard_reads() - reads, 1) << "step " << r.step_in_round;
  }
  ASSERT_TRUE(r.form1.Runner.Enabled()) << "the riders play on";
  const int reads = r.h.backend.keyboard_reads();
  r.RunRoundToEnd(200000);
  EXPECT_EQ(r.h.backend.keyboard_reads(), reads);

  const std::string ride = "riders 3\nlevel 2\ngame 1\nspace\nat 5000\nend\n";
  std::string holding;
  for (int code = 0; code < 256; ++code)
    if (code != 200 && code != 208 && code != 205 && code != 203)
      holding += "hold " + std::to_string(code) + "\n";
  EXPECT_EQ(rides::RunRide(holding + ride), rides::RunRide(ride));
}

// With none of them, the A.I. level still changes nothing in play: every ride of the plain game
// rides the same at every level.
TEST(ComputerRidersTest, WithoutThemTheAiLevelChangesNothingInPlay) {
  for (const char* name :
       {"never_turning_1p", "never_turning_2p", "never_turning_4p", "turning_2p", "turning_4p"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path dir = std::filesystem::path(VANDREL_SOURCE_DIR) / "tests" / "rides";
    std::ifstream script_file(dir / (std::string(name) + ".ride"));
    std::ifstream golden_file(dir / (std::string(name) + ".golden"));
    const std::string script{std::istreambuf_iterator<char>(script_file), {}};
    const std::string golden{std::istreambuf_iterator<char>(golden_file), {}};
    ASSERT_FALSE(script.empty());
    for (int level = 1; level <= 5; ++level) {
      EXPECT_EQ(rides::RunRide("level " + std::to_string(level) + "\n" + script), golden)
          << "level " << level;
    }
  }
}

// Once nobody at the keyboard is left, the round runs ten steps a tick of Runner, and the crash
// rings keep pace; the crashes, the score and the arena are those of the normal speed.
TEST(ComputerRidersTest, TheFastFinishRidesTheRoundOutAsTheNormalSpeedWould) {
  struct Outcome {
    std::vector<Crash> crashes;
    std::array<int16_t, 4> scores{};
    std::string arena;
    uint64_t finish_ms = 0;  // from player 1's crash to the round's end
    int steps_after = 0;     // steps after player 1's crash
  };
  const auto ride = [](int speed_up) {
    RoundHarness r;
    r.program.round_cycle.fast_finish.speed_up = speed_up;
    r.program.settings.ComputerRiders = 3;
    r.program.settings.AiLevel = 4;
    r.ChooseGame(1);
    r.StartRound();
    Outcome o;
    uint64_t crash_ms = 0;
    int crash_step = 0;
    while (r.form1.Runner.Enabled()) {
      r.RunSteps(1);
      if (crash_step == 0 && !r.round.PlayerOf(1).Alive) {
        crash_ms = r.h.now();
        crash_step = r.step_in_round;
        // The fast finish starts with the next tick.
        EXPECT_EQ(r.program.round_cycle.fast_finish.On(), speed_up > 1);
      }
    }
    o.finish_ms = r.h.now() - crash_ms;
    o.steps_after = r.step_in_round - crash_step;
    r.RunSteps(20);  // the last rings to their end
    for (int p = 1; p <= 4; ++p) EXPECT_FALSE(r.form1.CrashTimer(p).Enabled());
    o.crashes = r.crashes;
    for (int p = 1; p <= 4; ++p) o.scores[p - 1] = r.round.PlayerOf(p).Score;
    o.arena = rides::ArenaHash(r.arena);
    return o;
  };
  const Outcome normal = ride(1);
  const Outcome fast = ride(10);
  ASSERT_GE(normal.crashes.size(), 3u);
  ASSERT_GT(normal.steps_after, 100) << "the riders should outlast player 1 a while";
  EXPECT_EQ(fast.crashes, normal.crashes);
  EXPECT_EQ(fast.scores, normal.scores);
  EXPECT_EQ(fast.arena, normal.arena);
  EXPECT_EQ(fast.steps_after, normal.steps_after);
  EXPECT_EQ(normal.finish_ms, static_cast<uint64_t>(normal.steps_after) * 12);
  // Ten steps a tick; the last tick may be cut short by the end of the round.
  EXPECT_EQ(fast.finish_ms, static_cast<uint64_t>((fast.steps_after + 9) / 10) * 12);
}

// Space or Esc, or a pad's button, in a fast finish rides it to its end at once, with the end
// letting it run would reach: the same crashes, scores and arena. Nothing of it is shown on the
// way and no turn is heard; the crashes sound as always, so the last one is what the player
// hears. Before the fast finish the same keys change nothing.
TEST(ComputerRidersTest, SpaceOrEscRidesTheFastFinishToItsEndAtOnce) {
  struct Outcome {
    std::vector<Crash> crashes;
    std::array<int16_t, 4> scores{};
    std::string arena;
  };
  using Press = std::function<void(RoundHarness&)>;
  const auto ride = [](const Press& press) {
    RoundHarness r;
    r.program.settings.ComputerRiders = 3;
    r.program.settings.AiLevel = 4;
    r.ChooseGame(1);
    r.StartRound();
    r.RunSteps(50);
    if (press) {
      // Player 1 still rides: the keys are not for the round yet.
      const std::vector<Crash> crashes = r.crashes;
      const int step = r.step_in_round;
      press(r);
      EXPECT_EQ(r.step_in_round, step);
      EXPECT_EQ(r.crashes, crashes);
    }
    while (r.round.PlayerOf(1).Alive) r.RunSteps(1);
    r.RunSteps(30);  // some of the fast finish shown
    EXPECT_TRUE(r.program.round_cycle.fast_finish.On());
    if (press) {
      r.audio.ClearLog();
      const size_t crashes_before = r.crashes.size();
      const uint64_t pressed_ms = r.h.now();
      press(r);
      EXPECT_FALSE(r.form1.Runner.Enabled()) << "the round is over at once";
      EXPECT_EQ(r.h.now(), pressed_ms);
      EXPECT_EQ(r.audio.PlayCount(sounds::kTurn), 0);
      EXPECT_EQ(static_cast<size_t>(r.audio.PlayCount(sounds::kDerez)),
                r.crashes.size() - crashes_before);
      for (int p = 1; p <= 4; ++p) EXPECT_FALSE(r.program.TurnChannel(p).Muted());
      // The prompt comes back two seconds after the end, as after any round.
      r.Advance(Form1::kWartenMs - 1);
      EXPECT_FALSE(r.form3.window.Visible());
      r.Advance(1);
      EXPECT_TRUE(r.form3.window.Visible());
    } else {
      r.RunRoundToEnd(200000);
    }
    r.RunSteps(20);  // the last rings to their end
    for (int p = 1; p <= 4; ++p) EXPECT_FALSE(r.form1.CrashTimer(p).Enabled());
    Outcome o;
    o.crashes = r.crashes;
    for (int p = 1; p <= 4; ++p) o.scores[p - 1] = r.round.PlayerOf(p).Score;
    o.arena = rides::ArenaHash(r.arena);
    return o;
  };
  const Outcome let_run = ride(nullptr);
  ASSERT_GE(let_run.crashes.size(), 3u);
  const std::pair<const char*, Press> presses[] = {
      {"Space", [](RoundHarness& r) { r.h.KeyPress(Form3::kSpace); }},
      {"Esc", [](RoundHarness& r) { r.h.KeyPress(Form3::kEsc); }},
      {"pad A",
       [](RoundHarness& r) {
         r.h.backend.PressPadButton(1, toolkit::PadButton::A);
         r.h.Run(0);
       }},
      {"pad B",
       [](RoundHarness& r) {
         r.h.backend.PressPadButton(1, toolkit::PadButton::B);
         r.h.Run(0);
       }},
  };
  for (const auto& [name, press] : presses) {
    SCOPED_TRACE(name);
    const Outcome skipped = ride(press);
    ASSERT_GT(skipped.crashes.size(), 1u);
    EXPECT_EQ(skipped.crashes, let_run.crashes);
    EXPECT_EQ(skipped.scores, let_run.scores);
    EXPECT_EQ(skipped.arena, let_run.arena);
  }
}

// Other keys in a fast finish leave it running.
TEST(ComputerRidersTest, OtherKeysLeaveTheFastFinishRunning) {
  RoundHarness r;
  r.program.settings.ComputerRiders = 3;
  r.ChooseGame(1);
  r.StartRound();
  while (r.round.PlayerOf(1).Alive) r.RunSteps(1);
  r.RunSteps(1);
  ASSERT_TRUE(r.program.round_cycle.fast_finish.On());
  const int step = r.step_in_round;
  for (int key : {13, int{'a'}, int{'q'}, int{'0'}}) r.h.KeyPress(key);
  EXPECT_TRUE(r.form1.Runner.Enabled());
  EXPECT_EQ(r.step_in_round, step);
}

}  // namespace
