#include "shell/startup.h"

#include <iostream>
#include <memory>
#include <string>

#include "config/cfg_file.h"
#include "config/config_location.h"
#include "config/form6.h"
#include "config/form7.h"
#include "config/form8.h"
#include "game/module2.h"
#include "input/key_table.h"
#include "shell/form2.h"
#include "shell/form4.h"
#include "shell/form5.h"
#include "shell/program.h"
#include "model/sounds.h"

namespace shell {

void CreatePanelsBeforePrompt(Program& program) {
  program.form2 = std::make_unique<Form2>(program);
}

void CreatePanelsAfterPrompt(Program& program) {
  program.form4 = std::make_unique<Form4>(program);
  program.form5 = std::make_unique<Form5>(program);
  program.form6 =
      std::make_unique<Form6>(program.screen, program.PanelChannel(6), program.form4->window);
  program.form7 = std::make_unique<Form7>(program.screen, program.PanelChannel(7), program.settings,
                                          program.KeyTable, program.keyboards, program.config_file,
                                          program.form6->window);
  program.form6->LinkKeyPanel(*program.form7);
  program.form8 = std::make_unique<Form8>(program.screen, program.PanelChannel(8), program.settings,
                                          program.config_file, program.form4->window);
}

void PlacePanel(platform::Window& panel) {
  panel.Move(kPanelCentreX - panel.Width() / 2, kPanelCentreY - panel.Height() / 2);
}

bool Startup(Program& program) {
  Form1& form1 = *program.form1;

  std::string error;
  if (!program.backend.SetupDisplay(&error)) {
    // There is no windowed fallback: without the screen the game cannot run.
    program.backend.ReportFatal("cannot open the game screen: " + error);
    return false;
  }
  program.keyboards.CreateKeyboards(program.backend);
  form1.window.Show();
  form1.StartupPending = true;

  for (platform::Window* panel :
       {&program.form2->window, &program.form3->window, &program.form4->window,
        &program.form5->window, &program.form6->window, &program.form7->window,
        &program.form8->window})
    PlacePanel(*panel);

  // The settings before the round reset, so the stored speed holds from the first round.
  program.config_file = std::make_unique<CfgFileMod::ConfigFile>(
      CfgFileMod::LocateConfigFile(program.backend.ProgramFolder()), std::cerr);
  program.config_file->LoadConfig(program.settings);
  KeyMod::BuildKeyTable(program.KeyTable);
  Module2::ResetRound(program.round, form1, program.settings.SpeedInterval);
  // Its arm hook enables ST_Start, which shows the start menu once the sound is over.
  program.StartupChannel().PlaySound(sounds::kStartup);
  Module2::ResetArena(form1);
  return true;
}

void StartupTick(Program& program) {
  Form1& form1 = *program.form1;
  if (form1.StartupPending && !program.StartupChannel().IsPlaying()) {
    program.form2->window.Show();
    form1.ST_Start.SetEnabled(false);
  }
}

void Shutdown(Program& program) {
  program.backend.RestoreDisplay();
  program.keyboards.ReleaseKeyboards();
}

std::function<void()> ArmHook(Program& program, const ChannelSlot& slot) {
  if (slot.number == kStartupChannel.number)
    return [&program] { program.form1->ST_Start.SetEnabled(true); };
  if (slot.number == PanelChannelSlot(2).number)
    return [&program] {
      if (program.form2) program.form2->Timer1.SetEnabled(true);
    };
  return {};
}

}  // namespace shell
