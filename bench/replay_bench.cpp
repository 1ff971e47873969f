// What replays and stepping back in time cost. The rounds: recorded once on the tournament's
// headless arena at 5 ms a step, up to a minute long; riders at the keyboard are steered by a
// pilot that presses keys as a level-3 computer rider would ride, holding each a few steps, as
// players do. Figures:
//   - a replay file's bytes per minute of a 4-rider round (counters of BM_ReplayBytesPerMinute);
//   - re-stepping, in steps a second, with four keyboard riders read from the log and with three
//     level-1 computer riders (target over 1 M a second without computer riders);
//   - a replay file verified whole: read, ridden to its end, hashed;
//   - a snapshot saved and restored (everything but the arena);
//   - going one second (200 steps) back and riding on to now, by the checkpoint spacing;
//   - the heap a history holds per second of round kept, by the checkpoint spacing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "ai/heading.h"
#include "ai/level_rider.h"
#include "ai/perception.h"
#include "ai/seeded_random.h"
#include "game/replay_file.h"
#include "game/round_hash.h"
#include "game/round_history.h"
#include "game/round_playback.h"
#include "game/round_snapshot.h"
#include "input/steering.h"
#include "tools/tournament/rider_arena.h"

namespace {

constexpr int kStepMs = 5;
constexpr int kMinuteOfSteps = 60000 / kStepMs;

// Keyboard riders that last as players do: each has a level-1 computer rider's judgment behind
// it, which it follows by pressing keys, no more often than a player's fingers can: a press at
// least every min_gap steps (a turn wanted sooner waits), held a few steps and let go.
class KeyPilot {
 public:
  KeyPilot(Program& program, toolkit::headless::HeadlessBackend& backend, int keyboard,
           uint64_t seed, int min_gap)
      : program_(program),
        backend_(backend),
        keyboard_(keyboard),
        min_gap_(min_gap),
        random_(seed),
        seen_(Colors()) {
    backend_.ReleaseAllKeys();
    for (auto& brain : brains_) brain = std::make_unique<ai::LevelRider>(1);
  }

  void BeforeStep() {
    if (program_.round.Steps == 0) {
      seen_.NewRound();
      for (auto& brain : brains_) brain->NewRound();
    }
    const toolkit::Picture& picture = program_.form1.Picture1;
    seen_.Observe(
        ai::PixelView(picture.pixels().data(), picture.FieldWidth(), picture.FieldHeight()));
    for (int p = 1; p <= keyboard_; ++p) {
      const Player& player = program_.round.PlayerOf(p);
      if (!player.Alive) continue;
      const uint8_t want =
          brains_[p - 1]->Decide(seen_, ai::Self{p, {player.x, player.y}, player.Direction});
      ++since_press_[p - 1];
      if (want != player.Direction && ai::IsHeading(want) && since_press_[p - 1] >= min_gap_) {
        Hold(p, DIModule::SlotBit(SlotOf(want)));
        holding_[p - 1] = 2 + random_.Below(5);
        since_press_[p - 1] = 0;
      } else if (holding_[p - 1] > 0 && --holding_[p - 1] == 0) {
        Hold(p, 0);
      }
    }
  }

 private:
  static std::array<uint32_t, 4> Colors() {
    std::array<uint32_t, 4> colors{};
    for (int p = 1; p <= 4; ++p) colors[p - 1] = LookOf(p).color;
    return colors;
  }
  static int SlotOf(uint8_t heading) {
    switch (heading) {
      case ai::kRight:
        return KeyMod::kSlotRight;
      case ai::kDown:
        return KeyMod::kSlotDown;
      case ai::kLeft:
        return KeyMod::kSlotLeft;
      default:
        return KeyMod::kSlotUp;
    }
  }
  void Hold(int p, uint8_t held) {
    const KeyMod::KeyMap keys = KeyMod::DefaultKeyMap(p);
    for (int slot = 1; slot <= 4; ++slot)
      backend_.SetKey(keys[slot], (held & DIModule::SlotBit(slot)) != 0);
  }

