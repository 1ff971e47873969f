#pragma once
#include "config/form6.h"
#include "config/form8.h"
#include "model/settings.h"
#include "toolkit/menu_item.h"
#include "toolkit/screen.h"
#include "toolkit/sound_channel.h"
#include "toolkit/window.h"

class Form2;
class NetworkPanel;

// The options menu: the key panels, the speed and A.I. panel, the network panel, and back to the
// start menu.
class Form4 {
 public:
  enum Item : int {
    kControlItem = 1,  // "Config Control Options"
    kSpeedItem = 2,    // "Config A.I. and Speed Options"
    kNetworkItem = 3,  // "Config Network Options"
    kBackItem = 4,     // "Back to StartMenu"
  };

  // Created hidden. panel_channel: this panel's PanelChannel. settings: the values the speed
  // panel opens on. start_menu, control_panel, speed_panel, network_panel: where the items lead.
  Form4(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
        const GameSettings& settings, Form2& start_menu, Form6& control_panel, Form8& speed_panel,
        NetworkPanel& network_panel);

  toolkit::Window& window;
  toolkit::MenuItems items;

 private:
  void OpenControlOptions();
  void OpenSpeedOptions();
  void NetworkOptions();
  void BackToStartMenu();

  // Its own channel: every sound of the panel plays here.
  toolkit::SoundChannel& panel_channel_;
  const GameSettings& settings_;
  Form2& start_menu_;
  Form6& control_panel_;
  Form8& speed_panel_;
  NetworkPanel& network_panel_;
};
