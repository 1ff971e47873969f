/*
 * Plays the tournament's rounds on a RiderArena and sums their outcomes. PlayDuels rides each
 * seeded start twice, with the seats swapped, and credits every win to the first- or second-named
 * rider. CornerSeatings shuffles every ordered choice of four distinct levels, and
 * PlayCornerSeatings rides those seatings from the game's corner start, crediting the level in the
 * winning seat. The + operators merge tallies of separately played pieces, and WilsonInterval
 * turns a win count into a 95 % range.
 */
#include "tools/tournament/ladder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ai/level_rider.h"
#include "ai/seeded_random.h"
#include "tools/tournament/baseline_rider.h"

namespace tournament {

std::string RiderName(int level) {
  return level == kBaseline ? "baseline" : "level " + std::to_string(level);
}

std::unique_ptr<ai::Brain> MakeRider(int level) {
  if (level == kBaseline) return std::make_unique<BaselineRider>();
  return std::make_unique<ai::LevelRider>(level);
}

DuelTally PlayDuels(RiderArena& arena, int first, int second, int starts, uint64_t seed,
                    int max_steps, const RoundDone& done) {
  DuelTally tally;
  for (int start = 0; start < starts; ++start) {
    // Depends only on seed and start, so every pairing rides the same starts; the +1 makes seed 0
    // with start 0 give 1 rather than 0, which Ride takes as the corner start. Seed 1, start 0
    // gives 1000004.
    const uint64_t start_seed = seed * 1000003ull + static_cast<uint64_t>(start) + 1;
    for (int swapped = 0; swapped < 2; ++swapped) {
      std::vector<std::unique_ptr<ai::Brain>> brains;
      brains.push_back(MakeRider(swapped ? second : first));
      brains.push_back(MakeRider(swapped ? first : second));
      const RiderArena::Result r = arena.Ride(std::move(brains), start_seed, max_steps);
      ++tally.rounds;
      tally.capped += r.capped;
      tally.steps += r.steps;
      if (r.winner == 0) {
        ++tally.draws;
      } else if ((r.winner == 1) != (swapped == 1)) {
        ++tally.first_wins;
      } else {
        ++tally.second_wins;
      }
      if (done) done(arena, first, second, start, swapped == 1, r.winner);
    }
  }
  return tally;
}

// The nested loops collect 5 × 4 × 3 × 2 = 120 ordered seatings of four distinct levels.
std::vector<std::array<int, 4>> CornerSeatings(int rounds, uint64_t seed) {
  std::vector<std::array<int, 4>> orders;
  for (int a = 1; a <= kLevels; ++a)
    for (int b = 1; b <= kLevels; ++b)
      for (int c = 1; c <= kLevels; ++c)
        for (int d = 1; d <= kLevels; ++d)
          if (a != b && a != c && a != d && b != c && b != d && c != d)
            orders.push_back({a, b, c, d});
  // A Fisher–Yates shuffle driven by the seed, so the same seed always gives the same order.
  ai::SeededRandom random(seed ^ 0xC0C0C0C0ull);
  for (int i = static_cast<int>(orders.size()) - 1; i > 0; --i)
    std::swap(orders[i], orders[random.Below(i + 1)]);
  std::vector<std::array<int, 4>> seatings;
  // Round 121 reuses the first shuffled seating, round 122 the second, and so on.
  for (int i = 0; i < rounds; ++i) seatings.push_back(orders[i % orders.size()]);
  return seatings;
}

CornerTally PlayCornerRounds(RiderArena& arena, int rounds, uint64_t seed, int max_steps) {
  return PlayCornerSeatings(arena, CornerSeatings(rounds, seed), max_steps);
}

CornerTally PlayCornerSeatings(RiderArena& arena, const std::vector<std::array<int, 4>>& seatings,
                               int max_steps) {
  CornerTally tally;
  for (const std::array<int, 4>& seating : seatings) {
    std::vector<std::unique_ptr<ai::Brain>> brains;
    for (int level : seating) brains.push_back(MakeRider(level));
    // Seed 0 makes every round start from the game's own corners.
    const RiderArena::Result r = arena.Ride(std::move(brains), 0, max_steps);
    ++tally.rounds;
    tally.capped += r.capped;
    tally.steps += r.steps;
    for (int level : seating) ++tally.ridden[level];
    if (r.winner == 0) {
      ++tally.nobody;
    } else {
      // winner is a 1-based seat, so seating[winner - 1] is the level that sat there.
      ++tally.won[seating[r.winner - 1]];
    }
  }
  return tally;
}

CornerTally operator+(const CornerTally& a, const CornerTally& b) {
  CornerTally sum;
  sum.rounds = a.rounds + b.rounds;
  sum.nobody = a.nobody + b.nobody;
  sum.capped = a.capped + b.capped;
  sum.steps = a.steps + b.steps;
  // Starts at 0 so the baseline's slot is summed too.
  for (int level = 0; level <= kLevels; ++level) {
    sum.ridden[level] = a.ridden[level] + b.ridden[level];
    sum.won[level] = a.won[level] + b.won[level];
  }
  return sum;
}

DuelTally operator+(const DuelTally& a, const DuelTally& b) {
  return {a.rounds + b.rounds,   a.first_wins + b.first_wins, a.second_wins + b.second_wins,
          a.draws + b.draws,     a.capped + b.capped,         a.steps + b.steps};
}

Interval WilsonInterval(int wins, int rounds) {
  // With no rounds nothing is known: the whole range from 0 to 1.
  if (rounds <= 0) return {0, 1};
  // The two-sided normal quantile for 95 %.
  constexpr double z = 1.959964;
  const double n = rounds;
  const double p = wins / n;
  const double denominator = 1 + z * z / n;
  // Example: 60 wins in 100 gives p 0.6, centre about 0.597 and half-width about 0.094, so the
  // interval runs from about 0.50 to 0.69.
  const double centre = (p + z * z / (2 * n)) / denominator;
  const double half = z / denominator * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace tournament
