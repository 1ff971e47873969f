#include "game/online_round.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <utility>

#include "game/module2.h"
#include "game/rider_seats.h"
#include "game/round_hash.h"
#include "game/round_interval.h"

namespace {

// A timer held still while `held` answers true; its own idle rule holds as before.
void HoldWhile(toolkit::Timer& timer, std::function<bool()> held) {
  timer.idle = [held = std::move(held), before = timer.idle] {
    return held() || (before && before());
  };
}

}  // namespace

OnlineRound::OnlineRound(RoundParts parts, Keys keys, Options options)
    : parts_(parts), keys_(keys), options_(options) {
  Form1& form1 = parts_.form1;
  form1.Runner.on_tick = [this, offline = form1.Runner.on_tick] {
    if (active_) {
      Advance(keys_.clock.NowMs());
    } else if (offline) {
      offline();
    }
  };
  // The rings' frames go with the steps here; the prompt waits until the round's end is final
  // and its rings have run out.
  for (int p = 1; p <= 4; ++p) HoldWhile(form1.CrashTimer(p), [this] { return active_; });
  HoldWhile(form1.Warten, [this] { return active_ && (!final_ || RingsGrowing()); });
}

void OnlineRound::Seat(const Seats& seats, uint8_t ai_level) {
  seats_ = seats;
  int keyboard = 0, highest = 0, riders = 0;
  for (int p = 1; p <= 4; ++p) {
    const SeatKind kind = seats_[p - 1].kind;
    if (kind == SeatKind::kHere || kind == SeatKind::kRemote) keyboard = p;
  }
  for (int p = 1; p <= 4; ++p) {
    SeatPlan& seat = seats_[p - 1];
    if (seat.kind == SeatKind::kComputer && p < keyboard) seat.kind = SeatKind::kNone;
    if (seat.kind == SeatKind::kNone) continue;
    highest = p;
    ++riders;
  }
  RoundModel& round = parts_.round;
  round.PlayerCount = static_cast<uint8_t>(highest);
  round.KeyboardRiders = static_cast<uint8_t>(keyboard);
  round.GameMode = riders == 1 ? SinglePlayer : MultiPlayer;
  parts_.riders.SeatLevel(ai_level);
  ShowRiderNames(parts_.form1, round);
}

void OnlineRound::Begin(uint64_t countdown_end_ms, int16_t speed_interval_ms,
                        uint32_t start_step) {
  Form1& form1 = parts_.form1;
  RoundModel& round = parts_.round;
  Module2::ResetArena(form1);
  Module2::ResetRound(round, form1, speed_interval_ms);
  for (int p = 1; p <= 4; ++p) {
    if (seats_[p - 1].kind == SeatKind::kNone) round.PlayerOf(p).Alive = false;
    form1.CrashTimer(p).SetEnabled(false);
  }
  round.LoopStarted = false;
  form1.Runner.SetEnabled(false);
  form1.Warten.SetEnabled(false);

  RoundTape& tape = parts_.cycle.step.tape();
  tape.SetFed(true);
  tape.log().changes.clear();
  tape.log().leaves.clear();
  tape.log().steps = 0;
  // Where the last round's tape stood is no part of this one, whose start is kept to go back to.
  tape.SetPosition({});

  countdown_end_ms_ = countdown_end_ms;
  interval_ms_ = speed_interval_ms;
  start_step_ = start_step;
  log_held_ = {};
  for (auto& pending : pending_) pending.clear();
  known_through_ = {};
  left_ = {};
  rollback_from_ = kNoStep;
  reached_ = start_step;
  rolled_back_ = false;
  out_at_.fill(kNoStep);
  settled_at_ = kNoStep;
  outgoing_.clear();
  last_sent_step_ = {};
  hashes_.clear();
  hashes_sent_through_ = 0;
  last_heard_crash_ = 0;
  history_.reset();
  begun_ = false;
  final_ = false;
  round_over_taken_ = false;
  active_ = true;
  // Until its end can no longer change, no fast finish: its skip would ride steps a late input
  // may still change.
  parts_.cycle.fast_finish.speed_up = 1;
  // Every multiple of the hash interval, the state's hash is noted, also when ridden again.
  offline_step_round_ = parts_.cycle.step_round;
  // Each rider's step out is noted, also when ridden again.
  parts_.cycle.step_round = [this, step = offline_step_round_] {
    step();
    const uint32_t s = parts_.round.Steps;
    if (s % net::kHashInterval == 0) hashes_[s] = RoundHash(parts_.round, parts_.form1.arena);
    reached_ = std::max(reached_, s);
    for (int p = 1; p <= 4; ++p) {
      uint32_t& out = out_at_[p - 1];
      if (parts_.round.PlayerOf(p).Alive) {
        out = kNoStep;
      } else if (out == kNoStep) {
        out = s;
      }
    }
  };
}

