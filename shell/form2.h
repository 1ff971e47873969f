#pragma once
#include "game/form1.h"
#include "game/form3.h"
#include "game/rider_seats.h"
#include "toolkit/backend.h"
#include "toolkit/menu_item.h"
#include "toolkit/screen.h"
#include "toolkit/sound_channel.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

class Form4;
class Form5;

// The start menu: a single-player game, the multiplayer menu, the options menu, and the way out.
// Its Timer1 is the exit watcher: once "Terminate Game" has asked for the end, it unloads the
// game window as soon as this panel's channel has fallen silent.
class Form2 {
 public:
  enum Item : int {
    kSinglePlayerItem = 1,  // "Start SinglePlayer Game"
    kMultiPlayerItem = 2,   // "Start MultiPlayer Game"
    kOptionsItem = 3,       // "Config Game Options"
    kTerminateItem = 4,     // "Terminate Game"
  };
  static constexpr int kExitWatchMs = 10;
  // How long the program thread stands still after the goodbye text is on the screen.
  static constexpr int kExitPauseMs = 300;

  // Created hidden. backend: what the goodbye pause blocks. panel_channel: this panel's
  // PanelChannel, which also arms the exit watcher. games: what choosing a game does. form1:
  // the game window, unloaded at the end. prompt, options_menu, multiplayer_menu: where the items
  // lead.
  Form2(toolkit::Screen& screen, toolkit::Backend& backend, toolkit::SoundChannel& panel_channel,
        GameChooser& games, Form1& form1, Form3& prompt, Form4& options_menu,
        Form5& multiplayer_menu);

  toolkit::Window& window;
  toolkit::MenuItems items;
  toolkit::Timer& Timer1;
  bool ExitRequested = false;

 private:
  void StartSinglePlayer();
  void OpenMultiPlayer();
  void OpenOptions();
  void TerminateGame();
  void WatchExit();

  toolkit::Backend& backend_;
  // Its own channel: every sound of the panel plays here.
  toolkit::SoundChannel& panel_channel_;
  GameChooser& games_;
  Form1& form1_;
  Form3& prompt_;
  Form4& options_menu_;
  Form5& multiplayer_menu_;
};
