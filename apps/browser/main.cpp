// Vandrel in the browser: the page calls main after the player's first click or key, with the
// ten sounds already in the program folder of the page's file system. It builds the program over
// the web backend and runs it; when the game ends the page shows its closing screen.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "backends/web/web_backend.h"
#include "shell/program.h"
#include "apps/browser/round_probe.h"

namespace {

// Where the page keeps things: the program folder holds the sounds and, read-only as an
// installed game's is, sends vandrel.cfg to the user's settings folder, which the page keeps in
// the browser's storage (IndexedDB).
constexpr const char* kProgramFolder = "/vandrel";
constexpr const char* kSettingsFolder = "/settings";

// clang-format off
EM_JS(bool, vandrel_manual_clock, (), { return !!(Module.vandrelClock && Module.vandrelClock.manual); });
EM_JS(bool, vandrel_probe_requested, (), { return !!Module.vandrelProbe; });
EM_JS(void, vandrel_closed, (), {
  if (Module.vandrelClosed) Module.vandrelClosed();
});
// clang-format on

}  // namespace

int main() {
  // The page has fetched the sounds into the program folder before main (sound_files.js).
  ::chmod(kProgramFolder, 0555);
  ::setenv("XDG_CONFIG_HOME", kSettingsFolder, 1);

  toolkit::web::WebBackend backend(kProgramFolder, vandrel_manual_clock()
                                                        ? toolkit::web::WebClock::Mode::kManual
                                                        : toolkit::web::WebClock::Mode::kReal);
  Program program(backend);
  if (!program.Start()) return 1;
  if (vandrel_probe_requested()) web::ArmRoundProbe(program);
  program.Run();
  vandrel_closed();
  return 0;
}