  Program& program_;
  toolkit::headless::HeadlessBackend& backend_;
  int keyboard_;
  int min_gap_;
  ai::SeededRandom random_;
  ai::Perception seen_;
  std::array<std::unique_ptr<ai::LevelRider>, 4> brains_;
  std::array<int, 4> holding_{};
  std::array<int, 4> since_press_{};
};

// A round of `keyboard` piloted keyboard riders and `computer` level-1 riders, up to a minute.
RoundLog Record(int keyboard, int computer, uint64_t seed, int min_gap = 1) {
  tournament::RiderArena arena;
  std::vector<std::unique_ptr<ai::Brain>> brains;
  for (int i = 0; i < keyboard; ++i) brains.push_back(nullptr);
  for (int i = 0; i < computer; ++i) brains.push_back(std::make_unique<ai::LevelRider>(1));
  KeyPilot pilot(arena.program(), arena.backend(), keyboard, seed, min_gap);
  arena.around_step = [&](const std::function<void()>& step) {
    pilot.BeforeStep();
    step();
  };
  arena.Ride(std::move(brains), seed, kMinuteOfSteps);
  return *replay_file::Decode(arena.LastReplay()).log;
}

const RoundLog& FourAtTheKeyboard() {
  static const RoundLog log = Record(4, 0, 0);
  return log;
}
const RoundLog& ThreeComputerRiders() {
  static const RoundLog log = Record(1, 3, 0);
  return log;
}

// A headless program that rides logged rounds again, silently.
struct Rig {
  Rig() : backend(".", /*with_audio=*/false, /*with_display=*/false), program(backend) {
    program.round_cycle.step.quiet = true;
  }
  RoundParts Parts() {
    return {program.round, program.form1, program.round_cycle, program.computer_riders};
  }
  toolkit::headless::HeadlessBackend backend;
  Program program;
  RoundPlayback playback{Parts()};
};

// Four riders at the keyboard, pressing at most once every range(0) steps each (1: whenever
// their judgment says), over the game's own start and three random ones.
void BM_ReplayBytesPerMinute(benchmark::State& state) {
  const int min_gap = static_cast<int>(state.range(0));
  double bytes = 0, steps = 0, changes = 0;
  for (auto _ : state) {
    for (uint64_t seed : {0, 11, 12, 13}) {
      const RoundLog log = Record(4, 0, seed, min_gap);
      bytes += static_cast<double>(replay_file::Encode(log).size());
      steps += log.steps;
      changes += static_cast<double>(log.changes.size());
    }
  }
  const double minutes = steps * kStepMs / 60000.0;
  state.counters["round_s"] = minutes * 60;
  state.counters["presses_per_s_per_rider"] = changes / 2 / 4 / (minutes * 60);
  state.counters["bytes_per_change"] = bytes / changes;
  state.counters["bytes_per_min"] = bytes / minutes;
  // The same rounds at the default 12 ms a step last 2.4 times as long.
  state.counters["bytes_per_min_at_12ms"] = bytes / (minutes * 12 / kStepMs);
}
BENCHMARK(BM_ReplayBytesPerMinute)
    ->Arg(1)
    ->Arg(50)
    ->Arg(70)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void Restep(benchmark::State& state, const RoundLog& log) {
  Rig rig;
  int64_t steps = 0;
  rig.playback.Start(log);
  for (auto _ : state) {
    if (!rig.playback.StepsLeft()) {
      state.PauseTiming();
      rig.playback.Start(log);
      state.ResumeTiming();
    }
    rig.playback.Step();
    ++steps;
  }
  state.SetItemsProcessed(steps);
  state.counters["round_steps"] = log.steps;
}

void BM_RestepFourKeyboardRiders(benchmark::State& state) { Restep(state, FourAtTheKeyboard()); }
BENCHMARK(BM_RestepFourKeyboardRiders);

void BM_RestepThreeLevel1Riders(benchmark::State& state) { Restep(state, ThreeComputerRiders()); }
BENCHMARK(BM_RestepThreeLevel1Riders);

// A whole file as --verify-replay takes it: read, ridden to its end, its rings run out, hashed.
void BM_VerifyFile(benchmark::State& state) {
  const std::vector<uint8_t> file = replay_file::Encode(FourAtTheKeyboard());
  Rig rig;
  int64_t steps = 0;
  for (auto _ : state) {
    const replay_file::Decoded decoded = replay_file::Decode(file);
    rig.playback.Start(*decoded.log);
    rig.playback.PlayToEnd();
    benchmark::DoNotOptimize(RoundHash(rig.program.round, rig.program.form1.arena));
    steps += rig.program.round.Steps;
  }
  state.SetItemsProcessed(steps);
  state.counters["round_steps"] = FourAtTheKeyboard().steps;
}
BENCHMARK(BM_VerifyFile)->Unit(benchmark::kMillisecond);

void BM_RoundHash(benchmark::State& state) {
  Rig rig;
  for (auto _ : state)
    benchmark::DoNotOptimize(RoundHash(rig.program.round, rig.program.form1.arena));
}
BENCHMARK(BM_RoundHash)->Unit(benchmark::kMicrosecond);

// Checkpoints every range(0) steps over the last range(1) steps, every range(2) before.
RoundHistory::Spacing Spacing(const benchmark::State& state) {
  return {static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)),
          static_cast<uint32_t>(state.range(2))};
}