void OnlineRound::End() {
  if (!active_) return;
  active_ = false;
  history_.reset();
  parts_.cycle.step.tape().SetFed(false);
  parts_.cycle.step.quiet = false;
  parts_.cycle.step_round = offline_step_round_;
  parts_.cycle.fast_finish.speed_up = FastFinish::kSpeedUp;
}

uint32_t OnlineRound::Confirmed() const {
  uint32_t confirmed = kNoStep;
  for (int p = 1; p <= 4; ++p)
    if (Remote(p) && !left_[p - 1]) confirmed = std::min(confirmed, known_through_[p - 1]);
  return confirmed;
}

uint32_t OnlineRound::DueStep(uint64_t now_ms) const {
  if (now_ms < countdown_end_ms_) return start_step_;
  return start_step_ + static_cast<uint32_t>((now_ms - countdown_end_ms_) / interval_ms_);
}

bool OnlineRound::Settled() const {
  if (settled_at_ != kNoStep) return true;
  if (rollback_from_ != kNoStep) return false;
  const RoundModel& round = parts_.round;
  if (!parts_.form1.Runner.Enabled()) return false;
  // Every rider at a keyboard is out, each of another machine at a step every input is known
  // for: what comes later is inputs of riders out, which change nothing.
  const uint32_t confirmed = Confirmed();
  bool computers = false;
  for (int p = 1; p <= 4; ++p) {
    if (round.ByComputer(p)) {
      computers = true;
    } else if (p <= round.PlayerCount) {
      if (round.PlayerOf(p).Alive) return false;
      if (Remote(p) && !left_[p - 1] && out_at_[p - 1] > confirmed) return false;
    }
  }
  return computers;
}

void OnlineRound::Remote(const net::Input& input) {
  if (!active_ || final_ || input.seat < 1 || input.seat > 4) return;
  const int p = input.seat;
  if (!Remote(p) || left_[p - 1]) return;
  // Inputs come in order of step, then seat: this one tells that its machine's seats up to it
  // have said everything up to its step, the seats after it up to the step before.
  const uint8_t machine = seats_[p - 1].machine;
  for (int q = 1; q <= 4; ++q) {
    if (!Remote(q) || seats_[q - 1].machine != machine) continue;
    const uint32_t through = q <= p ? input.step : input.step - 1;
    known_through_[q - 1] = std::max(known_through_[q - 1], through);
  }
  // Once nobody at a keyboard is left riding, no input changes anything.
  if (settled_at_ != kNoStep && input.step > settled_at_) return;
  const uint8_t held = input.held & net::kHeldMask;
  if (!begun_ || input.step > reached_) {
    pending_[p - 1].push_back({input.step, held});
    return;
  }
  if (held == log_held_[p - 1]) return;  // the guess was right
  InsertChange({input.step, static_cast<uint8_t>(p), held});
  log_held_[p - 1] = held;
  // Kept in the log; gone back for only where it can change the round.
  if (!OutBefore(p, input.step)) rollback_from_ = std::min(rollback_from_, input.step);
}

bool OnlineRound::OutBefore(int p, uint32_t s) const {
  // The round as it stands is the round as it was up to the step a pending going back starts
  // from; from there on it is ridden again anyway.
  return out_at_[p - 1] != kNoStep && out_at_[p - 1] < s;
}

bool OnlineRound::SeatLeft(uint8_t seat, uint32_t step) {
  if (!active_ || final_ || step == 0 || seat < 1 || seat > 4) return false;
  if (seats_[seat - 1].kind != SeatKind::kRemote && seats_[seat - 1].kind != SeatKind::kHere)
    return false;
  if (left_[seat - 1]) return false;
  left_[seat - 1] = true;
  if (settled_at_ != kNoStep && step > settled_at_) return true;
  std::vector<RoundLog::Leave>& leaves = parts_.cycle.step.tape().log().leaves;
  const RoundLog::Leave leave{step, seat};
  const auto at = std::upper_bound(leaves.begin(), leaves.end(), leave, [](const auto& a, const auto& b) {
    return a.step != b.step ? a.step < b.step : a.player < b.player;
  });
  leaves.insert(at, leave);
  if (begun_ && step <= reached_ && !OutBefore(seat, step))
    rollback_from_ = std::min(rollback_from_, step);
  return true;
}

void OnlineRound::InsertChange(const RoundLog::HeldChange& change) {
  std::vector<RoundLog::HeldChange>& changes = parts_.cycle.step.tape().log().changes;
  const auto at = std::upper_bound(
      changes.begin(), changes.end(), change, [](const auto& a, const auto& b) {
        return a.step != b.step ? a.step < b.step : a.player < b.player;
      });
  const auto index = static_cast<size_t>(at - changes.begin());
  changes.insert(at, change);
  // The tape has read past it: its place, and its checkpoints', move on by one.
  if (history_) history_->ChangeInserted(index, change.step);
}

