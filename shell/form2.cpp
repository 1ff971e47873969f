#include "shell/form2.h"

#include "model/sounds.h"
#include "menus/menu_panel.h"
#include "shell/form4.h"
#include "shell/form5.h"

Form2::Form2(toolkit::Screen& screen, toolkit::Backend& backend,
             toolkit::SoundChannel& panel_channel, GameChooser& games, Form1& form1, Form3& prompt,
             Form4& options_menu, Form5& multiplayer_menu)
    : window(menus::CreatePanel(screen, "Form2")),
      items(window, panel_channel, sounds::kSelect),
      Timer1(window.AddTimer(kExitWatchMs, [this] { WatchExit(); })),
      backend_(backend),
      panel_channel_(panel_channel),
      games_(games),
      form1_(form1),
      prompt_(prompt),
      options_menu_(options_menu),
      multiplayer_menu_(multiplayer_menu) {
  items.Add(menus::StackedItem(kSinglePlayerItem, "Start SinglePlayer Game"),
            [this] { StartSinglePlayer(); });
  items.Add(menus::StackedItem(kMultiPlayerItem, "Start MultiPlayer Game"),
            [this] { OpenMultiPlayer(); });
  items.Add(menus::StackedItem(kOptionsItem, "Config Game Options"), [this] { OpenOptions(); });
  items.Add(menus::StackedItem(kTerminateItem, "Terminate Game"), [this] { TerminateGame(); });
  // No back item: Esc here does nothing, so nobody ends the game by accident.
  // The watcher runs from the moment the panel exists; it acts only once the end is asked for,
  // so until then the loop need not wake for it. Every sound of the panel's channel arms it.
  Timer1.idle = [this] { return !ExitRequested; };
  Timer1.SetEnabled(true);
  panel_channel_.SetArmHook([this] { Timer1.SetEnabled(true); });
}

void Form2::StartSinglePlayer() {
  panel_channel_.PlaySound(sounds::kMatchStart);
  games_.Choose(1);
  menus::ShowInsteadOf(prompt_.window, window);
}

void Form2::OpenMultiPlayer() {
  panel_channel_.PlaySound(sounds::kConfig);
  menus::ShowInsteadOf(multiplayer_menu_.window, window);
}

void Form2::OpenOptions() {
  panel_channel_.PlaySound(sounds::kConfig);
  menus::ShowInsteadOf(options_menu_.window, window);
}

void Form2::TerminateGame() {
  items.Item(kTerminateItem).label.SetText("End Of Line ...");
  // The channel's arm hook enables Timer1 again.
  panel_channel_.PlaySound(sounds::kExit);
  window.Repaint();
  // Input that arrives meanwhile waits; the exit sound plays on.
  backend_.Pause(kExitPauseMs);
  ExitRequested = true;
}

void Form2::WatchExit() {
  if (ExitRequested && !panel_channel_.IsPlaying()) form1_.window.Unload();
}
