// The computer riders' tournament: many seeded 1-against-1 rounds on the headless game, and a
// table of who beats whom. See the README for what it prints and how to read it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/level_rider.h"
#include "tools/tournament/baseline_rider.h"
#include "tools/tournament/rider_arena.h"

namespace {

constexpr int kBaseline = 0;  // the baseline rider, in place of a level

struct Options {
  int starts = 100;  // per pairing; each is ridden twice, seats swapped
  uint64_t seed = 1;
  int max_steps = 200000;
  std::vector<std::pair<int, int>> pairings;
  std::string pictures;  // a folder for a picture of every round's end; empty: none
  std::string replays;   // a folder for every round's replay file; empty: none
};

std::string Name(int level) {
  return level == kBaseline ? "baseline" : "level " + std::to_string(level);
}

std::unique_ptr<ai::Brain> MakeRider(int level) {
  if (level == kBaseline) return std::make_unique<tournament::BaselineRider>();
  return std::make_unique<ai::LevelRider>(level);
}

struct Tally {
  int rounds = 0;
  int first_wins = 0;  // the first of the pairing (the lower level number)
  int second_wins = 0;
  int draws = 0;
  int capped = 0;
};

struct Length {
  long long steps = 0;
  int rounds = 0;
};

std::vector<std::pair<int, int>> AllPairings() {
  std::vector<std::pair<int, int>> pairings;
  for (int a = 1; a <= 5; ++a)
    for (int b = a + 1; b <= 5; ++b) pairings.push_back({a, b});
  pairings.push_back({1, kBaseline});
  return pairings;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!std::strcmp(argv[i], "--starts")) {
      const char* v = value();
      if (!v) return false;
      options.starts = std::atoi(v);
    } else if (!std::strcmp(argv[i], "--seed")) {
      const char* v = value();
      if (!v) return false;
      options.seed = std::strtoull(v, nullptr, 10);
    } else if (!std::strcmp(argv[i], "--max-steps")) {
      const char* v = value();
      if (!v) return false;
      options.max_steps = std::atoi(v);
    } else if (!std::strcmp(argv[i], "--pair")) {
      // --pair 1,5 or --pair 1,b (the baseline)
      const char* v = value();
      if (!v || std::strlen(v) != 3 || v[1] != ',') return false;
      const int a = v[0] - '0';
      const int b = v[2] == 'b' ? kBaseline : v[2] - '0';
      if (a < 1 || a > 5 || b < 0 || b > 5) return false;
      options.pairings.push_back({a, b});
    } else if (!std::strcmp(argv[i], "--pictures")) {
      const char* v = value();
      if (!v) return false;
      options.pictures = v;
    } else if (!std::strcmp(argv[i], "--replays")) {
      const char* v = value();
      if (!v) return false;
      options.replays = v;
    } else {
      return false;
    }
  }
  if (options.pairings.empty()) options.pairings = AllPairings();
  return options.starts > 0 && options.max_steps > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--starts N] [--seed S] [--max-steps M] [--pair A,B ...] "
                 "[--pictures DIR] [--replays DIR]\n"
                 "  N random starts per pairing (default 100), each ridden twice with the seats\n"
                 "  swapped; S seeds the starts (default 1); a round stopped at M steps (default\n"
                 "  200000) is a draw; --pair picks pairings (B may be b, the baseline rider);\n"
                 "  the default is every pair of levels 1 to 5 and level 1 against the baseline;\n"
                 "  --pictures saves the screen at the end of every round into DIR;\n"
                 "  --replays writes every round's replay file into DIR (not for rounds of the\n"
                 "  baseline rider, which no replay rebuilds).\n",
                 argv[0]);
    return 2;
  }
  tournament::RiderArena arena;
  std::map<std::pair<int, int>, Tally> tallies;
  std::map<int, Length> lengths;
  const auto started = std::chrono::steady_clock::now();

  for (const auto& [first, second] : options.pairings) {
    Tally& tally = tallies[{first, second}];
    for (int start = 0; start < options.starts; ++start) {
      // Different pairings ride the same starts.
      const uint64_t seed = options.seed * 1000003ull + static_cast<uint64_t>(start) + 1;
      for (int swapped = 0; swapped < 2; ++swapped) {
        std::vector<std::unique_ptr<ai::Brain>> brains;
        brains.push_back(MakeRider(swapped ? second : first));
        brains.push_back(MakeRider(swapped ? first : second));
        const tournament::RiderArena::Result r =
            arena.Ride(std::move(brains), seed, options.max_steps);
        const std::string round_name = std::to_string(first) + "v" + std::to_string(second) + "-" +
                                       std::to_string(start) + (swapped ? "b" : "a");
        if (!options.pictures.empty()) {
          arena.SavePicture(options.pictures + "/" + round_name + "-won-by-" +
                            std::to_string(r.winner) + ".png");
        }
        if (!options.replays.empty() && !arena.LastReplay().empty()) {
          const std::string path = options.replays + "/" + round_name + ".vrp";
          std::ofstream file(path, std::ios::binary);
          file.write(reinterpret_cast<const char*>(arena.LastReplay().data()),
                     static_cast<std::streamsize>(arena.LastReplay().size()));
          if (!file) std::fprintf(stderr, "cannot write %s\n", path.c_str());
        }
        ++tally.rounds;
        tally.capped += r.capped;
        if (r.winner == 0) {
          ++tally.draws;
        } else if ((r.winner == 1) != (swapped == 1)) {
          ++tally.first_wins;
        } else {
          ++tally.second_wins;
        }
        for (int level : {first, second}) {
          lengths[level].steps += r.steps;
          ++lengths[level].rounds;
        }
      }
    }
    std::fprintf(stderr, "%s v %s: %d of %d rounds won by %s\n", Name(first).c_str(),
                 Name(second).c_str(), tally.first_wins, tally.rounds, Name(first).c_str());
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "Computer riders, 1 against 1: %d random starts per pairing (seed %llu), each ridden\n"
      "twice with the seats swapped; a round still going at %d steps is a draw.\n\n",
      options.starts, static_cast<unsigned long long>(options.seed), options.max_steps);
  std::printf("%-20s %7s %8s %8s %6s %7s %9s\n", "pairing", "rounds", "wins", "losses", "draws",
              "capped", "win rate");
  for (const auto& [first, second] : options.pairings) {
    const Tally& t = tallies[{first, second}];
    const std::string name = Name(first) + " v " + Name(second);
    std::printf("%-20s %7d %8d %8d %6d %7d %8.1f%%\n", name.c_str(), t.rounds, t.first_wins,
                t.second_wins, t.draws, t.capped, 100.0 * t.first_wins / t.rounds);
  }
  std::printf("\n(wins and the win rate are the first-named rider's: the lower level number)\n\n");
  std::printf("%-10s %12s %8s\n", "rider", "mean steps", "rounds");
  for (const auto& [level, length] : lengths) {
    std::printf("%-10s %12.0f %8d\n", Name(level).c_str(),
                static_cast<double>(length.steps) / length.rounds, length.rounds);
  }
  std::printf("\n%.0f s\n", seconds);
  return 0;
}
