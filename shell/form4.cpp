/*
 * Builds the options menu as four stacked items, each leading to another panel. Every choice plays
 * a sound on this panel's own channel and then shows its target window in place of this one. The
 * speed panel is loaded with the settings in effect, and the network panel is refreshed just
 * before it shows.
 */
#include "shell/form4.h"

#include "model/sounds.h"
#include "menus/menu_panel.h"
#include "shell/form2.h"
#include "shell/network_panel.h"

Form4::Form4(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
             const GameSettings& settings, Form2& start_menu, Form6& control_panel,
             Form8& speed_panel, NetworkPanel& network_panel)
    : window(menus::CreatePanel(screen, "Form4")),
      items(window, panel_channel, sounds::kSelect),
      panel_channel_(panel_channel),
      settings_(settings),
      start_menu_(start_menu),
      control_panel_(control_panel),
      speed_panel_(speed_panel),
      network_panel_(network_panel) {
  items.Add(menus::StackedItem(kControlItem, "Config Control Options"),
            [this] { OpenControlOptions(); });
  items.Add(menus::StackedItem(kSpeedItem, "Config A.I. and Speed Options"),
            [this] { OpenSpeedOptions(); });
  items.Add(menus::StackedItem(kNetworkItem, "Config Network Options"),
            [this] { NetworkOptions(); });
  items.Add(menus::StackedItem(kBackItem, "Back to StartMenu"), [this] { BackToStartMenu(); });
  // Naming a back item lets Esc choose "Back to StartMenu"; the start menu names none.
  items.back_item = kBackItem;
}

void Form4::OpenControlOptions() {
  panel_channel_.PlaySound(sounds::kConfig);
  menus::ShowInsteadOf(control_panel_.window, window);
}

void Form4::OpenSpeedOptions() {
  panel_channel_.PlaySound(sounds::kConfig);
  // The bars always open on the values in effect; edits left unsaved earlier are gone.
  speed_panel_.ShowSettings(settings_);
  menus::ShowInsteadOf(speed_panel_.window, window);
}

void Form4::NetworkOptions() {
  panel_channel_.PlaySound(sounds::kConfig);
  // Refreshed before showing, so the panel reflects the room state now rather than when it last
  // closed.
  network_panel_.Refresh();
  menus::ShowInsteadOf(network_panel_.window, window);
}

void Form4::BackToStartMenu() {
  panel_channel_.PlaySound(sounds::kBack);
  menus::ShowInsteadOf(start_menu_.window, window);
}
