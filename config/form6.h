#pragma once
#include "toolkit/menu_item.h"
#include "toolkit/screen.h"
#include "toolkit/sound_channel.h"
#include "toolkit/window.h"

class Form7;

// The control options panel: which player's keys to edit, or back to the options menu.
class Form6 {
 public:
  // The items are numbered after their labels: the fourth player's is 5, since Label4 is the back
  // item (a kept quirk, see docs/quirks.md).
  enum Item : int {
    kPlayer1Item = 1,  // "Player  1 Keys"
    kPlayer2Item = 2,  // "Player 2 Keys"
    kPlayer3Item = 3,  // "Player 3 Keys"
    kBackItem = 4,     // "Back to ConfigMenu"
    kPlayer4Item = 5,  // "Player 4 Keys"
  };

  // Created hidden. panel_channel: this panel's PanelChannel. options_menu: the options menu's
  // window, where "Back to ConfigMenu" leads. key_panel: where the player items lead.
  Form6(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
        toolkit::Window& options_menu, Form7& key_panel);

  toolkit::Window& window;
  toolkit::MenuItems items;

 private:
  void ChoosePlayer(int player);
  void BackToConfigMenu();

  toolkit::SoundChannel& panel_channel_;
  toolkit::Window& options_menu_;
  Form7& key_panel_;
};
