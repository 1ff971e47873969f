#include "shell/program.h"

#include "config/cfg_file.h"
#include "config/form6.h"
#include "config/form7.h"
#include "config/form8.h"
#include "shell/form2.h"
#include "shell/form4.h"
#include "shell/form5.h"
#include "shell/startup.h"

Program::Program(platform::Backend& backend_in)
    : backend(backend_in),
      timers(backend),
      screen(timers, backend.Text()),
      loop(backend, screen, timers) {
  channels.reserve(shell::kSoundChannels.size());
  for (const shell::ChannelSlot& slot : shell::kSoundChannels)
    channels.emplace_back(backend.Audio(), backend.ProgramFolder(), slot.number, slot.mode,
                          shell::ArmHook(*this, slot));
  form1 = std::make_unique<Form1>(screen);
  form1->window.on_unload = [this] { Shutdown(); };
  form1->ST_Start.on_tick = [this] { shell::StartupTick(*this); };
  shell::CreatePanelsBeforePrompt(*this);
  form3 = std::make_unique<Form3>(screen, *form1, round, settings, PanelChannel(3));
  DIModule::Steering steering{
      keyboards, KeyTable,
      settings,  form1->Runner,
      round,     {&TurnChannel(1), &TurnChannel(2), &TurnChannel(3), &TurnChannel(4)}};
  round_cycle = std::make_unique<RoundCycle>(
      *form1, *form3, round, RoundStep(round, *form1, steering, LoopChannel(), DerezChannel()));
  shell::CreatePanelsAfterPrompt(*this);
  // Esc on the prompt and the abort spot lead to the start menu.
  form3->show_form2 = [this] { form2->window.Show(); };
  round_cycle->show_form2 = [this] { form2->window.Show(); };
}

Program::~Program() = default;

bool Program::Start() { return shell::Startup(*this); }

void Program::Shutdown() {
  if (ended_) return;
  shell::Shutdown(*this);
  ended_ = true;
  loop.Quit();
}
