#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/manual_clock.h"

namespace {

using toolkit::Timer;
using toolkit::TimerQueue;
using toolkit::headless::ManualClock;

// Runs every timer due by now_ms, as the event loop does after waking.
int RunDue(TimerQueue& q, ManualClock& clock, uint64_t now_ms) {
  clock.SetMs(now_ms);
  int ticks = 0;
  while (q.RunOneDue(now_ms)) ++ticks;
  return ticks;
}

TEST(Timer, FirstTickComesOneIntervalAfterEnabling) {
  ManualClock clock;
  clock.SetMs(1000);
  TimerQueue q(clock);
  int ticks = 0;
  Timer& t = q.Create(10, [&] { ++ticks; });
  EXPECT_FALSE(t.Enabled());
  EXPECT_EQ(RunDue(q, clock, 5000), 0) << "a disabled timer never ticks";
  t.SetEnabled(true);
  EXPECT_EQ(*q.NextDueMs(), 5010u);
  EXPECT_EQ(RunDue(q, clock, 5009), 0);
  EXPECT_EQ(RunDue(q, clock, 5010), 1);
  t.SetEnabled(false);
  EXPECT_FALSE(q.NextDueMs().has_value());
}

TEST(Timer, EnablingAnEnabledTimerKeepsItsSchedule) {
  ManualClock clock;
  TimerQueue q(clock);
  Timer& t = q.Create(10);
  t.SetEnabled(true);
  clock.SetMs(7);
  t.SetEnabled(true);
  EXPECT_EQ(*q.NextDueMs(), 10u);
}

TEST(Timer, NoDriftOverAThousandTicksWhenTheLoopWakesLate) {
  ManualClock clock;
  TimerQueue q(clock);
  std::vector<uint64_t> fired_at;
  Timer& t = q.Create(5, [&] { fired_at.push_back(clock.NowMs()); });
  t.SetEnabled(true);
  // The loop wakes 0 to 3 ms after each due time, never on time.
  uint64_t lateness[] = {3, 1, 0, 2, 3, 3, 1};
  for (int i = 0; fired_at.size() < 1000; ++i) RunDue(q, clock, *q.NextDueMs() + lateness[i % 7]);
  ASSERT_EQ(fired_at.size(), 1000u);
  // Tick k was due at 5 k: lateness never carries over into the next tick.
  for (size_t k = 0; k < fired_at.size(); ++k) {
    uint64_t due = 5 * (k + 1);
    ASSERT_GE(fired_at[k], due) << "tick " << k;
    ASSERT_LE(fired_at[k], due + 3) << "tick " << k;
  }
  EXPECT_EQ(*q.NextDueMs(), 5005u);
}

TEST(Timer, DueTimersTickInDueOrderTiesInCreationOrder) {
  ManualClock clock;
  TimerQueue q(clock);
  std::string order;
  Timer& a = q.Create(10, [&] { order += 'a'; });
  Timer& b = q.Create(4, [&] { order += 'b'; });
  Timer& c = q.Create(10, [&] { order += 'c'; });
  c.SetEnabled(true);
  a.SetEnabled(true);
  b.SetEnabled(true);
  RunDue(q, clock, 20);
  // b at 4, 8; a and c tie at 10 (a was created first); b at 12, 16; all three tie at 20.
  EXPECT_EQ(order, "bbacbbabc");
}

TEST(Timer, ALoopFarBehindRebasesInsteadOfBursting) {
  ManualClock clock;
  TimerQueue q(clock);
  int ticks = 0;
  Timer& t = q.Create(10, [&] { ++ticks; });
  t.SetEnabled(true);
  // The machine stalled for a second: one tick now, then the schedule goes on from here.
  EXPECT_EQ(RunDue(q, clock, 1000), 1);
  EXPECT_EQ(*q.NextDueMs(), 1010u);
  // Less than the limit behind: every missed tick still comes, in order.
  EXPECT_EQ(RunDue(q, clock, 1200), 20);  // 1010, 1020, ..., 1200
}

TEST(Timer, ATickHandlerCanDisableAndReenableTimers) {
  ManualClock clock;
  TimerQueue q(clock);
  int a_ticks = 0;
  Timer* b_ptr = nullptr;
  Timer& a = q.Create(10, [&] {
    ++a_ticks;
    b_ptr->SetEnabled(true);
  });
  Timer& b = q.Create(10, [&] { b_ptr->SetEnabled(false); });
  b_ptr = &b;
  a.SetEnabled(true);
  RunDue(q, clock, 10);
  EXPECT_EQ(a_ticks, 1);
  // b was enabled at 10, so its first tick is due at 20, together with a's second.
  EXPECT_EQ(*q.NextDueMs(), 20u);
  RunDue(q, clock, 20);
  EXPECT_FALSE(b.Enabled());
  EXPECT_EQ(a_ticks, 2);
}

// A round's timers start one another (a crash starts its ring's timer from the step's tick): how
// late the loop woke must not change which tick comes before which, or a round would not ride the
// same twice.
TEST(Timer, ATimerEnabledByALateTickKeepsTheOrderOfAnOnTimeLoop) {
  auto ticks_in = [](const std::vector<uint64_t>& wake_ms) {
    ManualClock clock;
    TimerQueue q(clock);
    std::vector<std::string> order;
    Timer* ring = nullptr;
    int steps = 0;
    Timer& step = q.Create(5, [&] {
      order.push_back("step");
      if (++steps == 2) ring->SetEnabled(true);
    });
    ring = &q.Create(7, [&] { order.push_back("ring"); });
    step.SetEnabled(true);
    for (uint64_t ms : wake_ms) RunDue(q, clock, ms);
    return order;
  };
  std::vector<uint64_t> on_time;
  for (uint64_t ms = 1; ms <= 40; ++ms) on_time.push_back(ms);
  const auto expected = ticks_in(on_time);
  // step at 5, 10 (starts the ring: 17, 24, 31, 38), 15, 20, ... 40.
  EXPECT_EQ(expected, (std::vector<std::string>{"step", "step", "step", "ring", "step", "ring",
                                                "step", "step", "ring", "step", "ring", "step"}));
  EXPECT_EQ(ticks_in({12, 40}), expected) << "one late wake-up after the ring was started";
  EXPECT_EQ(ticks_in({40}), expected) << "everything in one late wake-up";
}

TEST(Timer, AnIdleTimerWakesNobodyAndResumesOnItsScheduleWithoutABurst) {
  ManualClock clock;
  TimerQueue q(clock);
  bool idle = true;
  std::vector<uint64_t> fired_at;
  Timer& t = q.Create(10, [&] { fired_at.push_back(clock.NowMs()); });
  t.idle = [&] { return idle; };
  t.SetEnabled(true);
  EXPECT_FALSE(q.NextDueMs().has_value()) << "nothing to wake for";
  EXPECT_EQ(RunDue(q, clock, 95), 0);
  EXPECT_TRUE(t.Enabled());
  idle = false;
  // The next tick is the one due at 100 on the schedule from enabling; the nine skipped never come.
  EXPECT_EQ(*q.NextDueMs(), 100u);
  EXPECT_EQ(RunDue(q, clock, 120), 3);
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{120, 120, 120}));
  clock.SetMs(130);
  idle = true;
  EXPECT_EQ(RunDue(q, clock, 200), 0);
  idle = false;
  clock.SetMs(200);
  EXPECT_EQ(*q.NextDueMs(), 200u) << "a tick due right now still comes";
}

