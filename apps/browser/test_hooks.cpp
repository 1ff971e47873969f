#include "apps/browser/test_hooks.h"

#include <emscripten.h>

#include <cstring>

#include "apps/browser/round_probe.h"
#include "game/replay_file.h"
#include "game/round_hash.h"
#include "shell/program.h"

// Called by test_hooks.js with the objects vandrel_test_attach gave it.
extern "C" {

EMSCRIPTEN_KEEPALIVE void vandrel_test_read_keys(Program* program, uint8_t* keys) {
  toolkit::KeyboardState state;
  program->backend.ReadKeyboard(state);
  std::memcpy(keys, state.data(), state.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* vandrel_test_screen(toolkit::web::WebBackend* backend) {
  return backend->display().Screen();
}

EMSCRIPTEN_KEEPALIVE int vandrel_test_direction(Program* program, int player) {
  return program->round.PlayerOf(player).Direction;
}

EMSCRIPTEN_KEEPALIVE double vandrel_test_clock_now(toolkit::web::WebBackend* backend) {
  return static_cast<double>(backend->clock().NowMs());
}

EMSCRIPTEN_KEEPALIVE int vandrel_test_waiting(toolkit::web::WebBackend* backend) {
  return backend->clock().Waiting() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vandrel_test_keep_replay(Program* program, const uint8_t* bytes,
                                                   int size) {
  if (program->replay_shelf != nullptr)
    program->replay_shelf->Keep(std::span<const uint8_t>(bytes, static_cast<size_t>(size)));
}

EMSCRIPTEN_KEEPALIVE void vandrel_test_advance_to(toolkit::web::WebBackend* backend, double ms) {
  backend->clock().AdvanceTo(static_cast<uint64_t>(ms));
}

}  // extern "C"

namespace web {

toolkit::web::WebClock::Mode StartTestHooks() {
  return vandrel_test_started() ? toolkit::web::WebClock::Mode::kManual
                                : toolkit::web::WebClock::Mode::kReal;
}

void NoteLinkedReplay(const std::vector<uint8_t>& file) {
  vandrel_test_linked_replay(file.data(), static_cast<int>(file.size()));
}

void AttachTestHooks(Program& program, toolkit::web::WebBackend& backend) {
  vandrel_test_attach(&program, &backend);
  switch (vandrel_test_probe_requested()) {
    case 1:
      ArmRoundProbe(program);
      break;
    case 2:
      ArmKeyProbe(program);
      break;
  }
}

}  // namespace web
