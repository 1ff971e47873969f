#pragma once
#include "game/form3.h"
#include "game/rider_seats.h"
#include "toolkit/menu_item.h"
#include "toolkit/screen.h"
#include "toolkit/sound_channel.h"
#include "toolkit/window.h"

class Form2;

// The multiplayer menu: a game for two, three or four players, or back to the start menu.
class Form5 {
 public:
  enum Item : int {
    kTwoPlayerItem = 1,    // "2 Player Game"
    kThreePlayerItem = 2,  // "3 Player Game"
    kFourPlayerItem = 3,   // "4 Player Game"
    kBackItem = 4,         // "Back to StartMenu"
  };

  // Created hidden. panel_channel: this panel's PanelChannel. games: what choosing a game does.
  // start_menu, prompt: where the items lead.
  Form5(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel, GameChooser& games,
        Form2& start_menu, Form3& prompt);

  toolkit::Window& window;
  toolkit::MenuItems items;

 private:
  void StartGame(int player_count);
  void BackToStartMenu();

  // Its own channel: every sound of the panel plays here.
  toolkit::SoundChannel& panel_channel_;
  GameChooser& games_;
  Form2& start_menu_;
  Form3& prompt_;
};
