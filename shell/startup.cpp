#include "shell/startup.h"

#include <string>
#include <utility>

#include "config/config_location.h"
#include "game/module2.h"
#include "input/key_table.h"
#include "model/sounds.h"
#include "shell/program.h"

namespace shell {

void PlacePanel(toolkit::Window& panel) {
  panel.Move(kPanelCentreX - panel.Width() / 2, kPanelCentreY - panel.Height() / 2);
}

bool Startup(Program& program) {
  Form1& form1 = program.form1;

  std::string error;
  if (!program.backend.SetupDisplay(&error)) {
    // There is no windowed fallback: without the screen the game cannot run.
    program.backend.ReportFatal("cannot open the game screen: " + error);
    return false;
  }
  program.keyboards.CreateKeyboards(program.backend);
  program.gamepads.Attach(program.backend);
  form1.window.Show();
  form1.StartupPending = true;

  for (toolkit::Window* panel : program.screen.panels()) PlacePanel(*panel);

  // The settings before the round reset, so the stored speed holds from the first round.
  const CfgFileMod::ConfigPlace place =
      CfgFileMod::LocateConfigFile(program.backend.ProgramFolder());
  program.config_file.SetPath(place.file, place.seed);
  program.config_file.LoadConfig(program.settings);
  // A server named on the command line is kept, as if set and saved.
  if (program.server_argument && *program.server_argument != program.settings.ServerAddress) {
    program.settings.ServerAddress = *program.server_argument;
    program.config_file.SaveServerAddress(program.settings);
  }
  // stderr is not seen by a player who started the game from the desktop's menu.
  program.settings_note.Show(program.config_file.LastLoadTrouble());
  KeyMod::BuildKeyTable(program.KeyTable);
  Module2::ResetRound(program.round, form1, program.settings.SpeedInterval);
  // Its arm hook enables ST_Start, which shows the start menu once the sound is over.
  program.StartupChannel().PlaySound(sounds::kStartup);
  Module2::ResetArena(form1);
  return true;
}

void StartupTick(Program& program) {
  Form1& form1 = program.form1;
  if (form1.StartupPending && !program.StartupChannel().IsPlaying()) {
    form1.ST_Start.SetEnabled(false);
    if (program.replay_on_start) {
      const RoundLog log = std::move(*program.replay_on_start);
      program.replay_on_start.reset();
      // The start menu shows once the round has been watched.
      if (program.round_watch.Watch(log, program.form2.window).empty()) return;
    }
    if (!program.online_refused_on_start.empty()) {
      // Where a room that could not be reached would leave the player, with the reason.
      program.network_panel.window.Show();
      program.room_entrance.Refuse(std::exchange(program.online_refused_on_start, {}));
      return;
    }
    if (program.online_on_start) {
      // Straight to the network panel, where the room shows as it opens.
      const OnlineStart start = *program.online_on_start;
      program.online_on_start.reset();
      program.network_panel.window.Show();
      StartOnline(program.room_entrance, start);
      return;
    }
    program.form2.window.Show();
  }
}

void StartOnline(RoomEntrance& entrance, const OnlineStart& start) {
  const RoomTarget target{start.server, start.code};
  switch (start.kind) {
    case OnlineStart::Kind::kHost: entrance.HostAt(start.server, 1); break;
    case OnlineStart::Kind::kJoin: entrance.Join(target, 1); break;
    case OnlineStart::Kind::kWatch: entrance.Watch(target); break;
  }
}

void Shutdown(Program& program) {
  program.backend.RestoreDisplay();
  program.keyboards.ReleaseKeyboards();
  program.gamepads.Release();
}

}  // namespace shell