TEST(Timer, ANewIntervalRestartsTheScheduleFromNow) {
  ManualClock clock;
  TimerQueue q(clock);
  Timer& t = q.Create(12);
  t.SetEnabled(true);
  clock.SetMs(7);
  t.SetInterval(5);
  EXPECT_EQ(*q.NextDueMs(), 12u);
  t.SetEnabled(false);
  t.SetInterval(20);
  t.SetEnabled(true);
  EXPECT_EQ(*q.NextDueMs(), 27u);
}

// A timer enabled from a leader's tick falls due with the leader, right after it, however late
// the loop ran that tick: enabled alongside it, or plainly from within its tick.
TEST(Timer, ATimerEnabledAlongsideItsLeaderKeepsInStepWhenTheLoopIsLate) {
  struct Case {
    const char* what;
    uint64_t lateness_ms;  // how late the loop wakes for the leader's first tick
  };
  for (const Case& c :
       {Case{"on time", 0}, Case{"a little late", 4}, Case{"later than an interval", 15}}) {
    SCOPED_TRACE(c.what);
    for (bool alongside : {true, false}) {
      ManualClock clock;
      TimerQueue q(clock);
      std::string order;
      Timer& leader = q.Create(10);
      Timer& follower = q.Create(10, [&] { order += "F"; });
      leader.on_tick = [&] {
        order += "L";
        if (order != "L") return;
        if (alongside) {
          follower.EnableAlongside(leader);
        } else {
          follower.SetEnabled(true);
        }
      };
      leader.SetEnabled(true);
      RunDue(q, clock, 10 + c.lateness_ms);
      for (uint64_t t = 20; t <= 50; t += 10) RunDue(q, clock, std::max(t, clock.NowMs()));
      EXPECT_EQ(order, "LLFLFLFLF") << (alongside ? "alongside" : "plainly");
    }
  }
}

TEST(Timer, EnablingAlongsideALeaderThatIsOffStartsFromNow) {
  ManualClock clock;
  TimerQueue q(clock);
  Timer& leader = q.Create(10);
  Timer& t = q.Create(10);
  clock.SetMs(33);
  t.EnableAlongside(leader);
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(*q.NextDueMs(), 43u);
}

}  // namespace
