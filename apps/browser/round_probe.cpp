/*
 * Sets the program up for the two timing probes by wrapping the Runner timer's tick handler. The
 * wrapper keeps the old step, calls it, and starts a fresh round with ArmRound whenever that step
 * leaves the timer disabled. The round probe also runs the Autopilot before each step. From one
 * second in until eleven, it records how late each tick fires against the timer's due time, then
 * prints the median, 99th percentile and maximum and hands them to the page. Its state sits in a
 * shared_ptr that the lambda captures, so it lives as long as the handler.
 */
#include "apps/browser/round_probe.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "apps/browser/test_hooks.h"
#include "bench/percentile.h"
#include "bench/round_autopilot.h"
#include "game/module2.h"
#include "shell/program.h"

namespace web {
namespace {

using bench::Percentile;
using round_autopilot::ArmRound;
using round_autopilot::Autopilot;

constexpr int kSpeedMs = 5;
constexpr double kWarmupMs = 1000;
constexpr double kMeasureMs = 10000;
struct Probe {
  double offset_ms = 0;  // page clock minus game clock
  double start_ms = 0;
  std::vector<double> lateness_us;
  bool done = false;
};

}  // namespace

void ArmRoundProbe(Program& program) {
  program.form1.ST_Start.SetEnabled(false);
  program.settings.SpeedInterval = kSpeedMs;
  program.round.PlayerCount = 4;
  program.round.GameMode = MultiPlayer;

  // The game clock counts whole ms; catch the instant it turns to know its offset exactly.
  const uint64_t t0 = program.backend.NowMs();
  // Busy-waits until the ms counter turns over, so the offset taken next is measured at a whole-ms
  // boundary; without this the offset could be off by up to 1 ms.
  while (program.backend.NowMs() == t0) {
  }
  auto probe = std::make_shared<Probe>();
  probe->offset_ms = emscripten_get_now() - static_cast<double>(program.backend.NowMs());
  probe->start_ms = emscripten_get_now();
  probe->lateness_us.reserve(4000);

  toolkit::Timer& runner = program.form1.Runner;
  auto step = runner.on_tick;
  runner.on_tick = [&program, &runner, step, probe] {
    const double now = emscripten_get_now();
    const double elapsed = now - probe->start_ms;
    if (!probe->done && elapsed >= kWarmupMs) {
      // Inside the tick the timer already counts it: its due time is one interval back.
      const double due_ms = static_cast<double>(runner.NextDueMs() - runner.Interval());
      // Lateness in µs is the page time moved onto the game clock, minus the due time; e.g. now
      // 5003.4, offset 2000.0 and due 3003 give 0.4 ms, so 400 µs.
      probe->lateness_us.push_back((now - probe->offset_ms - due_ms) * 1000);
      if (elapsed >= kWarmupMs + kMeasureMs) {
        probe->done = true;
        const double steps = static_cast<double>(probe->lateness_us.size());
        // The rate covers only the measured window, leaving out the warm-up second.
        const double per_s = steps / ((elapsed - kWarmupMs) / 1000);
        std::printf("probe: %.2f steps/s, lateness p50 %.0f us, p99 %.0f us, max %.0f us\n", per_s,
                    Percentile(probe->lateness_us, 0.5), Percentile(probe->lateness_us, 0.99),
                    Percentile(probe->lateness_us, 1.0));
        vandrel_test_probe_result(
            per_s, Percentile(probe->lateness_us, 0.5), Percentile(probe->lateness_us, 0.99),
            Percentile(probe->lateness_us, 1.0), static_cast<int>(probe->lateness_us.size()));
      }
    }
    Autopilot(program);
    step();
    // The wrapped step disables the timer when a round ends; arming again at once keeps rounds
    // running back to back.
    if (!runner.Enabled()) ArmRound(program);
  };
  ArmRound(program);
}

void ArmKeyProbe(Program& program) {
  program.form1.ST_Start.SetEnabled(false);
  program.settings.SpeedInterval = kSpeedMs;
  program.round.PlayerCount = 1;
  program.round.KeyboardRiders = 1;
  program.round.GameMode = SinglePlayer;
  toolkit::Timer& runner = program.form1.Runner;
  auto step = runner.on_tick;
  runner.on_tick = [&program, &runner, step] {
    step();
    if (!runner.Enabled()) ArmRound(program);
  };
  ArmRound(program);
}

}  // namespace web
