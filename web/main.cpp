// Vandrel in the browser: the page calls main after the player's first click or key. It fetches
// the ten sounds into the program folder of the page's file system, builds the program over the
// web backend and runs it; when the game ends the page shows its closing screen.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "model/sounds.h"
#include "platform/web/web_backend.h"
#include "shell/program.h"
#include "web/round_probe.h"

namespace {

// Where the page keeps things: the program folder holds the sounds and, read-only as an
// installed game's is, sends vandrel.cfg to the user's settings folder, which the page keeps in
// the browser's storage (IndexedDB).
constexpr const char* kProgramFolder = "/vandrel";
constexpr const char* kSettingsFolder = "/settings";

// clang-format off
// Fetches the files named (one a line) from beside the page into folder, all at once; a file
// that cannot be fetched is named on the console and stays missing.
EM_ASYNC_JS(void, vandrel_fetch_files, (const char* names, const char* folder), {
  const where = UTF8ToString(folder);
  await Promise.all(UTF8ToString(names).split('\n').map(async (name) => {
    try {
      const response = await fetch(name);
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      FS.writeFile(where + '/' + name, new Uint8Array(await response.arrayBuffer()));
    } catch (e) {
      console.warn('sound ' + name + ' could not be fetched (' + e.message + '); it stays silent');
    }
  }));
});
EM_JS(bool, vandrel_manual_clock, (), { return !!(Module.vandrelClock && Module.vandrelClock.manual); });
EM_JS(bool, vandrel_probe_requested, (), { return !!Module.vandrelProbe; });
EM_JS(void, vandrel_closed, (), {
  if (Module.vandrelClosed) Module.vandrelClosed();
});
// clang-format on

}  // namespace

int main() {
  ::mkdir(kProgramFolder, 0777);
  // A sound that cannot be fetched stays silent, as a missing file does.
  std::string names;
  for (std::string_view name : sounds::kAll) names += std::string(name) + "\n";
  names.pop_back();
  vandrel_fetch_files(names.c_str(), kProgramFolder);
  ::chmod(kProgramFolder, 0555);
  ::setenv("XDG_CONFIG_HOME", kSettingsFolder, 1);

  platform::web::WebBackend backend(kProgramFolder, vandrel_manual_clock()
                                                        ? platform::web::WebClock::Mode::kManual
                                                        : platform::web::WebClock::Mode::kReal);
  Program program(backend);
  if (!program.Start()) return 1;
  if (vandrel_probe_requested()) web::ArmRoundProbe(program);
  program.Run();
  vandrel_closed();
  return 0;
}
