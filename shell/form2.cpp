#include "shell/form2.h"

#include "game/form3.h"
#include "platform/menu_panel.h"
#include "shell/form4.h"
#include "shell/form5.h"
#include "shell/program.h"
#include "model/sounds.h"

Form2::Form2(Program& program)
    : window(platform::CreatePanel(program.screen, "Form2")),
      items(window, program.PanelChannel(2), sounds::kSelect),
      Timer1(window.AddTimer(kExitWatchMs, [this] { WatchExit(); })),
      panel_channel_(program.PanelChannel(2)),
      program_(program) {
  items.Add(platform::StackedItem(1, "Start SinglePlayer Game"), [this] { StartSinglePlayer(); });
  items.Add(platform::StackedItem(2, "Start MultiPlayer Game"), [this] { OpenMultiPlayer(); });
  items.Add(platform::StackedItem(3, "Config Game Options"), [this] { OpenOptions(); });
  items.Add(platform::StackedItem(4, "Terminate Game"), [this] { TerminateGame(); });
  // The watcher runs from the moment the panel exists; it acts only once the end is asked for,
  // so until then the loop need not wake for it.
  Timer1.idle = [this] { return !ExitRequested; };
  Timer1.SetEnabled(true);
}

void Form2::StartSinglePlayer() {
  panel_channel_.PlaySound(sounds::kMatchStart);
  program_.round.GameMode = SinglePlayer;
  program_.round.PlayerCount = 1;
  platform::ShowInsteadOf(program_.form3->window, window);
}

void Form2::OpenMultiPlayer() {
  panel_channel_.PlaySound(sounds::kConfig);
  platform::ShowInsteadOf(program_.form5->window, window);
}

void Form2::OpenOptions() {
  panel_channel_.PlaySound(sounds::kConfig);
  platform::ShowInsteadOf(program_.form4->window, window);
}

void Form2::TerminateGame() {
  items.Item(4).label.SetText("End Of Line ...");
  // The channel's arm hook enables Timer1 again.
  panel_channel_.PlaySound(sounds::kExit);
  window.Repaint();
  // Input that arrives meanwhile waits; the exit sound plays on.
  program_.backend.Pause(kExitPauseMs);
  ExitRequested = true;
}

void Form2::WatchExit() {
  if (ExitRequested && !panel_channel_.IsPlaying()) program_.form1->window.Unload();
}
