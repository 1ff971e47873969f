#pragma once
#include <array>
#include <functional>

#include "game/fast_finish.h"
#include "game/form1.h"
#include "game/form3.h"
#include "model/player.h"
#include "game/round_step.h"
#include "toolkit/pads.h"
#include "toolkit/sound_channel.h"
#include "toolkit/window.h"

// The game window's side of the round cycle: Runner steps the round (faster once only computer
// riders are left in it, and to its end at once when a player asks), DeadPA to DeadPD animate
// the crashes, Warten brings the prompt back after a round, and the invisible Label10 aborts.
class RoundCycle {
 public:
  // Wires the timers of form1, the Click event of its Label10 and its keys and pad buttons.
  // start_menu: the start menu's window, where the abort spot leads. turn_channels: each
  // player's TurnChannel.
  RoundCycle(Form1& form1, Form3& form3, RoundModel& round, RoundStep step,
             toolkit::Window& start_menu, std::array<toolkit::SoundChannel*, 4> turn_channels);
  RoundCycle(const RoundCycle&) = delete;
  RoundCycle& operator=(const RoundCycle&) = delete;

  RoundStep step;
  // One round step, as Runner runs it (once a tick, or ten times in a fast finish).
  std::function<void()> step_round;
  FastFinish fast_finish;

  // The Timer event of Warten: the round just ended is over (on_round_over), and the prompt
  // returns over its trails.
  void WartenTick();
  // A round has ended and its rings have run out: the moment it is whole, to keep.
  std::function<void()> on_round_over;
  // The Click event of Label10: a running round stops at once with no point for anybody, and
  // the start menu shows. Prompt, countdown, wait and crash animations are left as they are.
  void AbortRound();
  // The KeyPress event of the game window, which has the keys while no panel shows (a round):
  // Space or Esc in a fast finish rides it to its end at once. Any other key, or any moment
  // but a fast finish, changes nothing.
  void KeyPress(int key);
  // A button of any pad on the game window: A or Start as Space, B or Back as Esc.
  void PadButtonPress(toolkit::PadButton button);

 private:
  Form1& form1_;
  Form3& form3_;
  RoundModel& round_;
  toolkit::Window& start_menu_;
};
