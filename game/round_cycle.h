#pragma once
#include <functional>

#include "game/fast_finish.h"
#include "game/form1.h"
#include "game/form3.h"
#include "model/player.h"
#include "game/round_step.h"
#include "toolkit/window.h"

// The game window's side of the round cycle: Runner steps the round (faster once only computer
// riders are left in it), DeadPA to DeadPD animate the crashes, Warten brings the prompt back
// after a round, and the invisible Label10 aborts.
class RoundCycle {
 public:
  // Wires the timers of form1 and the Click event of its Label10. start_menu: the start menu's
  // window, where the abort spot leads.
  RoundCycle(Form1& form1, Form3& form3, RoundModel& round, RoundStep step,
             toolkit::Window& start_menu);
  RoundCycle(const RoundCycle&) = delete;
  RoundCycle& operator=(const RoundCycle&) = delete;

  RoundStep step;
  // One round step, as Runner runs it (once a tick, or ten times in a fast finish).
  std::function<void()> step_round;
  FastFinish fast_finish;

  // The Timer event of Warten: the prompt returns, over the trails of the round just ended.
  void WartenTick();
  // The Click event of Label10: a running round stops at once with no point for anybody, and
  // the start menu shows. Prompt, countdown, wait and crash animations are left as they are.
  void AbortRound();

 private:
  Form1& form1_;
  Form3& form3_;
  RoundModel& round_;
  toolkit::Window& start_menu_;
};
