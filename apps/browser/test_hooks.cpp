#include "apps/browser/test_hooks.h"

#include <emscripten.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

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

// The room this machine is in, as JSON ({code, you, seats: [[player, machine, connected,
// ready]]}), or empty outside one; written into out (size bytes).
EMSCRIPTEN_KEEPALIVE void vandrel_test_room(Program* program, char* out, int size) {
  std::string text;
  if (const std::optional<net::RoomState>& state = program->online_room.State()) {
    text = "{\"code\":\"" + net::ToString(state->code) + "\",\"you\":" +
           std::to_string(state->you) + ",\"seats\":[";
    for (size_t i = 0; i < state->seats.size(); ++i) {
      const net::Seat& seat = state->seats[i];
      text += (i == 0 ? "[" : ",[") + std::to_string(seat.player) + "," +
              std::to_string(seat.machine) + "," + (seat.connected ? "true" : "false") + "," +
              (seat.ready ? "true" : "false") + "]";
    }
    text += "]}";
  }
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

// The last round's end this machine told the relay, as JSON ({step, hash}: the hash in 16 hex
// digits), or empty before any.
EMSCRIPTEN_KEEPALIVE void vandrel_test_round_over(Program* program, char* out, int size) {
  const std::optional<net::RoundOver>& over = program->online_room.last_round_over();
  if (!over) {
    std::snprintf(out, static_cast<size_t>(size), "%s", "");
    return;
  }
  std::snprintf(out, static_cast<size_t>(size), "{\"step\":%u,\"hash\":\"%016" PRIx64 "\"}",
                over->step, over->final_hash);
}

// What the network panel shows below its server line: its news, the two lines joined by a space,
// or the invite item that stands in their place.
EMSCRIPTEN_KEEPALIVE void vandrel_test_panel_news(Program* program, char* out, int size) {
  const NetworkPanel& panel = program->network_panel;
  const auto& news = panel.news;
  std::string text = news[0]->Text();
  if (!news[1]->Text().empty()) text += " " + news[1]->Text();
  if (!news[0]->Visible()) text = panel.items.ItemShown(NetworkPanel::kInviteItem) ? "Copy invite link" : "";
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

EMSCRIPTEN_KEEPALIVE int vandrel_test_steps(Program* program) {
  return static_cast<int>(program->round.Steps);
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