void OnlineRound::Advance(uint64_t now_ms) {
  now_ms_ = now_ms;
  if (!active_) return;
  Form1& form1 = parts_.form1;
  if (!begun_) {
    // The countdown's end: the round's past is kept from here.
    if (!form1.Runner.Enabled()) return;
    history_.emplace(parts_, RoundHistory::Spacing{});
    history_->Begin();
    begun_ = true;
    last_sent_ms_ = now_ms;
  }
  // Late inputs wait for the frame's one going back.
  if (!rolled_back_ || now_ms >= last_rollback_ms_ + options_.frame_ms) Rollback();
  if (Settled()) {
    if (settled_at_ == kNoStep) settled_at_ = parts_.round.Steps;
    // The rest of the round follows from what is known: it rides out as offline.
    parts_.cycle.fast_finish.speed_up = FastFinish::kSpeedUp;
    if (form1.Runner.Enabled()) parts_.cycle.fast_finish.RunnerTick(parts_.cycle.step_round);
  } else {
    const uint32_t due = DueStep(now_ms);
    const uint32_t confirmed = Confirmed();
    const uint32_t limit = confirmed == kNoStep ? kNoStep : confirmed + options_.window_steps;
    while (form1.Runner.Enabled() && parts_.round.Steps < due) {
      if (parts_.round.Steps >= limit) {
        ++stats_.waits;
        break;
      }
      LiveStep();
    }
  }
  CheckEnd();
  RunOutRings(now_ms);
  SayProgress(now_ms);
  if (after_advance) after_advance();
}

