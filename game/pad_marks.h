#pragma once
#include <array>

#include "game/form1.h"
#include "input/gamepads.h"
#include "toolkit/color.h"
#include "toolkit/control.h"
#include "toolkit/pads.h"

// A small pad drawn in a player's colour: the sign that a pad sits in its seat.
class PadMark : public toolkit::Control {
 public:
  static constexpr int kWidth = 21;
  static constexpr int kHeight = 10;

  // At (x, y) of its window, hidden until a pad sits down.
  PadMark(toolkit::Window& window, int x, int y, toolkit::Color color);

  Layer layer() const override { return Layer::Shape; }
  void Draw(toolkit::DrawContext& ctx) const override;

 private:
  toolkit::Color color_;
};

// The side panel's pad marks: under each player's name, in the row's free space, a mark while a
// pad sits in that player's seat. They follow the pads as they come and go, in a round too; with
// no pad the side panel looks exactly as without them.
class PadMarks {
 public:
  PadMarks(Form1& form1, const DIModule::Gamepads& pads);

  // Shows a mark for each seat with a pad, hides the others.
  void Update(const toolkit::PadSeats& seats);
  const PadMark& MarkOf(int player) const { return *marks_[player - 1]; }

 private:
  std::array<PadMark*, toolkit::kPadSeats> marks_{};
};
