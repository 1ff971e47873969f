// Vandrel in the browser: the page calls main after the player's first click or key, with the
// ten sounds already in the program folder of the page's file system and the stored settings in
// its settings folder. It builds the program over the web backend, with vandrel.cfg kept in the
// browser's storage, each finished round's replay on the page's shelf and the room the page's
// address names (?room=, ?watch=) gone into once the startup is over, and runs it; when the game
// ends the page shows its closing screen.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "apps/browser/linked_replay.h"
#include "apps/browser/page_glue.h"
#include "apps/browser/page_room.h"
#include "apps/browser/replay_store.h"
#include "apps/browser/settings_store.h"
#include "apps/browser/touch_plan.h"
#include "backends/web/web_backend.h"
#include "model/server_address.h"
#include "shell/program.h"
#if VANDREL_WEB_TEST_HOOKS
#include "apps/browser/test_hooks.h"
#endif

namespace {

// Where the page keeps things: the program folder holds the sounds and, read-only as an
// installed game's is, sends vandrel.cfg to the user's settings folder, whose file the page
// keeps in the browser's storage.
constexpr const char* kProgramFolder = "/vandrel";
constexpr const char* kSettingsFolder = "/settings";

// The page's own host and port ("example.org:8080"; the scheme's port when the address names
// none), written into a buffer of the given size.
EM_JS(void, vandrel_page_host, (char* out, int size), {
  var port = location.port || (location.protocol === 'https:' ? '443' : '80');
  var host = location.hostname;
  if (host.indexOf(':') >= 0) host = '[' + host + ']';
  stringToUTF8(host + ':' + port, out, size);
});

// The relay that served the page, where it has an address (not a page opened from a file).
std::optional<ServerAddress> PageServer() {
  char text[160] = {};
  vandrel_page_host(text, sizeof text);
  return ParseServerAddress(text);
}

}  // namespace

int main() {
#if VANDREL_WEB_TEST_HOOKS
  const toolkit::web::WebClock::Mode clock_mode = web::StartTestHooks();
#else
  const toolkit::web::WebClock::Mode clock_mode = toolkit::web::WebClock::Mode::kReal;
#endif
  ::chmod(kProgramFolder, 0555);
  ::setenv("XDG_CONFIG_HOME", kSettingsFolder, 1);

  toolkit::web::WebBackend backend(kProgramFolder, clock_mode);
  web::SettingsStore settings_store;
  web::ReplayStore replay_store;
  Program program(backend);
  backend.SetTouchPlanner([&program] { return web::PlanTouch(program); });
  program.config_file.SetStore(&settings_store);
  program.replay_shelf = &replay_store;
  // Online rooms go through the relay that served the page, unless a server is set; the page's
  // address may name one to join or watch there.
  program.room_entrance.default_server = PageServer();
  web::TakePageRoom(program, program.room_entrance.default_server);
  // A page opened from a replay link plays that round first, then offers to play; a link that
  // cannot be played is told on the page, and the game opens as without it.
  if (std::optional<web::LinkedRound> linked = web::LinkedReplay()) {
#if VANDREL_WEB_TEST_HOOKS
    web::NoteLinkedReplay(linked->file);
#endif
    program.replay_on_start = std::move(linked->log);
  }
  if (!program.Start()) return 1;
#if VANDREL_WEB_TEST_HOOKS
  web::AttachTestHooks(program, backend);
#endif
  program.Run();
  vandrel_page_closed();
  return 0;
}
