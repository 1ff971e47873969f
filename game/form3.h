#pragma once
#include <cstdint>
#include <functional>

#include "model/settings.h"
#include "game/form1.h"
#include "model/player.h"
#include "toolkit/label.h"
#include "toolkit/pads.h"
#include "toolkit/screen.h"
#include "toolkit/sound_channel.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

// The countdown prompt: a small panel over the arena. Space clears the arena, resets the round
// and counts "Ready!", "3", "2", "1", "GO" at one-second ticks, then hides itself and starts the
// round timer; Esc goes back to the start menu. Any pad's A or Start is Space, B or Back Esc.
// R (or a pad's X) asks to watch the last round again, for whoever watches (on_watch_again).
class Form3 {
 public:
  static constexpr int kWidth = 309;
  static constexpr int kHeight = 45;
  static constexpr toolkit::Color kPromptCyan = 0x00FFFF00;
  static constexpr toolkit::Color kFrameTeal = 0x00808000;
  static constexpr int kCountdownTickMs = 1000;
  static constexpr int kSpace = 32;
  static constexpr int kEsc = 27;
  static constexpr const char* kPromptText = "Starten mit Leertaste";

  // Created hidden, as a panel of the game window. panel_channel: this panel's PanelChannel.
  // start_menu: the start menu's window, where Esc leads.
  Form3(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel, Form1& form1,
        RoundModel& round, const GameSettings& settings, toolkit::Window& start_menu);

  toolkit::Window& window;
  toolkit::Label& Label1;  // the prompt text
  toolkit::Timer& GS_Timer;
  int16_t CountdownStep = 0;  // the countdown's next step, 4 down to 0
  // R or a pad's X while no countdown runs.
  std::function<void()> on_watch_again;
  // In a room on the relay, the room reads the prompt's keys first (Space says ready, Esc
  // leaves the room); true when it took the key.
  std::function<bool(int key)> room_keys;

  // The Load event: the prompt text.
  void Load();
  // The KeyPress event, with a character code (32 Space, 27 Esc).
  void KeyPress(int key);
  // A button of any pad: A or Start as Space, B or Back as Esc.
  void PadButtonPress(toolkit::PadButton button);
  // The Timer event of GS_Timer.
  void CountdownTick();
  // "Ready!", then the countdown's ticks: what Space does once the round is set up.
  void StartCountdown();

 private:
  Form1& form1_;
  RoundModel& round_;
  const GameSettings& settings_;
  toolkit::SoundChannel& panel_channel_;
  toolkit::Window& start_menu_;
};
