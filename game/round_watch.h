#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "game/form3.h"
#include "game/replay_mark.h"
#include "game/round_history.h"
#include "game/round_log.h"
#include "game/round_parts.h"
#include "game/round_playback.h"
#include "game/standing_game.h"
#include "toolkit/pads.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

// Watching a round again: the last round played, from the prompt (R, or a pad's X), or a replay
// file the game was opened on. The round is ridden from its log on the game's own objects, at a
// speed of the player's choosing, with its sounds; the player can pause it, step it, go back a
// second and start it over. When it ends, or on Esc, the game stands exactly as before watching
// (StandingGame) and the panel it came from shows again. Watching changes no score and no
// setting, and a watched round is never kept as a round played.
//
// Keys, on the mark that shows meanwhile: Right and Left the speed (1/4x, 1x, 4x, 16x); Space
// pauses and goes on; paused, "." rides one step and Left goes back one second of the round;
// Home starts over; Esc ends. A pad: A or Start as Space, B or Back as Esc, X as Home, the D-pad
// as the arrows.
class RoundWatch {
 public:
  // The speeds, slowest first: how many of the round's intervals go by in how many.
  struct Speed {
    int intervals;
    int per;
    const char* name;
  };
  static constexpr std::array<Speed, 4> kSpeeds = {Speed{1, 4, "1/4x"}, Speed{1, 1, "1x"},
                                                   Speed{4, 1, "4x"}, Speed{16, 1, "16x"}};
  static constexpr int kNormalSpeed = 1;
  // How long the end of the watched round stands before the game is back.
  static constexpr int kEndHoldMs = 1000;
  static constexpr int kGoBackMs = 1000;
  static constexpr int kKeyR = 'r';
  static constexpr int kKeyStep = '.';

  // Wires R and the pad's X at the prompt (form3) and the mark's keys.
  RoundWatch(RoundParts parts, Form3& form3, ReplayMark& mark);
  RoundWatch(const RoundWatch&) = delete;
  RoundWatch& operator=(const RoundWatch&) = delete;

  // The round just finished, for R at the prompt: its log, its final hash set.
  void SetLastRound(const RoundLog& log) { last_round_ = log; }
  const std::optional<RoundLog>& LastRound() const { return last_round_; }

  // R at the prompt: the last round from its start; the prompt comes back after. False, and
  // nothing done, without a round to watch or while the countdown runs.
  bool WatchAgain();
  // Watches the log's round over what shows now; back_to shows after. Returns why the log cannot
  // be watched, or "" once watching.
  std::string Watch(const RoundLog& log, toolkit::Window& back_to);

  bool Watching() const { return watching_; }
  bool Paused() const { return paused_; }
  int SpeedIndex() const { return speed_; }

  // The mark's events.
  void KeyPress(int key);
  void Navigate(toolkit::Nav nav);
  void PadButtonPress(toolkit::PadButton button);
  // The game as it stood, and the panel watching came from.
  void Finish();

 private:
  // The round on from the start of watching, and its history begun.
  std::string StartOver();
  // A tick of the watch timer: the intervals of the speed, then the end held a moment.
  void Advance();
  // One interval of the round, or of its rings once its steps are over; false when all is over.
  bool Interval();
  bool Over() const;
  // The loop sound stopped, if it runs.
  void StopLoop();
  void SetPaused(bool paused);
  void StepOnce();
  void GoBack();
  void ChangeSpeed(int by);
  // The watch timer's pace for the speed (or the end's hold), and the mark.
  void Refresh();

  RoundParts parts_;
  Form3& form3_;
  ReplayMark& mark_;
  toolkit::Timer& timer_;
  RoundPlayback playback_;
  std::optional<RoundHistory> history_;
  StandingGame standing_;
  std::optional<RoundLog> last_round_;
  RoundLog watched_;
  toolkit::Window* back_to_ = nullptr;
  bool watching_ = false;
  bool paused_ = false;
  bool ended_ = false;
  int speed_ = kNormalSpeed;
};
