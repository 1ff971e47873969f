#pragma once
#include <array>

#include "game/arena_field.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/screen.h"
#include "platform/shape.h"
#include "platform/sound_channel.h"
#include "platform/timer.h"
#include "platform/window.h"

// The game window: the arena on the left, the title across the top, each player's name and score
// on the right, grey frame bars, the invisible abort spot and the timers of the round.
class Form1 {
 public:
  static constexpr platform::Color kGrey = 0x00404040;
  static constexpr platform::Color kTitleGreen = 0x0000FF00;
  // The thin frame of the title and side-panel labels.
  static constexpr platform::Color kLabelBorder = 0x00808080;
  static constexpr int kStartupPollMs = 10;
  static constexpr int kWartenMs = 2000;

  // startup_channel: the channel of the startup sound, whose end ST_Start waits for.
  Form1(platform::Screen& screen, platform::SoundChannel& startup_channel);

  platform::Window& window;
  platform::Picture& Picture1;
  ArenaField arena;
  platform::Label& Label5;                       // title
  platform::Label& Label10;                      // abort spot: transparent, no text, no border
  std::array<platform::Label*, 4> name_labels;   // Label1 to Label4
  std::array<platform::Label*, 4> score_labels;  // Label6 to Label9

  // Timers, all disabled at creation except ST_Start.
  platform::Timer& ST_Start;
  platform::Timer& Runner;
  platform::Timer& Warten;
  platform::Timer& DeadPA;
  platform::Timer& DeadPB;
  platform::Timer& DeadPC;
  platform::Timer& DeadPD;

  bool StartupPending = false;

  platform::Label& ScoreLabel(int player) { return *score_labels[player - 1]; }
  platform::Label& NameLabel(int player) { return *name_labels[player - 1]; }
  // DeadPA for player 1 to DeadPD for player 4.
  platform::Timer& CrashTimer(int player);
};
