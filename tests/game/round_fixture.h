#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/form1.h"
#include "game/form3.h"
#include "game/module2.h"
#include "game/rider_seats.h"
#include "model/player.h"
#include "backends/headless/headless_audio.h"
#include "shell/program.h"
#include "support/test_program.h"

namespace round_testing {

// A player's colour as the arena reads it.
inline int32_t ColorOf(int player) { return static_cast<int32_t>(LookOf(player).color); }

// One crash as the round step left it.
struct Crash {
  int round = 0;  // 1 for the first round of the program
  int player = 0;
  int step = 0;  // step of that round, the first step is 1
  int x = 0;
  int y = 0;
  bool operator==(const Crash&) const = default;
};

inline std::string ToString(const Crash& c) {
  return "round " + std::to_string(c.round) + " player " + std::to_string(c.player) + " step " +
         std::to_string(c.step) + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

// A headless program as the menus leave it once a game is chosen, with the round steps counted
// and every crash recorded. The start menu is out of the way: the startup watcher is off.
class RoundHarness {
 public:
  struct Options {
    int16_t speed_interval_ms = 12;
  };
  static constexpr int kLoopChannel = 1;
  static constexpr int kDerezChannel = 2;
  static constexpr int kForm3Channel = 8;
  static constexpr int TurnChannelNumber(int player) { return 2 + player; }

  RoundHarness() : RoundHarness(Options{}) {}
  explicit RoundHarness(int16_t speed_interval_ms) : RoundHarness(Options{speed_interval_ms}) {}
  explicit RoundHarness(Options options) {
    program.Start();
    // After startup: a loaded configuration would otherwise win.
    program.settings.SpeedInterval = options.speed_interval_ms;
    form1.ST_Start.SetEnabled(false);
    program.keyboards.CreateKeyboards(h.backend);
    // Count steps around the real step, however many a tick of Runner runs.
    std::function<void()>& step_round = program.round_cycle.step_round;
    step_round = [this, step = step_round] {
      if (round.Steps == 0) {
        ++rounds;
        step_in_round = 0;
      }
      ++step_in_round;
      bool was_alive[4];
      for (int p = 1; p <= 4; ++p) was_alive[p - 1] = round.PlayerOf(p).Alive;
      step();
      for (int p = 1; p <= 4; ++p) {
        const Player& pl = round.PlayerOf(p);
        if (was_alive[p - 1] && !pl.Alive)
          crashes.push_back({rounds, p, step_in_round, pl.x, pl.y});
      }
      if (after_step) after_step();
    };
  }

  testing_support::HeadlessProgram h;
  Program& program = h.program;
  Form1& form1 = program.form1;
  Form3& form3 = program.form3;
  RoundModel& round = program.round;
  ArenaField& arena = form1.arena;
  toolkit::headless::HeadlessAudioDevice& audio = h.audio();

  // Runs after every round step, once its crashes are recorded.
  std::function<void()> after_step;

  // The abort spot and Esc lead here.
  bool StartMenuShown() const { return program.form2.window.Visible(); }
  int rounds = 0;
  int step_in_round = 0;
  std::vector<Crash> crashes;

  int Interval() const { return program.settings.SpeedInterval; }

  // Moves the clock on by ms, running every timer due on the way, those due at the very end
  // included.
  void Advance(uint64_t ms) { h.Run(ms); }

  // What the menus do when a game is chosen: the seats (with the computer riders the settings
  // ask for), the mode and the prompt, centred.
  void ChooseGame(int players) {
    program.game_chooser.Choose(players);
    form3.window.Move(327 - Form3::kWidth / 2, 300 - Form3::kHeight / 2);
    form3.window.Show();
  }
  // Space at the prompt and the whole countdown: the clock stands where Runner was enabled.
  void StartRound() {
    h.KeyPress(Form3::kSpace);
    Advance(5 * Form3::kCountdownTickMs);
  }
  // Lets n round steps' worth of time pass.
  void RunSteps(int n) { Advance(static_cast<uint64_t>(n) * Interval()); }
  // Runs until the round has ended (Runner off) or max_steps have passed.
  void RunRoundToEnd(int max_steps = 5000) {
    for (int i = 0; i < max_steps && form1.Runner.Enabled(); ++i) RunSteps(1);
  }

  // A round set up by hand, for rules that need players in particular places: the field
  // cleared (no pads), every player dead, the game mode and count given, and Runner on so that
  // steering works. Place players with Place, then call Step.
  void ArmBareRound(int players, uint8_t game_mode) {
    arena.ClearField();
    round.Steps = 0;
    round.PlayerCount = static_cast<uint8_t>(players);
    round.GameMode = game_mode;
    for (Player& p : round.players) p.Alive = false;
    form1.Runner.SetInterval(Interval());
    for (int p = 1; p <= 4; ++p) form1.CrashTimer(p).SetInterval(Interval());
    form1.Runner.SetEnabled(true);
  }
  void Place(int player, int x, int y, uint8_t direction) {
    Player& p = round.PlayerOf(player);
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.Direction = direction;
    p.Alive = true;
  }
  // One round step right now, through the timer's handler (steps and crashes are counted).
  void Step() { form1.Runner.on_tick(); }

  void Hold(uint8_t code) { h.backend.SetKey(code, true); }
  void Release(uint8_t code) { h.backend.SetKey(code, false); }

  int32_t Pixel(int x, int y) const { return arena.ReadPixel(x, y); }
};

}  // namespace round_testing
