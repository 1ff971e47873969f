#pragma once
#include "platform/menu_item.h"
#include "platform/screen.h"
#include "platform/sound_channel.h"
#include "platform/window.h"

class Form7;

// The control options panel: which player's keys to edit, or back to the options menu.
class Form6 {
 public:
  static constexpr int kBackItem = 4;  // Label4, "Back to ConfigMenu"

  // Created hidden. panel_channel: this panel's PanelChannel. options_menu: the options menu's
  // window, where "Back to ConfigMenu" leads.
  Form6(platform::Screen& screen, platform::SoundChannel& panel_channel,
        platform::Window& options_menu);

  // The key panel that the player items open. The panels are created in the order of their
  // numbers, so it comes after this one and the Program links it here once it exists.
  void LinkKeyPanel(Form7& form7) { form7_ = &form7; }

  platform::Window& window;
  platform::MenuItems items;

 private:
  void ChoosePlayer(int player);
  void BackToConfigMenu();

  platform::SoundChannel& panel_channel_;
  platform::Window& options_menu_;
  Form7* form7_ = nullptr;
};
