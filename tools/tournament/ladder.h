#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/brain.h"
#include "tools/tournament/rider_arena.h"

namespace tournament {

// The rounds of the tournament and their tallies, shared by the tool and the tests that hold the
// levels to their order.

inline constexpr int kBaseline = 0;  // the baseline rider, in place of a level
inline constexpr int kLevels = 5;

std::string RiderName(int level);
std::unique_ptr<ai::Brain> MakeRider(int level);

// 1 against 1: each start is ridden twice with the seats swapped.
struct DuelTally {
  int rounds = 0;
  int first_wins = 0;  // the first-named rider's
  int second_wins = 0;
  int draws = 0;
  int capped = 0;
  long long steps = 0;  // over all rounds
};

// Called after every round (for pictures): the arena, the pairing, the start, whether the seats
// were swapped and the player who scored (0: nobody).
using RoundDone = std::function<void(RiderArena& arena, int first, int second, int start,
                                     bool swapped, int winner)>;

// The starts of one seed; different pairings ride the same starts.
DuelTally PlayDuels(RiderArena& arena, int first, int second, int starts, uint64_t seed,
                    int max_steps, const RoundDone& done = nullptr);

// The game's own round of four from the corners, with four of the five levels on the seats.
// Seatings are drawn without repeats from the 120 orders by a shuffle seeded with seed; past
// 120 rounds they come round again.
struct CornerTally {
  int rounds = 0;
  int nobody = 0;  // the last riders crashed together
  int capped = 0;
  long long steps = 0;
  std::array<int, kLevels + 1> ridden{};  // by level
  std::array<int, kLevels + 1> won{};
};
std::vector<std::array<int, 4>> CornerSeatings(int rounds, uint64_t seed);
CornerTally PlayCornerRounds(RiderArena& arena, int rounds, uint64_t seed, int max_steps);
// The rounds of the given seatings, and the sum of two tallies.
CornerTally PlayCornerSeatings(RiderArena& arena, const std::vector<std::array<int, 4>>& seatings,
                               int max_steps);
CornerTally operator+(const CornerTally& a, const CornerTally& b);
DuelTally operator+(const DuelTally& a, const DuelTally& b);

// The 95 % Wilson score interval of wins in rounds, as fractions.
struct Interval {
  double low = 0;
  double high = 0;
};
Interval WilsonInterval(int wins, int rounds);

}  // namespace tournament
