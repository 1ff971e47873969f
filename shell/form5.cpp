/*
 * Builds the multiplayer menu: three items start a game for 2, 3 or 4 players, and one goes back
 * to the start menu. Starting plays the match-start sound, passes the player count to the game
 * chooser, then shows the prompt in place of this panel.
 */
#include "shell/form5.h"

#include "model/sounds.h"
#include "menus/menu_panel.h"
#include "shell/form2.h"

Form5::Form5(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel, GameChooser& games,
             Form2& start_menu, Form3& prompt)
    : window(menus::CreatePanel(screen, "Form5")),
      items(window, panel_channel, sounds::kSelect),
      panel_channel_(panel_channel),
      games_(games),
      start_menu_(start_menu),
      prompt_(prompt) {
  items.Add(menus::StackedItem(kTwoPlayerItem, "2 Player Game"), [this] { StartGame(2); });
  items.Add(menus::StackedItem(kThreePlayerItem, "3 Player Game"), [this] { StartGame(3); });
  items.Add(menus::StackedItem(kFourPlayerItem, "4 Player Game"), [this] { StartGame(4); });
  items.Add(menus::StackedItem(kBackItem, "Back to StartMenu"), [this] { BackToStartMenu(); });
  // As in the options menu, Esc leads back to the start menu.
  items.back_item = kBackItem;
}

void Form5::StartGame(int player_count) {
  panel_channel_.PlaySound(sounds::kMatchStart);
  games_.Choose(player_count);
  menus::ShowInsteadOf(prompt_.window, window);
}

void Form5::BackToStartMenu() {
  panel_channel_.PlaySound(sounds::kBack);
  menus::ShowInsteadOf(start_menu_.window, window);
}
