#include "shell/form4.h"

#include "config/form6.h"
#include "config/form8.h"
#include "platform/menu_panel.h"
#include "shell/form2.h"
#include "shell/program.h"
#include "model/sounds.h"

Form4::Form4(Program& program)
    : window(platform::CreatePanel(program.screen, "Form4")),
      items(window, program.PanelChannel(4), sounds::kSelect),
      panel_channel_(program.PanelChannel(4)),
      program_(program) {
  items.Add(platform::StackedItem(1, "Config Control Options"), [this] { OpenControlOptions(); });
  items.Add(platform::StackedItem(2, "Config A.I. and Speed Options"),
            [this] { OpenSpeedOptions(); });
  items.Add(platform::StackedItem(3, "Config Network Options"), [this] { NetworkOptions(); });
  items.Add(platform::StackedItem(4, "Back to StartMenu"), [this] { BackToStartMenu(); });
}

void Form4::OpenControlOptions() {
  panel_channel_.PlaySound(sounds::kConfig);
  platform::ShowInsteadOf(program_.form6->window, window);
}

void Form4::OpenSpeedOptions() {
  panel_channel_.PlaySound(sounds::kConfig);
  // The bars always open on the values in effect; edits left unsaved earlier are gone.
  program_.form8->ShowSettings(program_.settings);
  platform::ShowInsteadOf(program_.form8->window, window);
}

void Form4::NetworkOptions() {
  // There is no network game: the item answers with its sound and nothing else.
  panel_channel_.PlaySound(sounds::kConfig);
}

void Form4::BackToStartMenu() {
  panel_channel_.PlaySound(sounds::kBack);
  platform::ShowInsteadOf(program_.form2->window, window);
}
