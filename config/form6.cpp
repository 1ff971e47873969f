/*
 * Builds the control options panel from a table of four player items in a two-by-two grid plus a
 * stacked back item. Choosing a player points the key panel at that player and shows it in this
 * panel's place, while Back returns to the options menu.
 */
#include "config/form6.h"

#include "config/form7.h"
#include "model/sounds.h"
#include "menus/menu_panel.h"

namespace {

struct PlayerItem {
  toolkit::MenuItemLayout layout;
  int player;
};

// "Player  1 Keys" has two blanks, as it always had (docs/quirks.md).
constexpr PlayerItem kPlayerItems[] = {
    {menus::HalfItem(Form6::kPlayer1Item, 0, 0, "Player  1 Keys"), 1},
    {menus::HalfItem(Form6::kPlayer2Item, 1, 0, "Player 2 Keys"), 2},
    {menus::HalfItem(Form6::kPlayer3Item, 0, 1, "Player 3 Keys"), 3},
    {menus::HalfItem(Form6::kPlayer4Item, 1, 1, "Player 4 Keys"), 4},
};

}  // namespace

Form6::Form6(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
             toolkit::Window& options_menu, Form7& key_panel)
    : window(menus::CreatePanel(screen, "Form6")),
      items(window, panel_channel, sounds::kSelect),
      panel_channel_(panel_channel),
      options_menu_(options_menu),
      key_panel_(key_panel) {
  for (const PlayerItem& item : kPlayerItems) {
    const int player = item.player;
    // The player number is copied into each callback, so every item opens the key panel for its
    // own player.
    items.Add(item.layout, [this, player] { ChoosePlayer(player); });
  }
  items.Add(menus::StackedItem(kBackItem, "Back to ConfigMenu"), [this] { BackToConfigMenu(); });
  items.back_item = kBackItem;
}

void Form6::ChoosePlayer(int player) {
  panel_channel_.PlaySound(sounds::kConfig);
  // The key panel is filled for the player before it is shown, so it never appears with another
  // player's keys.
  key_panel_.OpenFor(player);
  menus::ShowInsteadOf(key_panel_.window, window);
}

void Form6::BackToConfigMenu() {
  panel_channel_.PlaySound(sounds::kBack);
  menus::ShowInsteadOf(options_menu_, window);
}
