#include "config/form6.h"

#include "config/form7.h"
#include "platform/menu_panel.h"
#include "shell/form4.h"
#include "shell/program.h"

namespace {

struct PlayerItem {
  platform::MenuItemLayout layout;
  int player;
};

// Item numbers follow the labels: the fourth player's item is number 5 (Label5), since 4 is the
// back item. "Player  1 Keys" has two blanks, as it always had.
constexpr PlayerItem kPlayerItems[] = {
    {{1, {32, 32, 113, 17}, {24, 24, 129, 33}, "Player  1 Keys"}, 1},
    {{2, {168, 32, 113, 17}, {160, 24, 129, 33}, "Player 2 Keys"}, 2},
    {{3, {32, 72, 113, 17}, {24, 64, 129, 33}, "Player 3 Keys"}, 3},
    {{5, {168, 72, 113, 17}, {160, 64, 129, 33}, "Player 4 Keys"}, 4},
};

}  // namespace

Form6::Form6(Program& program)
    : window(platform::CreatePanel(program.screen, "Form6")),
      items(window, program.PanelChannel(6)),
      program_(program) {
  for (const PlayerItem& item : kPlayerItems) {
    const int player = item.player;
    items.Add(item.layout, [this, player] { ChoosePlayer(player); });
  }
  items.Add({kBackItem, {32, 152, 241, 17}, {24, 144, 257, 33}, "Back to ConfigMenu"},
            [this] { BackToConfigMenu(); });
}

void Form6::ChoosePlayer(int player) {
  program_.PanelChannel(6).PlaySound("CONFIG.WAV");
  program_.form7->OpenFor(player);
  platform::ShowInsteadOf(program_.form7->window, window);
}

void Form6::BackToConfigMenu() {
  program_.PanelChannel(6).PlaySound("BACK.WAV");
  platform::ShowInsteadOf(program_.form4->window, window);
}
