// Round steps per second of the headless core: four players riding, the arena, steering polls
// and the round rules, with nothing composed or presented. The target is over 10 million a
// second, which leaves a 5 ms step almost nothing to do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <initializer_list>

#include "game/module2.h"
#include "backends/headless/headless_backend.h"
#include "shell/program.h"

namespace {

// A folder without sound files: a crash's sound is a file read, once per crash and not per step,
// and is left out of the count.
std::string SilentFolder() {
  auto dir = std::filesystem::temp_directory_path() / "vandrel-round-bench";
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A 4-player round as Space leaves it, with the round timer on.
void ArmRound(Program& program) {
  Form1& form1 = program.form1;
  Module2::ResetArena(form1);
  Module2::ResetRound(program.round, form1, program.settings.SpeedInterval);
  program.round.LoopStarted = false;
  form1.Runner.SetEnabled(true);
}

// held: key codes held for the whole run (steering then reads and tests every slot).
void RunRounds(benchmark::State& state, std::initializer_list<uint8_t> held) {
  toolkit::headless::HeadlessBackend backend(SilentFolder());
  Program program(backend);
  program.Start();
  program.form1.ST_Start.SetEnabled(false);
  program.round.PlayerCount = 4;
  program.round.GameMode = MultiPlayer;
  for (uint8_t code : held) backend.SetKey(code, true);
  RoundStep& step = program.round_cycle.step;
  toolkit::Timer& runner = program.form1.Runner;
  ArmRound(program);
  int64_t steps = 0;
  for (auto _ : state) {
    step.StepRound();
    ++steps;
    if (!runner.Enabled()) {
      // A new round: clearing 645 x 560 pixels is the countdown's work, not a step's.
      state.PauseTiming();
      ArmRound(program);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(steps);
  benchmark::DoNotOptimize(program.round.players);
}

// Nobody touches a key: every round is the same 601 steps.
void BM_RoundStep4Players(benchmark::State& state) { RunRounds(state, {}); }
BENCHMARK(BM_RoundStep4Players);

// Each player holds the key of the way it already goes, so every poll reads the whole keyboard
// and stops at that key; the riders go straight on.
void BM_RoundStep4PlayersKeysHeld(benchmark::State& state) {
  RunRounds(state, {205 /* Right: player 1 */, 32 /* D: player 2 left */, 34 /* G: player 3 down */,
                    23 /* I: player 4 up */});
}
BENCHMARK(BM_RoundStep4PlayersKeysHeld);

}  // namespace
