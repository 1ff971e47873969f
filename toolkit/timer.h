#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/clock.h"

namespace toolkit {

class TimerQueue;

// A timer of a window: enabled flag, interval in ms and a tick handler. Ticks are scheduled
// without drift: the k-th tick after enabling is due at enable time + k * interval.
class Timer {
 public:
  Timer(TimerQueue& queue, int interval_ms, std::function<void()> on_tick);

  std::function<void()> on_tick;
  // A watcher whose ticks can do nothing for now may say so: while this answers true the loop
  // does not wake for the timer (an idle menu then costs next to no CPU). It stays enabled and
  // keeps its schedule; once the answer turns false its ticks come again on that schedule.
  std::function<bool()> idle;

  // Enabling an enabled timer changes nothing; the first tick comes one interval after enabling.
  // Enabled from another timer's tick, "enabling" is that tick's due time, not the moment a late
  // loop got round to it: so the order of ticks never depends on how late the loop woke.
  void SetEnabled(bool enabled);
  // Enables this timer in step with leader: its ticks fall due on the leader's schedule, right
  // after the leader's own (ties go in creation order), even when the loop runs the leader's tick
  // late. The first comes one interval after the leader's tick now running (or last run). Off,
  // the leader gives no step to keep: this is SetEnabled(true).
  void EnableAlongside(const Timer& leader);
  bool Enabled() const { return enabled_; }
  // A new interval on an enabled timer restarts its schedule from now. Below 1 ms counts as 1.
  void SetInterval(int interval_ms);
  int Interval() const { return interval_ms_; }
  uint64_t NextDueMs() const {
    return base_ms_ + (ticks_ + 1) * static_cast<uint64_t>(interval_ms_);
  }

 private:
  friend class TimerQueue;
  void Restart();
  bool Idle() const { return idle && idle(); }
  // Moves the schedule past ticks skipped while idle, so none of them comes in a burst.
  void SkipTo(uint64_t now_ms);

  static int AtLeastOne(int interval_ms) { return interval_ms < 1 ? 1 : interval_ms; }

  TimerQueue& queue_;
  int interval_ms_;
  bool enabled_ = false;
  uint64_t base_ms_ = 0;
  uint64_t ticks_ = 0;
};

// All timers of the program, ticked in due order, ties in creation order.
class TimerQueue {
 public:
  // A loop that has fallen this far behind re-bases a timer instead of firing a burst.
  static constexpr uint64_t kMaxLagMs = 250;

  explicit TimerQueue(const Clock& clock) : clock_(clock) {}

  Timer& Create(int interval_ms, std::function<void()> on_tick = {});
  std::optional<uint64_t> NextDueMs() const;
  // Ticks the earliest timer due at or before now_ms; false when none is due.
  bool RunOneDue(uint64_t now_ms);
  const Clock& clock() const { return clock_; }
  // Where a schedule started now begins: the due time of the tick being run, else the clock.
  uint64_t ScheduleNowMs() const { return ticking_due_ms_ ? *ticking_due_ms_ : clock_.NowMs(); }

 private:
  Timer* Earliest() const;

  const Clock& clock_;
  std::optional<uint64_t> ticking_due_ms_;
  std::vector<std::unique_ptr<Timer>> timers_;
};

}  // namespace toolkit
