#include "config/form6.h"

#include <cassert>

#include "config/form7.h"
#include "platform/menu_panel.h"
#include "model/sounds.h"

namespace {

struct PlayerItem {
  platform::MenuItemLayout layout;
  int player;
};

// Item numbers follow the labels: the fourth player's item is number 5 (Label5), since 4 is the
// back item. "Player  1 Keys" has two blanks, as it always had.
constexpr PlayerItem kPlayerItems[] = {
    {platform::HalfItem(1, 0, 0, "Player  1 Keys"), 1},
    {platform::HalfItem(2, 1, 0, "Player 2 Keys"), 2},
    {platform::HalfItem(3, 0, 1, "Player 3 Keys"), 3},
    {platform::HalfItem(5, 1, 1, "Player 4 Keys"), 4},
};

}  // namespace

Form6::Form6(platform::Screen& screen, platform::SoundChannel& panel_channel,
             platform::Window& options_menu)
    : window(platform::CreatePanel(screen, "Form6")),
      items(window, panel_channel, sounds::kSelect),
      panel_channel_(panel_channel),
      options_menu_(options_menu) {
  for (const PlayerItem& item : kPlayerItems) {
    const int player = item.player;
    items.Add(item.layout, [this, player] { ChoosePlayer(player); });
  }
  items.Add(platform::StackedItem(kBackItem, "Back to ConfigMenu"), [this] { BackToConfigMenu(); });
}

void Form6::ChoosePlayer(int player) {
  panel_channel_.PlaySound(sounds::kConfig);
  assert(form7_ != nullptr && "the Program links the key panel before anything is shown");
  form7_->OpenFor(player);
  platform::ShowInsteadOf(form7_->window, window);
}

void Form6::BackToConfigMenu() {
  panel_channel_.PlaySound(sounds::kBack);
  platform::ShowInsteadOf(options_menu_, window);
}
