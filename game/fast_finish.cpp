#include "game/fast_finish.h"

#include <array>

#include "game/round_interval.h"

bool FastFinish::On() const {
  if (speed_up <= 1 || !form1_.Runner.Enabled()) return false;
  bool computer_riders = false;
  for (int p = 1; p <= 4; ++p) {
    if (round_.ByComputer(p)) {
      computer_riders = true;
    } else if (p <= round_.PlayerCount && round_.PlayerOf(p).Alive) {
      return false;
    }
  }
  return computer_riders;
}

void FastFinish::RunnerTick(const std::function<void()>& step_round) {
  if (!On()) {
    const std::array<bool, 4> growing = RingsGrowing(form1_);
    step_round();
    // The fast finish starts with this step: the crash timers are held from now on, so this
    // interval's frames come from here.
    if (On()) RingFrames(form1_, growing);
    return;
  }
  for (int i = 0; i < speed_up; ++i) RunInterval(form1_, step_round);
}

bool FastFinish::Skip(const std::function<void()>& step_round) {
  if (!On()) return false;
  for (toolkit::SoundChannel* channel : turn_channels_) channel->SetMuted(true);
  while (form1_.Runner.Enabled()) RunnerTick(step_round);
  for (toolkit::SoundChannel* channel : turn_channels_) channel->SetMuted(false);
  return true;
}
