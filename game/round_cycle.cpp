/*
 * Wires the game window's timers, abort spot, keys and pad buttons in the constructor. Each
 * handler captures this, so the object must outlive form1's events, and copying is deleted.
 * Runner's tick goes through the fast finish, which runs step_round once or ten times; the crash
 * timers idle while it does.
 */
#include "game/round_cycle.h"

#include "game/crash_animation.h"

RoundCycle::RoundCycle(Form1& form1, Form3& form3, RoundModel& round, RoundStep step_in,
                       toolkit::Window& start_menu,
                       std::array<toolkit::SoundChannel*, 4> turn_channels)
    : step(step_in),
      fast_finish(form1, round, turn_channels),
      form1_(form1),
      form3_(form3),
      round_(round),
      start_menu_(start_menu) {
  // Set before any handler can fire, and always calls the member step.
  step_round = [this] { step.StepRound(); };
  form1_.Runner.on_tick = [this] { fast_finish.RunnerTick(step_round); };
  for (int p = 1; p <= 4; ++p) {
    // p is captured by value, so each timer animates its own player.
    form1_.CrashTimer(p).on_tick = [this, p] {
      AnimateCrash(round_.PlayerOf(p), form1_.arena, form1_.CrashTimer(p));
    };
    // In a fast finish Runner's ticks run the rings' frames.
    form1_.CrashTimer(p).idle = [this] { return fast_finish.On(); };
  }
  form1_.Warten.on_tick = [this] { WartenTick(); };
  form1_.Label10.on_click = [this] { AbortRound(); };
  form1_.window.on_key_press = [this](int key) { KeyPress(key); };
  form1_.window.on_pad_button = [this](toolkit::PadButton button) { PadButtonPress(button); };
}

void RoundCycle::WartenTick() {
  if (on_round_over) on_round_over();
  form3_.window.Show();
  // Disabled after its first tick, so the prompt returns once per round.
  form1_.Warten.SetEnabled(false);
}

void RoundCycle::AbortRound() {
  // Runner stops first so no further step runs after the abort.
  form1_.Runner.SetEnabled(false);
  start_menu_.Show();
  step.StopLoop();
}

void RoundCycle::KeyPress(int key) {
  if (key == Form3::kSpace || key == Form3::kEsc) fast_finish.Skip(step_round);
}

void RoundCycle::PadButtonPress(toolkit::PadButton button) {
  // A, Start, B and Back stand for Space or Esc, as at the prompt; X is the prompt's R.
  if (button != toolkit::PadButton::X) fast_finish.Skip(step_round);
}
