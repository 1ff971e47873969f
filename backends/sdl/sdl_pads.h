#pragma once
#include <array>
#include <optional>

#include "toolkit/backend.h"
#include "toolkit/pads.h"
#include "backends/sdl/pad_translator.h"

struct _SDL_GameController;
union SDL_Event;

namespace toolkit::sdl {

// The players' pads through SDL's game controllers, plugged in and out at any time. Seating and
// the events' meaning are PadTranslator's; this opens and closes the pads, reads them and
// rumbles them. With no pad connected nothing is read at all.
class SdlPads {
 public:
  SdlPads() = default;
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads() { Close(); }

  // Starts SDL's game controllers; pads already plugged in arrive as events. Where they cannot
  // start, the game simply has no pads.
  void Open();
  // Every pad let go, and the controllers stopped.
  void Close();

  // SDL's pad events: a pad's arrival or departure and its buttons and stick.
  static bool IsPadEvent(const SDL_Event& e);
  // The game's event for one of them, after seating or unseating the pad.
  std::optional<InputEvent> Handle(const SDL_Event& e);
  void Read(PadSeats& seats) const;
  // Seat 1 to 4 alone.
  PadSeat ReadSeat(int seat) const;
  // A short rumble, where the pad in that seat can.
  void Rumble(int seat);

 private:
  void Seat(int device_index, std::optional<InputEvent>& changed);

  bool open_ = false;
  PadTranslator translator_;
  std::array<_SDL_GameController*, kPadSeats> controllers_{};
};

}  // namespace toolkit::sdl