// The spacings compared: evenly every 1, 8, 32 or 128 steps, and the history's own: every 8 over
// the last 2 s, every 512 before.
void Spacings(benchmark::internal::Benchmark* b) {
  for (int every : {1, 8, 32, 128}) b->Args({every, 0, every});
  const RoundHistory::Spacing standard;
  b->Args({standard.recent_every, standard.recent_steps, standard.older_every});
}

// The round with three level-1 riders, ridden to its middle.
void ToTheMiddle(Rig& rig, RoundHistory* history = nullptr) {
  const RoundLog& log = ThreeComputerRiders();
  rig.playback.Start(log);
  if (history != nullptr) history->Begin();
  while (rig.program.round.Steps < log.steps / 2) {
    rig.playback.Step();
    if (history != nullptr) history->Note();
  }
}

void BM_SnapshotSave(benchmark::State& state) {
  Rig rig;
  ToTheMiddle(rig);
  RoundSnapshot snapshot;
  for (auto _ : state) snapshot.Save(rig.Parts());
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMicrosecond);

void BM_SnapshotRestore(benchmark::State& state) {
  Rig rig;
  ToTheMiddle(rig);
  RoundSnapshot snapshot;
  snapshot.Save(rig.Parts());
  for (auto _ : state) snapshot.Restore(rig.Parts());
}
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMicrosecond);

// Back one second (200 steps at 5 ms) and on again to now, with a checkpoint every K steps.
void BM_BackOneSecondAndOn(benchmark::State& state) {
  Rig rig;
  RoundHistory history(rig.Parts(), Spacing(state));
  ToTheMiddle(rig, &history);
  const uint32_t now = rig.program.round.Steps;
  for (auto _ : state) {
    history.RewindTo(now - 200);
    history.RestepTo(now);
  }
}
BENCHMARK(BM_BackOneSecondAndOn)->Apply(Spacings)->Unit(benchmark::kMillisecond);

// Back to a random step of the last second, without riding on: what a replay seeking back costs.
void BM_BackToARandomStep(benchmark::State& state) {
  Rig rig;
  RoundHistory history(rig.Parts(), Spacing(state));
  ToTheMiddle(rig, &history);
  const uint32_t now = rig.program.round.Steps;
  ai::SeededRandom random(1);
  for (auto _ : state) {
    history.RewindTo(now - 1 - random.Below(200));
    state.PauseTiming();
    history.RestepTo(now);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BackToARandomStep)->Apply(Spacings)->Unit(benchmark::kMicrosecond);

// The heap a history holds for the round with three level-1 riders: in all, per second of round
// kept, and what each second adds once the recent checkpoints are full (over the second half).
// Measured as the round's heap growth with the history less its growth without (the riders' own
// search space, allocated as they first think).
void BM_HistoryMemory(benchmark::State& state) {
  Rig rig;
  const RoundLog& log = ThreeComputerRiders();
  struct Growth {
    double half = 0, end = 0;  // bytes, at the middle step and at the end
  };
  const auto grow = [&](RoundHistory* history) {
    rig.playback.Start(log);
    const double before = static_cast<double>(mallinfo2().uordblks);
    if (history != nullptr) history->Begin();
    Growth g;
    while (rig.playback.StepsLeft()) {
      rig.playback.Step();
      if (history != nullptr) history->Note();
      if (rig.program.round.Steps == log.steps / 2)
        g.half = static_cast<double>(mallinfo2().uordblks) - before;
    }
    g.end = static_cast<double>(mallinfo2().uordblks) - before;
    return g;
  };
  Growth kept;
  size_t journal = 0, checkpoints = 0;
  for (auto _ : state) {
    const Growth without = grow(nullptr);
    RoundHistory history(rig.Parts(), Spacing(state));
    const Growth with = grow(&history);
    kept = {with.half - without.half, with.end - without.end};
    journal = history.JournalEntries();
    checkpoints = history.Checkpoints();
  }
  const double seconds = log.steps * kStepMs / 1000.0;
  state.counters["round_s"] = seconds;
  state.counters["KB_held"] = kept.end / 1024;
  state.counters["KB_per_s"] = kept.end / 1024 / seconds;
  state.counters["KB_per_s_second_half"] = (kept.end - kept.half) / 1024 / (seconds / 2);
  state.counters["journal_entries"] = static_cast<double>(journal);
  state.counters["checkpoints"] = static_cast<double>(checkpoints);
}
BENCHMARK(BM_HistoryMemory)->Apply(Spacings)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
