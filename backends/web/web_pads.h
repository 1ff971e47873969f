#pragma once
#include <array>
#include <cstdint>

#include "toolkit/pad_seating.h"
#include "toolkit/pads.h"

struct EmscriptenGamepadEvent;

namespace toolkit::web {

class WebInput;

// The players' pads through the browser's Gamepad API, on its standard mapping: buttons 12 to 15
// the D-pad, axes 0 and 1 the left stick, button 0 A, 1 B, 8 Back and 9 Start (a pad the browser
// maps otherwise plays no part). Pads are seated as they connect (PadSeating, by the browser's
// index of the pad), and those the browser already knows when the game starts. The API has no
// events for buttons, so while a pad is connected the page's pads are looked at every kPollMs
// and the changes become the game's events; with none connected nothing looks at them.
class WebPads {
 public:
  static constexpr int kPollMs = 10;

  explicit WebPads(WebInput& input) : input_(input) {}
  WebPads(const WebPads&) = delete;
  WebPads& operator=(const WebPads&) = delete;
  ~WebPads() { Stop(); }

  void Start();
  void Stop();

  void Read(PadSeats& seats) const;
  // A short rumble, where the browser and the pad in that seat can.
  void Rumble(int seat) const;

  // The handlers, as the page calls them.
  void OnConnected(const EmscriptenGamepadEvent& e);
  void OnDisconnected(const EmscriptenGamepadEvent& e);
  void Poll();

 private:
  // What a seat's pad did since the last look, for the game's events.
  struct Seen {
    uint8_t held = 0;        // the directions it held (for steering)
    uint8_t dpad = 0;        // its D-pad buttons (NavBit each)
    uint8_t buttons = 0;     // A, B, Start, Back (bit of each PadButton)
  };
  // Reads the pad in seat; announce: its new presses become events (not on arrival).
  void Look(int seat, const EmscriptenGamepadEvent& pad, bool announce);
  void StartPolling();
  void StopPolling();

  WebInput& input_;
  bool started_ = false;
  long poll_id_ = 0;  // the page's interval while a pad is connected
  PadSeating seating_;
  std::array<Seen, kPadSeats> seen_{};
};

}  // namespace toolkit::web
