// The computer riders' tournament: many seeded 1-against-1 rounds and the game's own round of four
// from the corners, on the headless game, printed as the README's tables. See the README for how
// to read them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/tournament/ladder.h"

namespace {

using tournament::kBaseline;
using tournament::RiderName;

// Command-line settings, defaulted here and completed by Parse.
struct Options {
  int starts = 100;  // per pairing and seed; each is ridden twice, seats swapped
  // Filled by --seeds; Parse sets {1} when none was given.
  std::vector<uint64_t> seeds;
  int max_steps = 200000;
  int corners = 100;  // rounds of four from the corners; 0: none
  int jobs = 1;       // rounds played side by side, each on an arena of its own
  // Empty means AllPairings, as long as starts is above 0.
  std::vector<std::pair<int, int>> pairings;
  std::string pictures;  // a folder for a picture of every duel's end; empty: none
  std::string replays;   // a folder for every duel's replay file; empty: none
};

// Every pair of levels with the lower level first (10 for five levels), plus level 1 against the
// baseline: 11 pairings. The first-named rider's win rate is the one reported.
std::vector<std::pair<int, int>> AllPairings() {
  std::vector<std::pair<int, int>> pairings;
  for (int a = 1; a <= tournament::kLevels; ++a)
    for (int b = a + 1; b <= tournament::kLevels; ++b) pairings.push_back({a, b});
  pairings.push_back({1, kBaseline});
  return pairings;
}

// Accepts only a whole decimal number within [low, high]. Missing or empty text, or trailing
// characters such as "5x", fail.
bool ParseNumber(const char* text, long long low, long long high, long long& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

// Each comma-separated part must be a number from 1 to 2^40. An empty part, as in "3,,7" or a
// trailing comma, fails. Seeds are appended, so repeating the flag adds to the list.
bool ParseSeeds(const char* text, std::vector<uint64_t>& seeds) {
  if (text == nullptr) return false;
  std::string list = text;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    long long seed = 0;
    // Example "3,7": at 0 the comma is at 1, so the part is "3"; at 2 no comma is found and it is
    // clamped to 3, so the part is "7"; at then becomes 4, which ends the loop.
    if (!ParseNumber(list.substr(at, comma - at).c_str(), 1, 1LL << 40, seed)) return false;
    seeds.push_back(static_cast<uint64_t>(seed));
    at = comma + 1;
  }
  return true;
}

// Every flag takes the next argument as its value, and i skips it. An unknown flag, or a missing
// or bad value, fails the whole parse, and main then prints the usage.
bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n = 0;
    // 0 is allowed and means no 1-against-1 rounds at all.
    if (!std::strcmp(argv[i], "--starts") && ParseNumber(v, 0, 100000, n)) {
      options.starts = static_cast<int>(n);
    } else if ((!std::strcmp(argv[i], "--seeds") || !std::strcmp(argv[i], "--seed")) &&
               ParseSeeds(v, options.seeds)) {
    } else if (!std::strcmp(argv[i], "--max-steps") && ParseNumber(v, 1, 100000000, n)) {
      options.max_steps = static_cast<int>(n);
    } else if (!std::strcmp(argv[i], "--corners") && ParseNumber(v, 0, 100000, n)) {
      options.corners = static_cast<int>(n);
    } else if (!std::strcmp(argv[i], "--jobs") && ParseNumber(v, 1, 64, n)) {
      options.jobs = static_cast<int>(n);
    } else if (!std::strcmp(argv[i], "--pair") && v != nullptr && std::strlen(v) == 3 &&
               v[1] == ',') {
      // --pair 1,5 or --pair 1,b (the baseline)
      const int a = v[0] - '0';
      const int b = v[2] == 'b' ? kBaseline : v[2] - '0';
      if (a < 1 || a > tournament::kLevels || b < 0 || b > tournament::kLevels)
        return false;
      options.pairings.push_back({a, b});
    } else if (!std::strcmp(argv[i], "--pictures") && v != nullptr) {
      options.pictures = v;
    } else if (!std::strcmp(argv[i], "--replays") && v != nullptr) {
      options.replays = v;
    } else {
      return false;
    }
    // Skips the value just consumed.
    ++i;
  }
  if (options.seeds.empty()) options.seeds = {1};
  // With --starts 0 the pairings stay empty, so no duel pieces are made and no duel tables are
  // printed.
  if (options.pairings.empty() && options.starts > 0) options.pairings = AllPairings();
  return true;
}

