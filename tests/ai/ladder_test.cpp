// The computer riders' levels keep their order in a short tournament on a seed they were never
// tuned on: the same rounds the tournament tool plays, fewer of them, with bounds well inside
// what the tool measured on this seed (see the README's tables).
#include "tools/tournament/ladder.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kSeed = 31;
constexpr int kMaxSteps = 200000;

struct DuelCase {
  int first;
  int second;
  int starts;    // each ridden twice, seats swapped
  int at_least;  // wins of the first
};

TEST(LadderTest, EachLevelBeatsTheWeakerOnes) {
  // Measured on this seed: level 1 won 40 of these 40 against level 5, 27 of 40 against level
  // 2, 37 of 40 against the baseline.
  const DuelCase cases[] = {
      {1, 5, 20, 36},
      {1, 2, 20, 22},
      {1, tournament::kBaseline, 20, 30},
  };
  tournament::RiderArena arena;
  for (const DuelCase& c : cases) {
    SCOPED_TRACE(tournament::RiderName(c.first) + " v " + tournament::RiderName(c.second));
    const tournament::DuelTally t =
        tournament::PlayDuels(arena, c.first, c.second, c.starts, kSeed, kMaxSteps);
    EXPECT_EQ(t.rounds, 2 * c.starts);
    EXPECT_EQ(t.capped, 0);
    EXPECT_GE(t.first_wins, c.at_least) << "of " << t.rounds;
  }
}

// The game's own round of four from the corners, four of the five levels on the seats.
TEST(LadderTest, InTheRoundOfFourTheSmartestWinsMost) {
  tournament::RiderArena arena;
  const tournament::CornerTally t = tournament::PlayCornerRounds(arena, 20, kSeed, kMaxSteps);
  ASSERT_EQ(t.rounds, 20);
  // Measured on this seed: level 1 won 0 of its 0 rounds.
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
