#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/audio.h"
#include "toolkit/canvas.h"
#include "toolkit/clock.h"
#include "toolkit/keyboard.h"
#include "toolkit/net_link.h"
#include "toolkit/pads.h"
#include "toolkit/rect.h"
#include "toolkit/text.h"

namespace toolkit {

// KeyPress codes past every character, for the few keys without one that a panel reads.
inline constexpr int kKeyHome = 0x100;

struct InputEvent {
  enum class Type {
    MouseMove, MouseDown, MouseUp, KeyPress, Quit, Expose,
    Navigate,     // an arrow key or a pad's D-pad, pressed (or repeated): nav
    PadButton,    // a pad's button pressed: button, seat
    PadsChanged,  // a pad came or went: the seats changed
    LinkActivity,  // a network link has events to poll
  };
  Type type = Type::MouseMove;
  int x = 0;          // screen pixels, for mouse events
  int y = 0;
  int char_code = 0;  // for KeyPress: 32 Space, 27 Esc, ..., kKeyHome
  Nav nav = Nav::Up;
  PadButton button = PadButton::A;
  int seat = 0;       // 1 to 4, for PadButton
};

// What the game needs of the machine: time, input, the screen, sound, text and its folder.
// The SDL backend speaks to the real machine; the headless one is the tests' stand-in.
class Backend : public Clock {
 public:
  static constexpr uint64_t kNoDeadline = std::numeric_limits<uint64_t>::max();

  // Opens the 800 x 600 screen; false with a message when there is no display.
  virtual bool SetupDisplay(std::string* error) = 0;
  // Gives the screen back; the desktop is as it was before.
  virtual void RestoreDisplay() = 0;

  // The next input event, or nothing once the clock reaches deadline_ms.
  virtual std::optional<InputEvent> WaitEvent(uint64_t deadline_ms) = 0;
  // Shows the framebuffer; only the given rectangles changed since the last time.
  virtual void Present(const Framebuffer& fb, const std::vector<Rect>& changed) = 0;
  // Shortest time between two presented frames (one display refresh).
  virtual int FramePeriodMs() const = 0;
  // Blocks the program thread; no event is handled meanwhile.
  virtual void Pause(int ms) = 0;

  // A fresh snapshot of the whole keyboard.
  virtual void ReadKeyboard(KeyboardState& state) = 0;
  // A fresh snapshot of the pads in their seats; a machine without pads has none.
  virtual void ReadPads(PadSeats& seats) { seats = {}; }
  // The pad in seat 1 to 4 alone: steering reads one player's at a time, every step.
  virtual PadSeat ReadPad(int seat) {
    PadSeats seats;
    ReadPads(seats);
    return seats[seat - 1];
  }
  // A short rumble on the pad in seat 1 to 4, where there is one that can.
  virtual void Rumble(int /*seat*/) {}
  virtual AudioDevice& Audio() = 0;
  virtual TextRasterizer& Text() = 0;
  // The folder that holds the program, with no trailing separator.
  virtual std::string ProgramFolder() const = 0;
  // A WebSocket of binary frames to host:port at path ("/room/ABCD"), opening in the background:
  // its events say when it opened or why it could not. Nothing, with the reason in words, where
  // the machine cannot go online at all.
  virtual std::unique_ptr<NetLink> OpenLink(const std::string& /*host*/, uint16_t /*port*/,
                                            const std::string& /*path*/, std::string* error) {
    if (error != nullptr) *error = "this edition of the game cannot go online";
    return nullptr;
  }
  // A fatal error: told to the player (stderr, and a message box where there is a desktop).
  virtual void ReportFatal(const std::string& message) = 0;
};

}  // namespace toolkit
