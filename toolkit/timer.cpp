#include "toolkit/timer.h"

namespace toolkit {

Timer::Timer(TimerQueue& queue, int interval_ms, std::function<void()> handler)
    : on_tick(std::move(handler)), queue_(queue), interval_ms_(AtLeastOne(interval_ms)) {}

void Timer::Restart() {
  base_ms_ = queue_.ScheduleNowMs();
  ticks_ = 0;
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) Restart();
}

void Timer::EnableAlongside(const Timer& leader) {
  if (enabled_) return;
  if (!leader.enabled_) {
    SetEnabled(true);
    return;
  }
  enabled_ = true;
  // The due time of the leader's latest tick, not the clock: a late loop keeps the two in step.
  base_ms_ = leader.base_ms_ + leader.ticks_ * static_cast<uint64_t>(leader.interval_ms_);
  ticks_ = 0;
}

void Timer::SetInterval(int interval_ms) {
  interval_ms = AtLeastOne(interval_ms);
  if (interval_ms == interval_ms_) return;
  interval_ms_ = interval_ms;
  if (enabled_) Restart();
}

void Timer::SkipTo(uint64_t now_ms) {
  if (NextDueMs() >= now_ms) return;
  ticks_ = (now_ms - base_ms_) / static_cast<uint64_t>(interval_ms_);
  if (base_ms_ + ticks_ * static_cast<uint64_t>(interval_ms_) == now_ms) --ticks_;
}

Timer& TimerQueue::Create(int interval_ms, std::function<void()> on_tick) {
  timers_.push_back(std::make_unique<Timer>(*this, interval_ms, std::move(on_tick)));
  return *timers_.back();
}

Timer* TimerQueue::Earliest() const {
  Timer* best = nullptr;
  for (const auto& t : timers_) {
    // Creation order breaks ties because the scan keeps the first of equal due times.
    if (!t->enabled_) continue;
    if (t->Idle()) {
      t->SkipTo(clock_.NowMs());
      continue;
    }
    if (best == nullptr || t->NextDueMs() < best->NextDueMs()) best = t.get();
  }
  return best;
}

std::optional<uint64_t> TimerQueue::NextDueMs() const {
  Timer* t = Earliest();
  if (t == nullptr) return std::nullopt;
  return t->NextDueMs();
}

bool TimerQueue::RunOneDue(uint64_t now_ms) {
  Timer* t = Earliest();
  if (t == nullptr || t->NextDueMs() > now_ms) return false;
  if (now_ms - t->NextDueMs() > kMaxLagMs) {
    // After a stall, one tick now and the schedule continues from here.
    t->base_ms_ = now_ms - t->interval_ms_;
    t->ticks_ = 0;
  }
  ticking_due_ms_ = t->NextDueMs();
  ++t->ticks_;
  if (t->on_tick) t->on_tick();
  ticking_due_ms_.reset();
  return true;
}

}  // namespace toolkit