std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", 100.0 * fraction);
  return text;
}

std::string Range(tournament::Interval i) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f to %.1f %%", 100.0 * i.low, 100.0 * i.high);
  return text;
}

// The target a pairing is held to, and whether the tally meets it; empty where there is none.
std::string Target(int first, int second, const tournament::DuelTally& t) {
  const double rate = static_cast<double>(t.first_wins) / t.rounds;
  const auto verdict = [](bool met) { return met ? ": met" : ": NOT MET"; };
  // The checks run in order: any pairing with the baseline needs 80 %, level 1 against the top
  // level needs 90 %, and neighbours need the whole interval above 55 %.
  if (second == kBaseline) return std::string("at least 80 %") + verdict(rate >= 0.80);
  if (first == 1 && second == tournament::kLevels)
    return std::string("at least 90 %") + verdict(rate >= 0.90);
  // The interval is stricter than the rate: 60 wins in 100 has a rate of 60 % but a lower bound of
  // about 50 %, so the target is not met.
  if (second == first + 1) {
    return std::string("interval above 55 %") +
           verdict(tournament::WilsonInterval(t.first_wins, t.rounds).low > 0.55);
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: %s [--starts N] [--seeds S1,S2,...] [--max-steps M] [--pair A,B ...]\n"
        "          [--corners R] [--jobs J] [--pictures DIR] [--replays DIR]\n"
        "  1 against 1: N random starts per pairing and seed (default 100; 0 for none), each\n"
        "  ridden twice with the seats swapped; the seeds draw the starts (default 1); a round\n"
        "  stopped at M steps (default 200000) is a draw; --pair picks pairings (B may be b, the\n"
        "  baseline rider); the default is every pair of levels 1 to 5 and level 1 against the\n"
        "  baseline. Then R rounds of four from the game's own corners (default 100; 0 for\n"
        "  none), four of the five levels seated in an order drawn from the first seed.\n"
        "  J: rounds played at once, on as many arenas (default 1); the results are the same.\n"
        "  --pictures saves the screen at the end of every 1-against-1 round into DIR;\n"
        "  --replays writes every 1-against-1 round's replay file into DIR (not for rounds of\n"
        "  the baseline rider, which no replay rebuilds).\n",
        argv[0]);
    // Exit status 2 marks a usage error.
    return 2;
  }
  // Timing starts after parsing and covers every round.
  const auto started = std::chrono::steady_clock::now();
  // The work in pieces that do not depend on each other: a pairing on one seed, or a run of
  // rounds of four. Each piece's result has its own place, so the order they finish in does
  // not matter.
  struct Piece {
    int first = 0, second = 0;
    uint64_t seed = 0;
    // A non-empty list marks a piece of rounds of four; the duel fields are then unused.
    std::vector<std::array<int, 4>> seatings;  // a piece of rounds of four when not empty
    tournament::DuelTally duel;
    tournament::CornerTally corners;
  };
  std::vector<Piece> pieces;
  for (const auto& [first, second] : options.pairings)
    for (uint64_t seed : options.seeds) pieces.push_back({first, second, seed, {}, {}, {}});
  const std::vector<std::array<int, 4>> seatings =
      tournament::CornerSeatings(options.corners, options.seeds.front());
  // For example, 100 rounds make 20 pieces of 5, and 103 rounds make 21, the last one holding 3.
  constexpr size_t kCornerPiece = 5;  // rounds of four per piece
  for (size_t at = 0; at < seatings.size(); at += kCornerPiece) {
    Piece piece;
    piece.seatings.assign(seatings.begin() + at,
                          seatings.begin() + std::min(seatings.size(), at + kCornerPiece));
    pieces.push_back(piece);
  }
  // What is kept of every duel's end: its picture, its replay file; named by pairing, seed, start
  // and seat order, so rounds played side by side never share a name.
  const auto keeper = [&](uint64_t seed) -> tournament::RoundDone {
    // Returning nullptr lets PlayDuels skip the callback altogether.
    if (options.pictures.empty() && options.replays.empty()) return nullptr;
    // Captures options by reference, which holds because the workers are joined before main
    // returns; seed is copied per piece.
    return [&options, seed](tournament::RiderArena& arena, int first, int second, int start,
                            bool swapped, int winner) {
      // Example: level 2 against the baseline, seed 1, start 7, seats swapped gives "2v0-s1-7b".
      const std::string name = std::to_string(first) + "v" + std::to_string(second) + "-s" +
                               std::to_string(seed) + "-" + std::to_string(start) +
                               (swapped ? "b" : "a");
      if (!options.pictures.empty())
        arena.SavePicture(options.pictures + "/" + name + "-won-by-" + std::to_string(winner) +
                          ".png");
      // An empty replay means the arena built none for that round; a failed write is only reported
      // and does not stop the run.
      if (!options.replays.empty() && !arena.LastReplay().empty()) {
        const std::string path = options.replays + "/" + name + ".vrp";
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(arena.LastReplay().data()),
                   static_cast<std::streamsize>(arena.LastReplay().size()));
        if (!file) std::fprintf(stderr, "cannot write %s\n", path.c_str());
      }
    };
  };
  // Shared counter: every increment hands out a distinct piece index, so each piece is played
  // exactly once, by whichever worker takes it.
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // Each worker has its own arena, so no arena is ever used by two threads.
    tournament::RiderArena arena;
    // A worker stops once the counter passes the last piece; its final increment simply
    // overshoots.
    for (size_t i = next++; i < pieces.size(); i = next++) {
      Piece& p = pieces[i];
      if (!p.seatings.empty()) {
        p.corners = tournament::PlayCornerSeatings(arena, p.seatings, options.max_steps);
        continue;
      }
      p.duel = tournament::PlayDuels(arena, p.first, p.second, options.starts, p.seed,
                                     options.max_steps, keeper(p.seed));
      // Progress goes to stderr in the order the pieces finish; the tables on stdout are not
      // affected.
      std::fprintf(stderr, "%s v %s, seed %llu: %d of %d rounds won by %s\n",
                   RiderName(p.first).c_str(), RiderName(p.second).c_str(),
                   static_cast<unsigned long long>(p.seed), p.duel.first_wins, p.duel.rounds,
                   RiderName(p.first).c_str());
    }
  };
  std::vector<std::thread> workers;
  // jobs - 1 extra threads; the main thread works as the last job.
  for (int j = 1; j < options.jobs; ++j) workers.emplace_back(work);
  work();
  // Every result is read only after all workers are joined.
  for (std::thread& worker : workers) worker.join();

  // Pieces are visited in the order they were made, so each pairing's tallies follow the order of
  // options.seeds, whatever order they finished in.
  std::map<std::pair<int, int>, std::vector<tournament::DuelTally>> by_seed;
  // std::map keeps riders in level order, so the baseline (0) comes first.
  std::map<int, std::pair<long long, int>> lengths;  // steps and rounds, by rider
  tournament::CornerTally corners;
  for (const Piece& p : pieces) {
    if (!p.seatings.empty()) {
      // Sums are independent of order, so the corner pieces give the same totals however they were
      // split.
      corners = corners + p.corners;
      continue;
    }
    by_seed[{p.first, p.second}].push_back(p.duel);
    // Both riders of a pairing are credited with all of its steps and rounds; a level in several
    // pairings sums over all of them.
    for (int rider : {p.first, p.second}) {
      lengths[rider].first += p.duel.steps;
      lengths[rider].second += p.duel.rounds;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::string seed_list;
  for (uint64_t seed : options.seeds)
    seed_list += (seed_list.empty() ? "" : ", ") + std::to_string(seed);
  if (!options.pairings.empty()) {
    std::printf(
        "1 against 1: %d random starts per pairing and seed (seeds %s), each ridden twice with\n"
        "the seats swapped; a round still going at %d steps is a draw. Wins and win rates are\n"
        "the first-named rider's; the interval is the 95 %% Wilson interval of the win rate.\n\n",
        options.starts, seed_list.c_str(), options.max_steps);
    std::printf("| pairing | rounds | wins | losses | draws | capped | win rate | 95 %% interval |");
    for (uint64_t seed : options.seeds)
      std::printf(" seed %llu |", static_cast<unsigned long long>(seed));
    // The separator row has one cell for each of the eight fixed columns, then one per seed, then
    // one for the target.
    std::printf(" target |\n|---|---|---|---|---|---|---|---|");
    for (size_t i = 0; i < options.seeds.size(); ++i) std::printf("---|");
    std::printf("---|\n");
    for (const auto& [first, second] : options.pairings) {
      tournament::DuelTally all;
      // Sums the tallies of every seed for this pairing.
      for (const tournament::DuelTally& t : by_seed[{first, second}]) all = all + t;
      std::printf("| %s v %s | %d | %d | %d | %d | %d | %s | %s |", RiderName(first).c_str(),
                  RiderName(second).c_str(), all.rounds, all.first_wins, all.second_wins,
                  all.draws, all.capped,
                  Percent(static_cast<double>(all.first_wins) / all.rounds).c_str(),
                  Range(tournament::WilsonInterval(all.first_wins, all.rounds)).c_str());
      // One win rate per seed, in the order of the header's seed columns.
      for (const tournament::DuelTally& t : by_seed[{first, second}])
        std::printf(" %s |", Percent(static_cast<double>(t.first_wins) / t.rounds).c_str());
      std::printf(" %s |\n", Target(first, second, all).c_str());
    }
    std::printf("\n| rider | mean round length (steps) | rounds ridden |\n|---|---|---|\n");
    for (const auto& [rider, length] : lengths) {
      // Mean length is total steps divided by rounds ridden.
      std::printf("| %s | %.0f | %d |\n", RiderName(rider).c_str(),
                  static_cast<double>(length.first) / length.second, length.second);
    }
  }
  // Skipped when --corners is 0.
  if (corners.rounds > 0) {
    std::printf(
        "\nThe game's own round of four from the corners: %d rounds, four of the five levels\n"
        "seated in a different order each round (drawn from seed %llu); %d rounds ended with\n"
        "nobody left to score, %d at the step cap; mean round length %.0f steps.\n\n",
        corners.rounds, static_cast<unsigned long long>(options.seeds.front()), corners.nobody,
        corners.capped, static_cast<double>(corners.steps) / corners.rounds);
    std::printf("| rider | rounds ridden | wins | win rate | 95 %% interval |\n|---|---|---|---|---|\n");
    for (int level = 1; level <= tournament::kLevels; ++level) {
      // Only levels 1 to 5: rounds of four never seat the baseline.
      const int ridden = corners.ridden[level], won = corners.won[level];
      std::printf("| %s | %d | %d | %s | %s |\n", RiderName(level).c_str(), ridden, won,
                  Percent(ridden > 0 ? static_cast<double>(won) / ridden : 0).c_str(),
                  Range(tournament::WilsonInterval(won, ridden)).c_str());
    }
  }
  // Wall-clock time of all rounds, not the sum over threads.
  std::printf("\n%.0f s with %d jobs\n", seconds, options.jobs);
  return 0;
}