void OnlineRound::LiveStep() {
  RoundModel& round = parts_.round;
  const uint32_t s = round.Steps + 1;
  std::vector<RoundLog::HeldChange>& changes = parts_.cycle.step.tape().log().changes;
  for (int p = 1; p <= 4; ++p) {
    uint8_t held = log_held_[p - 1];
    if (Here(p)) {
      // Read at every step, the rider alive or not: going back may bring it to life.
      held = DIModule::HeldSlots(LocalPlayerOf(p), keys_.steering);
      if (held != log_held_[p - 1]) {
        outgoing_.push_back({s, static_cast<uint8_t>(p), held});
        last_sent_step_[p - 1] = s;
      }
    } else if (Remote(p)) {
      auto& pending = pending_[p - 1];
      size_t used = 0;
      while (used < pending.size() && pending[used].first <= s) held = pending[used++].second;
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
    if (held == log_held_[p - 1]) continue;
    changes.push_back({s, static_cast<uint8_t>(p), held});
    log_held_[p - 1] = held;
  }
  for (int p = 1; p <= 4; ++p) alive_before_step_[p - 1] = round.PlayerOf(p).Alive;
  // The steps already played when this machine came in are ridden quietly.
  RoundStep& step = parts_.cycle.step;
  step.quiet = s <= start_step_;
  RunInterval(parts_.form1, parts_.cycle.step_round);
  step.quiet = false;
  history_->Note();
  for (int p = 1; p <= 4; ++p)
    if (alive_before_step_[p - 1] && !round.PlayerOf(p).Alive && s > start_step_)
      last_heard_crash_ = p;
}

void OnlineRound::Rollback() {
  if (rollback_from_ == kNoStep) return;
  const uint32_t from = rollback_from_;
  rollback_from_ = kNoStep;
  RoundModel& round = parts_.round;
  if (!begun_ || from > reached_) return;
  // As far as the round was ridden: a round whose end came earlier when ridden again, and is
  // undone now, rides on to there with the inputs already sent for it.
  const uint32_t now = reached_;
  const bool was_running = parts_.form1.Runner.Enabled();
  rolled_back_ = true;
  last_rollback_ms_ = now_ms_;
  const uint64_t start_us = WorkNowUs();
  if (!history_->RewindTo(from - 1)) {
    std::cerr << "vandrel: cannot go back to step " << from - 1 << " (kept from step "
              << history_->FirstStep() << ")\n";
    return;
  }
  history_->RestepTo(now);
  stats_.rollback_us.push_back(WorkNowUs() - start_us);
  stats_.rollback_at_ms.push_back(now_ms_);
  // A rider riding again has no step out; one out before the step gone back to kept its own.
  for (int p = 1; p <= 4; ++p)
    if (round.PlayerOf(p).Alive) out_at_[p - 1] = kNoStep;
  stats_.rollback_depths.push_back(now - (from - 1));
  ++stats_.rollbacks;
  // Hashes of steps no longer played are forgotten.
  hashes_.erase(hashes_.upper_bound(round.Steps), hashes_.end());
  // A crash heard that did not happen after all is not heard on.
  if (last_heard_crash_ != 0 && round.PlayerOf(last_heard_crash_).Alive) {
    keys_.derez_channel.StopAndRewind();
    last_heard_crash_ = 0;
  }
  const bool running = parts_.form1.Runner.Enabled();
  if (was_running && !running) {
    // The round ended in the stretch ridden again, quietly: its loop stops now.
    round.LoopStarted = true;
    parts_.cycle.step.StopLoop();
  } else if (!was_running && running) {
    // The end was undone: the loop starts again with the next step.
    round.LoopStarted = false;
  }
}

uint64_t OnlineRound::WorkNowUs() const {
  if (work_clock_us) return work_clock_us();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void OnlineRound::CheckEnd() {
  if (final_ || !begun_ || parts_.form1.Runner.Enabled()) return;
  // A late input not yet gone back for may undo the end.
  if (rollback_from_ != kNoStep) return;
  const uint32_t confirmed = Confirmed();
  if (settled_at_ == kNoStep && confirmed != kNoStep && confirmed < parts_.round.Steps) return;
  final_ = true;
  // A rider who would have left after the end left nothing.
  std::vector<RoundLog::Leave>& leaves = parts_.cycle.step.tape().log().leaves;
  std::erase_if(leaves, [&](const RoundLog::Leave& l) { return l.step > parts_.round.Steps; });
  last_ring_ms_ = now_ms_;
}

bool OnlineRound::RingsGrowing() const {
  for (bool growing : ::RingsGrowing(parts_.form1))
    if (growing) return true;
  return false;
}

void OnlineRound::RunOutRings(uint64_t now_ms) {
  if (!final_) return;
  while (RingsGrowing() && now_ms >= last_ring_ms_ + static_cast<uint64_t>(interval_ms_)) {
    RingFrames(parts_.form1, ::RingsGrowing(parts_.form1));
    last_ring_ms_ += static_cast<uint64_t>(interval_ms_);
  }
}

void OnlineRound::SayProgress(uint64_t now_ms) {
  // The round's end, once told, says the rest.
  if (round_over_taken_) return;
  int last_here = 0;
  for (int p = 1; p <= 4; ++p)
    if (Here(p) && !left_[p - 1]) last_here = p;
  if (last_here == 0 || !begun_) return;
  if (!outgoing_.empty()) {
    last_sent_ms_ = now_ms;
    if (outgoing_.back().step == parts_.round.Steps && outgoing_.back().seat == last_here) return;
  }
  // The last rider's slots again at the step reached: every rider of this machine is then known
  // up to it. At once when the round has ended, else now and then.
  const bool ended = !parts_.form1.Runner.Enabled();
  if (!ended && now_ms < last_sent_ms_ + options_.progress_ms) return;
  // Never ahead of the room's clock (a round ridden out fast runs ahead of it): the relay
  // refuses steps too far ahead of its own.
  const uint32_t s = std::min(parts_.round.Steps, DueStep(now_ms));
  if (s == 0 || s <= last_sent_step_[last_here - 1]) return;
  outgoing_.push_back({s, static_cast<uint8_t>(last_here), log_held_[last_here - 1]});
  last_sent_step_[last_here - 1] = s;
  last_sent_ms_ = now_ms;
}

std::vector<net::Input> OnlineRound::TakeOutgoing() { return std::exchange(outgoing_, {}); }

std::vector<net::StateHash> OnlineRound::TakeHashes() {
  std::vector<net::StateHash> out;
  if (round_over_taken_) return out;
  uint32_t through = settled_at_ != kNoStep || final_ ? parts_.round.Steps
                                                     : std::min(Confirmed(), parts_.round.Steps);
  through = std::min(through, DueStep(now_ms_));
  // The steps a late input is still to take back are not yet as they will be.
  if (rollback_from_ != kNoStep) through = std::min(through, rollback_from_ - 1);
  for (auto it = hashes_.upper_bound(hashes_sent_through_);
       it != hashes_.end() && it->first <= through; ++it) {
    out.push_back({it->first, it->second});
    hashes_sent_through_ = it->first;
  }
  return out;
}

std::optional<net::RoundOver> OnlineRound::TakeRoundOver() {
  if (!final_ || round_over_taken_ || RingsGrowing() || parts_.round.Steps == 0) return std::nullopt;
  round_over_taken_ = true;
  net::RoundOver over{parts_.round.Steps, RoundHash(parts_.round, parts_.form1.arena), {}};
  for (int p = 1; p <= 4; ++p)
    over.scores[p - 1] = static_cast<uint16_t>(std::max<int16_t>(0, parts_.round.PlayerOf(p).Score));
  return over;
}
