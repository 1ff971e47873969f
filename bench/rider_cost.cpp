// What the computer riders' thinking costs a round step: every step of whole rounds with three
// level-1 riders is timed, and the percentiles printed. The target is a p99 under 200 us, so that
// a 4-rider round at 5 ms a step stays under a tenth of a core.
//
// The rounds: the game's own single-player game with three computer riders (player 1 at the
// keyboard never steers, and once it has crashed the riders play on), then rounds of three
// riders alone from seeded random starts. Both the wall time of each step and the CPU time the
// thread spent on it are given: on a machine shared with other work, the wall time's top
// percentiles also hold the moments the step was put aside for another process.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/level_rider.h"
#include "bench/percentile.h"
#include "tools/tournament/rider_arena.h"

namespace {

using Clock = std::chrono::steady_clock;

// The CPU time this thread has used, in microseconds: unlike the wall clock it does not count the
// time the machine gave to other processes in the middle of a step.
double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  const int seeded_rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  tournament::RiderArena arena;
  std::vector<double> wall_us, cpu_us;  // per step
  arena.around_step = [&](const std::function<void()>& step) {
    const double cpu0 = ThreadCpuUs();
    const auto t0 = Clock::now();
    step();
    wall_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    cpu_us.push_back(ThreadCpuUs() - cpu0);
  };
  const auto riders = [](bool keyboard_rider) {
    std::vector<std::unique_ptr<ai::Brain>> brains;
    if (keyboard_rider) brains.push_back(nullptr);
    for (int i = 0; i < 3; ++i) brains.push_back(std::make_unique<ai::LevelRider>(1));
    return brains;
  };
  int rounds = 0;
  long long steps_game = 0;
  {
    const auto r = arena.Ride(riders(true), 0, 400000);
    steps_game = r.steps;
    ++rounds;
  }
  for (int i = 1; i <= seeded_rounds; ++i, ++rounds) arena.Ride(riders(false), 1000 + i, 400000);

  std::printf(
      "round steps with three level-1 computer riders: %zu steps in %d rounds "
      "(the game's own single-player round: %lld steps)\n",
      wall_us.size(), rounds, steps_game);
  for (auto* times : {&wall_us, &cpu_us}) {
    std::vector<double> sorted = *times;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double t : sorted) total += t;
    std::printf(
        "%s per step: mean %.1f us, p50 %.1f us, p90 %.1f us, p99 %.1f us, "
        "p99.9 %.1f us, max %.1f us\n",
        times == &wall_us ? "wall time" : "thread CPU time", total / sorted.size(),
        bench::Percentile(sorted, 0.50), bench::Percentile(sorted, 0.90),
        bench::Percentile(sorted, 0.99), bench::Percentile(sorted, 0.999), sorted.back());
  }
  std::printf("target: p99 under 200 us\n");
  return 0;
}
