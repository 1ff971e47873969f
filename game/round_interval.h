#pragma once
#include <array>
#include <functional>

#include "game/form1.h"

// One interval of a round at its own pace, whatever the clock does: the round step, then a frame
// of every crash ring that was growing before it. At the normal speed Runner's tick and the
// crash timers' ticks due with it make one interval (the step's timer was made first, so it goes
// first); a fast finish runs ten in one tick, and a round ridden again runs them back to back.
// Each ring's frame comes from its timer's handler.

// Which crash rings are growing now (player 1 to 4).
std::array<bool, 4> RingsGrowing(Form1& form1);
// A frame of each ring that was growing and still is.
void RingFrames(Form1& form1, const std::array<bool, 4>& growing);
// One interval: step_round while Runner is on, then the frames of the rings growing before it.
void RunInterval(Form1& form1, const std::function<void()>& step_round);
