#pragma once
#include <cstdint>

#include "toolkit/clock.h"

namespace toolkit::headless {

// The test clock: time moves only when a test (or the headless event loop) moves it.
class ManualClock : public Clock {
 public:
  uint64_t NowMs() const override { return now_ms_; }
  void SetMs(uint64_t now_ms) { now_ms_ = now_ms; }
  void AdvanceMs(uint64_t ms) { now_ms_ += ms; }

 private:
  uint64_t now_ms_ = 0;
};

}  // namespace toolkit::headless
