#pragma once
#include "platform/menu_item.h"
#include "platform/sound_channel.h"
#include "platform/timer.h"
#include "platform/window.h"

class Program;

// The start menu: a single-player game, the multiplayer menu, the options menu, and the way out.
// Its Timer1 is the exit watcher: once "Terminate Game" has asked for the end, it unloads the
// game window as soon as this panel's channel has fallen silent.
class Form2 {
 public:
  static constexpr int kExitWatchMs = 10;
  // How long the program thread stands still after the goodbye text is on the screen.
  static constexpr int kExitPauseMs = 300;

  explicit Form2(Program& program);

  platform::Window& window;
  platform::MenuItems items;
  platform::Timer& Timer1;
  bool ExitRequested = false;

 private:
  void StartSinglePlayer();
  void OpenMultiPlayer();
  void OpenOptions();
  void TerminateGame();
  void WatchExit();

  // Its own channel: every sound of the panel plays here.
  platform::SoundChannel& panel_channel_;
  Program& program_;
};
