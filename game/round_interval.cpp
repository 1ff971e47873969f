/*
 * One interval notes the growing rings, steps the round if Runner is on, then frames those rings.
 */
#include "game/round_interval.h"

std::array<bool, 4> RingsGrowing(Form1& form1) {
  std::array<bool, 4> growing{};
  for (int p = 1; p <= 4; ++p) growing[p - 1] = form1.CrashTimer(p).Enabled();
  return growing;
}

void RingFrames(Form1& form1, const std::array<bool, 4>& growing) {
  for (int p = 1; p <= 4; ++p) {
    toolkit::Timer& timer = form1.CrashTimer(p);
    // A ring started by this step waits for the next interval.
    if (growing[p - 1] && timer.Enabled() && timer.on_tick) timer.on_tick();
  }
}

void RunInterval(Form1& form1, const std::function<void()>& step_round) {
  const std::array<bool, 4> growing = RingsGrowing(form1);
  if (form1.Runner.Enabled()) step_round();
  RingFrames(form1, growing);
}
