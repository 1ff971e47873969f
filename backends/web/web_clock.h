#pragma once
#include <cstdint>

#include "toolkit/clock.h"

namespace toolkit::web {

// The page's time. Real: whole milliseconds of the page's monotonic clock since the game
// started. Manual (the test build's page, for its tests): time stands still until a test moves
// its target on (AdvanceTo), and then jumps from deadline to deadline, as the headless clock
// does, so a test can stop the game at any step.
class WebClock : public Clock {
 public:
  enum class Mode { kReal, kManual };
  explicit WebClock(Mode mode);

  uint64_t NowMs() const override;
  Mode mode() const { return mode_; }

  // Gives the thread back to the browser until deadline_ms or until input wakes it (Wake); a
  // deadline within a frame is met at the next display refresh, where every step then due is
  // taken in order, so the game wakes once a refresh rather than once a step.
  // Manual: returns at once with the clock moved towards the deadline when the target allows.
  void WaitUntil(uint64_t deadline_ms);
  // Time that passes without the browser being asked (a blocking pause): real, a sleep in which
  // input only queues; manual, the clock moves on by ms.
  void PassMs(int ms);

  // Manual: lets the time run on to ms, waking a wait; it then stops there again.
  void AdvanceTo(uint64_t ms);
  // Manual: whether the game waits for the time to be moved on.
  bool Waiting() const { return waiting_; }

 private:
  Mode mode_;
  double origin_ms_;  // the page's clock at the start, real mode
  uint64_t manual_now_ms_ = 0;
  uint64_t manual_target_ms_ = 0;
  bool waiting_ = false;
};

// Ends a WaitUntil in progress early (input arrived); nothing when none is in progress.
void Wake();

}  // namespace toolkit::web
