// The computer riders' levels keep their order in a short tournament on a seed they were never
// tuned on: the same rounds the tournament tool plays, fewer of them, with bounds well inside
// what the tool measured on this seed (see the README's tables).
#include "tools/tournament/ladder.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kSeed = 31;
constexpr int kMaxSteps = 200000;

// first's wins over second in 2 * starts rounds (each start ridden twice, seats swapped).
void ExpectWins(int first, int second, int starts, int at_least) {
  tournament::RiderArena arena;
  const tournament::DuelTally t =
      tournament::PlayDuels(arena, first, second, starts, kSeed, kMaxSteps);
  EXPECT_EQ(t.rounds, 2 * starts);
  EXPECT_EQ(t.capped, 0);
  EXPECT_GE(t.first_wins, at_least) << "of " << t.rounds;
}

// Measured on this seed: 40 of 40.
TEST(LadderTest, Level1BeatsLevel5) { ExpectWins(1, 5, 20, 36); }
// Measured on this seed: 17 of 24 (95 % interval 50.8 to 85.1 %).
TEST(LadderTest, Level1BeatsLevel2) { ExpectWins(1, 2, 12, 13); }
// Measured on this seed: 19 of 20.
TEST(LadderTest, Level1BeatsTheBaseline) { ExpectWins(1, tournament::kBaseline, 10, 16); }

// The game's own round of four from the corners, four of the five levels on the seats.
TEST(LadderTest, InTheRoundOfFourTheSmartestWinsMost) {
  tournament::RiderArena arena;
  const tournament::CornerTally t = tournament::PlayCornerRounds(arena, 20, kSeed, kMaxSteps);
  ASSERT_EQ(t.rounds, 20);
  // Measured on this seed: level 1 won 11 of its 15 rounds, level 2 7 of 16, level 3 2 of 18,
  // levels 4 and 5 none.
  EXPECT_GE(t.won[1] * 100, 40 * t.ridden[1]) << t.won[1] << " of " << t.ridden[1];
  EXPECT_GT(t.won[1], t.won[2]);
  EXPECT_GT(t.won[2], t.won[4] + t.won[5]);
}

// The interval the tables print.
TEST(LadderTest, WilsonIntervalMatchesKnownValues) {
  const struct {
    int wins, rounds;
    double low, high;
  } cases[] = {
      {110, 200, 0.4807, 0.6174},  // level 1 against level 2 on a fresh seed, before the ladder
      {0, 40, 0.0, 0.0876},
      {40, 40, 0.9124, 1.0},
      {20, 40, 0.3520, 0.6480},
  };
  for (const auto& c : cases) {
    const tournament::Interval i = tournament::WilsonInterval(c.wins, c.rounds);
    EXPECT_NEAR(i.low, c.low, 5e-4) << c.wins << " of " << c.rounds;
    EXPECT_NEAR(i.high, c.high, 5e-4) << c.wins << " of " << c.rounds;
  }
}

}  // namespace
