// Vandrel: picks the SDL backend, builds the program and runs it, keeping each finished round's
// replay in the player's data folder. With --replay FILE (or a replay link) it opens on that
// round, watched, before the start menu; with --verify-replay it rides replay files again on
// the headless backend instead, with no window and no sound. --server, --host, --join and --watch
// go online (shell/online_start.h); hosting with no server set runs a relay inside the game.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if VANDREL_DESKTOP_RELAY
#include "apps/desktop/desktop_relay.h"
#endif
#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_backend.h"
#include "config/config_location.h"
#include "game/replay_file.h"
#include "shell/disk_replay_shelf.h"
#include "shell/online_start.h"
#include "shell/program.h"
#include "shell/replay_argument.h"
#include "shell/verify_replays.h"

namespace {

// The round a --replay argument names, or nothing once its refusal is told.
std::optional<RoundLog> ReplayToWatch(std::string_view text) {
  const shell::ReplayBytes read = shell::ReadReplayArgument(text);
  if (!read.bytes) {
    std::cerr << "vandrel: " << text << ": " << read.error << "\n";
    return std::nullopt;
  }
  replay_file::Decoded decoded = replay_file::Decode(*read.bytes);
  if (!decoded.log) {
    std::cerr << "vandrel: " << text << ": refused: " << decoded.error << "\n";
    return std::nullopt;
  }
  return std::move(decoded.log);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--verify-replay") {
    const std::vector<std::string> files(argv + 2, argv + argc);
    if (files.empty()) {
      std::cerr << "usage: " << argv[0] << " --verify-replay FILE...\n";
      return 2;
    }
    toolkit::headless::HeadlessBackend backend(".", /*with_audio=*/false,
                                               /*with_display=*/false);
    return shell::VerifyReplays(backend, files, std::cout);
  }
  std::optional<RoundLog> replay;
  if (argc >= 2 && std::string_view(argv[1]) == "--replay") {
    if (argc != 3) {
      std::cerr << "usage: " << argv[0] << " --replay FILE|LINK\n";
      return 2;
    }
    // Refused before any window opens.
    replay = ReplayToWatch(argv[2]);
    if (!replay) return 1;
  }

  std::optional<shell::OnlineArguments> online;
  if (argc >= 2 && shell::IsOnlineFlag(argv[1])) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    shell::ParsedOnlineArguments parsed = shell::ParseOnlineArguments(arguments);
    if (!parsed.arguments) {
      std::cerr << "vandrel: " << parsed.error << "\n"
                << "usage: " << argv[0]
                << " [--server HOST:PORT|none] [--host HOST:PORT | --join HOST:PORT/CODE |"
                   " --watch HOST:PORT/CODE]\n";
      return 2;
    }
    online = std::move(parsed.arguments);
  }

  // Anything else on the command line is ignored, as it always was.
  const std::optional<std::filesystem::path> data =
      CfgFileMod::UserDataFolder(CfgFileMod::SystemEnvironment);
  shell::DiskReplayShelf shelf(data ? *data / "replays" : std::filesystem::path());
  toolkit::sdl::SdlBackend backend;
#if VANDREL_DESKTOP_RELAY
  // Declared before the program: a room it hosts closes before the relay stops.
  DesktopRelay local_relay;
#endif
  Program program(backend);
#if VANDREL_DESKTOP_RELAY
  program.room_entrance.local_relay = &local_relay;
#endif
  program.replay_shelf = &shelf;
  program.replay_on_start = std::move(replay);
  if (online) {
    program.server_argument = online->server;
    program.online_on_start = online->start;
  }
  if (!program.Start()) return 1;
  program.Run();
  return 0;
}
