#pragma once
#include <array>

#include "game/arena_field.h"
#include "toolkit/label.h"
#include "toolkit/picture.h"
#include "toolkit/screen.h"
#include "toolkit/shape.h"
#include "toolkit/sound_channel.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

// The game window: the arena on the left, the title across the top, each player's name and score
// on the right, grey frame bars, the invisible abort spot and the timers of the round.
class Form1 {
 public:
  static constexpr toolkit::Color kGrey = 0x00404040;
  static constexpr toolkit::Color kTitleGreen = 0x0000FF00;
  // The thin frame of the title and side-panel labels.
  static constexpr toolkit::Color kLabelBorder = 0x00808080;
  static constexpr int kStartupPollMs = 10;
  static constexpr int kWartenMs = 2000;

  // startup_channel: the channel of the startup sound, whose end ST_Start waits for.
  Form1(toolkit::Screen& screen, toolkit::SoundChannel& startup_channel);

  toolkit::Window& window;
  toolkit::Picture& Picture1;
  ArenaField arena;
  toolkit::Label& Label5;                       // title
  toolkit::Label& Label10;                      // abort spot: transparent, no text, no border
  std::array<toolkit::Label*, 4> name_labels;   // Label1 to Label4
  std::array<toolkit::Label*, 4> score_labels;  // Label6 to Label9

  // Timers, all disabled at creation except ST_Start.
  toolkit::Timer& ST_Start;
  toolkit::Timer& Runner;
  toolkit::Timer& Warten;
  toolkit::Timer& DeadPA;
  toolkit::Timer& DeadPB;
  toolkit::Timer& DeadPC;
  toolkit::Timer& DeadPD;

  bool StartupPending = false;

  toolkit::Label& ScoreLabel(int player) { return *score_labels[player - 1]; }
  toolkit::Label& NameLabel(int player) { return *name_labels[player - 1]; }
  // DeadPA for player 1 to DeadPD for player 4.
  toolkit::Timer& CrashTimer(int player);
};
