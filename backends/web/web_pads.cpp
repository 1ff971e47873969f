#include "backends/web/web_pads.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "toolkit/backend.h"
#include "backends/web/web_glue.h"
#include "backends/web/web_input.h"

namespace toolkit::web {
namespace {

// The standard mapping's buttons and axes.
constexpr int kButtonA = 0, kButtonB = 1, kButtonX = 2, kButtonBack = 8, kButtonStart = 9;
constexpr int kDpadUp = 12, kDpadDown = 13, kDpadLeft = 14, kDpadRight = 15;
constexpr int kStickX = 0, kStickY = 1;

EM_BOOL ConnectedHandler(int type, const EmscriptenGamepadEvent* e, void* self) {
  auto* pads = static_cast<WebPads*>(self);
  if (type == EMSCRIPTEN_EVENT_GAMEPADCONNECTED) {
    pads->OnConnected(*e);
  } else {
    pads->OnDisconnected(*e);
  }
  return false;
}

void PollHandler(void* self) { static_cast<WebPads*>(self)->Poll(); }

bool Pressed(const EmscriptenGamepadEvent& pad, int button) {
  return button < pad.numButtons && pad.digitalButton[button];
}

// An axis of -1 to 1 on the scale of the stick's rules.
int16_t Axis(const EmscriptenGamepadEvent& pad, int axis) {
  if (axis >= pad.numAxes) return 0;
  const double v = std::fmax(-1.0, std::fmin(1.0, pad.axis[axis]));
  return static_cast<int16_t>(std::lround(v * 32767.0));
}

uint8_t ButtonBit(PadButton b) { return static_cast<uint8_t>(1u << static_cast<int>(b)); }

}  // namespace

void WebPads::Start() {
  if (started_) return;
  emscripten_set_gamepadconnected_callback(this, true, ConnectedHandler);
  emscripten_set_gamepaddisconnected_callback(this, true, ConnectedHandler);
  started_ = true;
  // A browser tells of a pad once, maybe before the game listened (a pad pressed on the title
  // screen): those it already knows are seated now, as if they had just come.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  for (int index = 0; index < count; ++index) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(index, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected)
      OnConnected(pad);
  }
}

void WebPads::Stop() {
  if (!started_) return;
  emscripten_set_gamepadconnected_callback(nullptr, true, nullptr);
  emscripten_set_gamepaddisconnected_callback(nullptr, true, nullptr);
  StopPolling();
  seating_.Reset();
  seen_ = {};
  started_ = false;
}

void WebPads::StartPolling() {
  if (poll_id_ == 0) poll_id_ = emscripten_set_interval(PollHandler, kPollMs, this);
}

void WebPads::StopPolling() {
  if (poll_id_ != 0) emscripten_clear_interval(poll_id_);
  poll_id_ = 0;
}

void WebPads::OnConnected(const EmscriptenGamepadEvent& e) {
  // Only on the standard mapping are the buttons known; another pad plays no part, as SDL leaves
  // a joystick alone that it knows no game controller mapping for.
  if (std::strcmp(e.mapping, "standard") != 0) return;
  const int id = static_cast<int>(e.index);
  if (seating_.SeatOf(id) != 0) return;
  const int seat = seating_.Join(id);
  if (seat == 0) return;  // every seat taken: a fifth pad plays no part
  seen_[seat - 1] = {};
  // What it holds as it arrives is no press: browsers show a pad only once a button of it is
  // pressed, and that wake-up press must not choose a menu item or start a round.
  Look(seat, e, /*announce=*/false);
  StartPolling();
  InputEvent ev;
  ev.type = InputEvent::Type::PadsChanged;
  input_.Push(ev);
}

void WebPads::OnDisconnected(const EmscriptenGamepadEvent& e) {
  const int seat = seating_.Leave(static_cast<int>(e.index));
  if (seat == 0) return;
  seen_[seat - 1] = {};
  if (!seating_.AnySeated()) StopPolling();
  InputEvent ev;
  ev.type = InputEvent::Type::PadsChanged;
  input_.Push(ev);
}

void WebPads::Poll() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  for (int seat = 1; seat <= kPadSeats; ++seat) {
    const std::optional<int32_t> id = seating_.InSeat(seat);
    if (!id) continue;
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(*id, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) {
      // Going, or unreadable for now: it holds nothing rather than what it last held.
      seen_[seat - 1].held = 0;
      continue;
    }
    Look(seat, pad, /*announce=*/true);
  }
}

void WebPads::Look(int seat, const EmscriptenGamepadEvent& pad, bool announce) {
  Seen& seen = seen_[seat - 1];
  PadReading r;
  r.up = Pressed(pad, kDpadUp);
  r.down = Pressed(pad, kDpadDown);
  r.left = Pressed(pad, kDpadLeft);
  r.right = Pressed(pad, kDpadRight);
  r.stick_x = Axis(pad, kStickX);
  r.stick_y = Axis(pad, kStickY);
  seen.held = HeldOf(r);

  uint8_t dpad = 0;
  if (r.up) dpad |= NavBit(Nav::Up);
  if (r.down) dpad |= NavBit(Nav::Down);
  if (r.left) dpad |= NavBit(Nav::Left);
  if (r.right) dpad |= NavBit(Nav::Right);
  uint8_t buttons = 0;
  if (Pressed(pad, kButtonA)) buttons |= ButtonBit(PadButton::A);
  if (Pressed(pad, kButtonB)) buttons |= ButtonBit(PadButton::B);
  if (Pressed(pad, kButtonStart)) buttons |= ButtonBit(PadButton::Start);
  if (Pressed(pad, kButtonBack)) buttons |= ButtonBit(PadButton::Back);
  if (Pressed(pad, kButtonX)) buttons |= ButtonBit(PadButton::X);

  // Presses only: what went down since the last look.
  const uint8_t dpad_down = dpad & ~seen.dpad;
  const uint8_t buttons_down = buttons & ~seen.buttons;
  seen.dpad = dpad;
  seen.buttons = buttons;
  const std::optional<Nav> stick_move = seating_.StickMoved(seat, StickHeld(r.stick_x, r.stick_y));
  if (!announce) return;
  for (Nav n : {Nav::Up, Nav::Down, Nav::Left, Nav::Right}) {
    if ((dpad_down & NavBit(n)) == 0) continue;
    InputEvent ev;
    ev.type = InputEvent::Type::Navigate;
    ev.nav = n;
    input_.Push(ev);
  }
  if (stick_move) {
    InputEvent ev;
    ev.type = InputEvent::Type::Navigate;
    ev.nav = *stick_move;
    input_.Push(ev);
  }
  for (PadButton b : {PadButton::A, PadButton::B, PadButton::Start, PadButton::Back, PadButton::X}) {
    if ((buttons_down & ButtonBit(b)) == 0) continue;
    InputEvent ev;
    ev.type = InputEvent::Type::PadButton;
    ev.button = b;
    ev.seat = seat;
    input_.Push(ev);
  }
}

void WebPads::Read(PadSeats& seats) const {
  for (int i = 0; i < kPadSeats; ++i) {
    seats[i] = {};
    if (seating_.InSeat(i + 1)) seats[i] = {true, seen_[i].held};
  }
}

void WebPads::Rumble(int seat) const {
  if (seat < 1 || seat > kPadSeats) return;
  if (std::optional<int32_t> id = seating_.InSeat(seat)) vandrel_rumble_pad(*id);
}

}  // namespace toolkit::web
