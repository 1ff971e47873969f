#include "shell/program.h"

#include "game/module2.h"

Program::Program(platform::Backend& backend_in)
    : backend(backend_in),
      timers(backend),
      screen(timers, backend.Text()),
      loop(backend, screen, timers) {
  channels.reserve(shell::kSoundChannels.size());
  for (const shell::ChannelSlot& slot : shell::kSoundChannels)
    channels.emplace_back(backend.Audio(), backend.ProgramFolder(), slot);
  form1 = std::make_unique<Form1>(screen);
  form1->window.on_unload = [this] { Shutdown(); };
}

Program::~Program() = default;

bool Program::Start() {
  std::string error;
  if (!backend.SetupDisplay(&error)) {
    backend.ReportFatal(error);
    return false;
  }
  form1->window.Show();
  KeyMod::BuildKeyTable(KeyTable);
  Module2::ResetRound(round, *form1, settings.SpeedInterval);
  Module2::ResetArena(*form1);
  // For now Esc leaves the game window.
  form1->window.on_key_press = [this](int key) {
    if (key == 27) form1->window.Unload();
  };
  return true;
}

void Program::Shutdown() {
  if (ended_) return;
  backend.RestoreDisplay();
  ended_ = true;
  loop.Quit();
}
