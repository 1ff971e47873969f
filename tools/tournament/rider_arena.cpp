/*
 * Runs the headless game as a harness for computer-rider rounds. The constructor builds a backend
 * over a fresh temporary folder, starts a Program on it and wraps the round's step function, so
 * every step is counted and can pass through around_step. Ride seats the brains and resets the
 * field to the corner start or to random starts. It then advances the program in speed-interval
 * slices until the round stops or reaches the step cap, lets crash rings finish, encodes the log
 * as a replay and reports the scoring seat.
 */
#include "tools/tournament/rider_arena.h"

#include <stdlib.h>

#include <string>

#include "ai/seeded_random.h"
#include "game/module2.h"
#include "game/replay_file.h"
#include "game/round_hash.h"

namespace tournament {
namespace {

// The round's speed interval, also the time slice that Ride advances the program by.
constexpr int16_t kSpeedIntervalMs = 5;
// Random starts keep this far from the field's edge and from each other (px).
constexpr int kEdgeMargin = 40;
// Minimum Manhattan distance between two random starts.
constexpr int kApart = 160;

}  // namespace

RiderArena::RiderArena() {
  // mkdtemp fills in the trailing XXXXXX in place, so pattern becomes the created folder; on
  // failure the shared temp folder is used, and the destructor leaves that one alone.
  std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-riders.XXXXXX").string();
  folder_ = ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                                 : std::filesystem::temp_directory_path();
  // No sound files in the folder: every play is silent.
  backend_ = std::make_unique<toolkit::headless::HeadlessBackend>(folder_.string());
  program_ = std::make_unique<Program>(*backend_);
  program_->Start();
  program_->form1.ST_Start.SetEnabled(false);
  program_->settings.SpeedInterval = kSpeedIntervalMs;
  std::function<void()>& step_round = program_->round_cycle.step_round;
  // The old step function is copied into the capture before step_round is overwritten, so the
  // wrapper calls the game's step rather than itself.
  step_round = [this, step = step_round] {
    // Counted before around_step runs, so scripted steps count too.
    ++steps_;
    if (around_step) {
      around_step(step);
    } else {
      step();
    }
  };
}

RiderArena::~RiderArena() {
  // The Program goes before the backend it was built on.
  program_.reset();
  backend_.reset();
  std::error_code ignored;
  if (folder_ != std::filesystem::temp_directory_path())
    std::filesystem::remove_all(folder_, ignored);
}

bool RiderArena::SavePicture(const std::string& path) {
  // The screen is presented at most once a frame: let one pass.
  program_->RunFor(static_cast<uint64_t>(backend_->FramePeriodMs()));
  return backend_->SavePng(path);
}

void RiderArena::PlaceRandomStarts(int riders, uint64_t seed) {
  ai::SeededRandom random(seed);
  const ArenaField& arena = program_->form1.arena;
  std::vector<ai::Point> placed;
  for (int p = 1; p <= riders; ++p) {
    ai::Point start;
    // Retries until the start is kApart from every earlier start; after 1001 attempts the last
    // draw is kept even if it is too close, so the loop always ends.
    for (int attempt = 0;; ++attempt) {
      start = {kEdgeMargin + random.Below(arena.Width() - 2 * kEdgeMargin),
               kEdgeMargin + random.Below(arena.Height() - 2 * kEdgeMargin)};
      bool apart = true;
      for (ai::Point other : placed) apart = apart && ai::Manhattan(start, other) >= kApart;
      if (apart || attempt > 1000) break;
    }
    placed.push_back(start);
    Player& player = program_->round.PlayerOf(p);
    player.x = static_cast<int16_t>(start.x);
    player.y = static_cast<int16_t>(start.y);
    // A random direction from 1 to 4.
    player.Direction = static_cast<uint8_t>(1 + random.Below(4));
  }
}

RiderArena::Result RiderArena::Ride(std::vector<std::unique_ptr<ai::Brain>> brains, uint64_t seed,
                                    int max_steps) {
  Program& program = *program_;
  Form1& form1 = program.form1;
  RoundModel& round = program.round;
  const int riders = static_cast<int>(brains.size());
  int keyboard = 0;
  while (keyboard < riders && brains[keyboard] == nullptr) ++keyboard;
  round.PlayerCount = static_cast<uint8_t>(riders);
  round.KeyboardRiders = static_cast<uint8_t>(keyboard);
  round.GameMode = MultiPlayer;
  for (int p = 1; p <= 4; ++p) {
    // Seats beyond the rider count are emptied, so brains from an earlier, larger round do not
    // stay seated.
    program.computer_riders.Seat(p, p <= riders ? std::move(brains[p - 1]) : nullptr);
    // Scores are reset so that the winner depends only on this round.
    round.PlayerOf(p).Score = 0;
  }
  // Seed 0 gives the game's own arena and corner start; any other seed clears the field and places
  // the random starts after ResetRound.
  if (seed == 0) {
    Module2::ResetArena(form1);
    Module2::ResetRound(round, form1, kSpeedIntervalMs);
  } else {
    form1.arena.ClearField();
    Module2::ResetRound(round, form1, kSpeedIntervalMs);
    PlaceRandomStarts(riders, seed);
  }
  steps_ = 0;
  form1.Runner.SetEnabled(true);
  Result result;
  // The game disables Runner when the round ends, which ends the loop.
  while (form1.Runner.Enabled()) {
    program.RunFor(kSpeedIntervalMs);
    // Checked only after each slice, so steps_ may pass max_steps by the steps run within one
    // slice.
    if (steps_ >= max_steps && form1.Runner.Enabled()) {
      form1.Runner.SetEnabled(false);
      program.round_cycle.step.StopLoop();
      result.capped = true;
    }
  }
  // Rings still growing would paint into the next round.
  for (int p = 1; p <= 4; ++p)
    while (form1.CrashTimer(p).Enabled()) program.RunFor(kSpeedIntervalMs);
  form1.Warten.SetEnabled(false);
  // The round is over and its rings have run out: its log is whole.
  const RoundTape& tape = program.round_cycle.step.tape();
  last_replay_.clear();
  // A replay is made only when the tape reports no problem; otherwise last_replay_ stays empty,
  // which callers check.
  if (tape.Problem().empty()) {
    RoundLog log = tape.log();
    // The end state's hash goes into the log alongside the recorded steps.
    log.final_hash = RoundHash(round, form1.arena);
    last_replay_ = replay_file::Encode(log);
  }
  result.steps = steps_;
  // The highest seat with a positive score wins; with no scorer, winner stays 0.
  for (int p = 1; p <= riders; ++p)
    if (round.PlayerOf(p).Score > 0) result.winner = p;
  return result;
}

}  // namespace tournament
