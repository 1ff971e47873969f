#include "shell/form5.h"

#include "platform/menu_panel.h"
#include "shell/form2.h"
#include "shell/program.h"
#include "model/sounds.h"

Form5::Form5(Program& program)
    : window(platform::CreatePanel(program.screen, "Form5")),
      items(window, program.PanelChannel(5), sounds::kSelect),
      panel_channel_(program.PanelChannel(5)),
      program_(program) {
  items.Add(platform::StackedItem(1, "2 Player Game"), [this] { StartGame(2); });
  items.Add(platform::StackedItem(2, "3 Player Game"), [this] { StartGame(3); });
  items.Add(platform::StackedItem(3, "4 Player Game"), [this] { StartGame(4); });
  items.Add(platform::StackedItem(4, "Back to StartMenu"), [this] { BackToStartMenu(); });
}

void Form5::StartGame(int player_count) {
  panel_channel_.PlaySound(sounds::kMatchStart);
  program_.round.GameMode = MultiPlayer;
  program_.round.PlayerCount = static_cast<uint8_t>(player_count);
  platform::ShowInsteadOf(program_.form3->window, window);
}

void Form5::BackToStartMenu() {
  panel_channel_.PlaySound(sounds::kBack);
  platform::ShowInsteadOf(program_.form2->window, window);
}
