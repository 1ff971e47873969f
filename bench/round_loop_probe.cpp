// The real loop's step timer, measured on the SDL backend (run it under a display, e.g. Xvfb):
// a 4-player round at SpeedInterval 5 for 10 s, with the steps per second, how late each step
// ran against its due time, and the CPU the process used meanwhile. With --idle it measures the
// CPU of the program waiting at its start menu instead.
//
//   SDL_AUDIODRIVER=dummy xvfb-run -s "-screen 0 800x600x24" <build>/round_loop_probe [--idle]
//
// The riders are kept alive by a small autopilot that turns them away from whatever lies ahead,
// so the round goes on for the whole measurement; when one does end, the next starts at once.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/percentile.h"
#include "bench/round_autopilot.h"
#include "game/module2.h"
#include "backends/sdl/sdl_backend.h"
#include "shell/form2.h"
#include "shell/program.h"

namespace {

using round_autopilot::ArmRound;
using round_autopilot::Autopilot;

using Micros = std::chrono::microseconds;

int64_t SteadyUs() {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The offset between the backend's whole milliseconds and the steady clock in microseconds,
// taken at the moment the backend's clock turns over to a new millisecond.
int64_t ClockOffsetUs(const toolkit::Backend& backend) {
  const uint64_t start = backend.NowMs();
  uint64_t now = start;
  while ((now = backend.NowMs()) == start) {
  }
  return SteadyUs() - static_cast<int64_t>(now) * 1000;
}

// The SDL backend with every Present timed: a frame that takes long holds up the steps due
// meanwhile, since everything runs on the one thread.
class TimedPresentBackend : public toolkit::sdl::SdlBackend {
 public:
  void Present(const toolkit::Framebuffer& fb,
               const std::vector<toolkit::Rect>& changed) override {
    const int64_t t0 = SteadyUs();
    SdlBackend::Present(fb, changed);
    if (timing) present_us.push_back(SteadyUs() - t0);
  }
  bool timing = false;
  std::vector<int64_t> present_us;
};

int RoundProbe(TimedPresentBackend& backend, Program& program) {
  constexpr int kSpeedMs = 5;
  constexpr uint64_t kWarmupMs = 1000;
  constexpr uint64_t kMeasureMs = 10000;

  // Straight into a round, past the menus and the countdown.
  program.form1.ST_Start.SetEnabled(false);
  program.settings.SpeedInterval = kSpeedMs;
  program.round.PlayerCount = 4;
  program.round.GameMode = MultiPlayer;

  bool measuring = false;
  int64_t offset_us = 0;
  std::vector<int64_t> lateness_us;
  lateness_us.reserve(4000);
  int rounds = 0;
  toolkit::Timer& runner = program.form1.Runner;
  auto step = runner.on_tick;
  runner.on_tick = [&] {
    if (measuring) {
      // Inside the tick the timer already counts it: its due time is one interval back.
      const int64_t due_ms = static_cast<int64_t>(runner.NextDueMs()) - runner.Interval();
      lateness_us.push_back(SteadyUs() - offset_us - due_ms * 1000);
    }
    Autopilot(program);
    step();
    if (!runner.Enabled()) {
      ++rounds;
      ArmRound(program);
    }
  };

  ArmRound(program);
  program.RunFor(kWarmupMs);
  offset_us = ClockOffsetUs(backend);
  const double cpu0 = CpuSeconds();
  const int64_t wall0 = SteadyUs();
  measuring = true;
  backend.timing = true;
  program.RunFor(kMeasureMs);
  backend.timing = false;
  measuring = false;
  const double wall_s = static_cast<double>(SteadyUs() - wall0) / 1e6;
  const double cpu_s = CpuSeconds() - cpu0;

  const double steps = static_cast<double>(lateness_us.size());
  std::printf("round at SpeedInterval %d ms, 4 players, real loop, %.2f s\n", kSpeedMs, wall_s);
  std::printf("  steps: %.0f, %.2f per second (target 200 +- 0.5 %%)\n", steps, steps / wall_s);
  std::printf("  lateness: p50 %.0f us, p99 %.0f us, max %.0f us (target p99 under 2000 us)\n",
              bench::Percentile(lateness_us, 0.50), bench::Percentile(lateness_us, 0.99),
              bench::Percentile(lateness_us, 1.0));
  std::printf("  frames presented: %zu, each took p50 %.0f us, p99 %.0f us, max %.0f us\n",
              backend.present_us.size(), bench::Percentile(backend.present_us, 0.50),
              bench::Percentile(backend.present_us, 0.99),
              bench::Percentile(backend.present_us, 1.0));
  std::printf("  CPU: %.1f %% of one core (target under 10 %%)\n", 100.0 * cpu_s / wall_s);
  std::printf("  rounds ended meanwhile: %d\n", rounds);
  return 0;
}

int IdleProbe(TimedPresentBackend&, Program& program) {
  constexpr uint64_t kMeasureMs = 10000;
  // Until the start menu is up.
  while (!program.form2.window.Visible() && !program.Ended()) program.RunFor(100);
  const double cpu0 = CpuSeconds();
  const int64_t wall0 = SteadyUs();
  program.RunFor(kMeasureMs);
  const double wall_s = static_cast<double>(SteadyUs() - wall0) / 1e6;
  std::printf("start menu waiting, real loop, %.2f s\n", wall_s);
  std::printf("  CPU: %.2f %% of one core (target under 1 %%)\n",
              100.0 * (CpuSeconds() - cpu0) / wall_s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
  TimedPresentBackend backend;
  Program program(backend);
  if (!program.Start()) return 1;
  const int result = idle ? IdleProbe(backend, program) : RoundProbe(backend, program);
  program.form1.window.Unload();
  return result;
}
