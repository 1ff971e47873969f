// Thousands of rounds of one to four players with random keys and random speeds on the headless
// core, checking after every step the rules that must never break.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "support/test_program.h"

namespace {

using testing_support::HeadlessProgram;

constexpr int kRounds = 2000;
constexpr toolkit::Color kWhite = 0x00FFFFFF;

int AliveCount(const RoundModel& round) {
  int n = 0;
  for (const Player& p : round.players) n += p.Alive ? 1 : 0;
  return n;
}

bool AnimationsRunning(Form1& form1) {
  for (int p = 1; p <= 4; ++p)
    if (form1.CrashTimer(p).Enabled()) return true;
  return false;
}

bool FieldHasWhite(const ArenaField& arena) {
  for (int y = 0; y < arena.Height(); ++y)
    for (int x = 0; x < arena.Width(); ++x)
      if (arena.ReadPixel(x, y) == static_cast<int32_t>(kWhite)) return true;
  return false;
}

TEST(Soak, RandomRoundsKeepEveryInvariant) {
  HeadlessProgram h;
  Program& program = h.program;
  ASSERT_TRUE(program.Start());
  Form1& form1 = program.form1;
  RoundModel& round = program.round;
  std::mt19937 rng(20261213);
  std::array<int16_t, 4> scores{};
  long steps = 0;

  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE(testing::Message() << "round " << r);
    const int players = 1 + static_cast<int>(rng() % 4);
    round.PlayerCount = static_cast<uint8_t>(players);
    round.GameMode = players == 1 ? SinglePlayer : MultiPlayer;
    program.settings.SpeedInterval = static_cast<int16_t>(5 + rng() % 16);
    const int speed = program.settings.SpeedInterval;
    program.form3.window.Show();
    h.KeyPress(32);
    h.Run(5000);  // the countdown
    ASSERT_TRUE(form1.Runner.Enabled());
    ASSERT_EQ(form1.Runner.Interval(), speed);

    while (form1.Runner.Enabled()) {
      // Press or release one random key of a random player now and then.
      if (rng() % 8 == 0) {
        const int p = 1 + static_cast<int>(rng() % 4);
        const int slot = 1 + static_cast<int>(rng() % 4);
        h.backend.SetKey(program.settings.KeysOf(p)[slot], rng() % 2 == 0);
      }
      h.Run(static_cast<uint64_t>(speed));
      ++steps;
      for (int p = 1; p <= 4; ++p) {
        const Player& pl = round.PlayerOf(p);
        if (pl.Alive) {
          ASSERT_GE(pl.x, 0);
          ASSERT_GE(pl.y, 0);
          ASSERT_LT(pl.x, form1.arena.Width());
          ASSERT_LT(pl.y, form1.arena.Height());
          ASSERT_LE(p, players) << "a player who does not play is alive";
        }
        ASSERT_GE(pl.Score, scores[p - 1]) << "a score fell";
        ASSERT_LE(pl.Score, scores[p - 1] + 1) << "a score grew by more than one";
        scores[p - 1] = pl.Score;
      }
      const int alive = AliveCount(round);
      if (players == 1) {
        ASSERT_EQ(form1.Runner.Enabled(), alive == 1);
      } else {
        ASSERT_EQ(form1.Runner.Enabled(), alive >= 2);
      }
      ASSERT_LT(steps, 100'000'000L);
    }
    h.backend.ReleaseAllKeys();
    // The prompt comes back after the wait; by then every crash animation has ended.
    h.Run(2000);
    ASSERT_TRUE(program.form3.window.Visible());
    ASSERT_FALSE(AnimationsRunning(form1));
    if (r % 50 == 0) {
      ASSERT_FALSE(FieldHasWhite(form1.arena));
    }
  }
  RecordProperty("steps", static_cast<int>(steps));
}

}  // namespace
