#pragma once
#include <array>
#include <string>

#include "net/protocol.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "toolkit/window.h"

// The room beside the prompt: its code, and a line for each seat in its rider's colour saying
// who rides it (this machine, another one, the computer) and whether its machine is ready.
class RoomBoard {
 public:
  static constexpr int kWidth = 309;
  static constexpr int kRowHeight = 20;
  static constexpr int kHeight = 6 + kRowHeight * 5 + 6;
  // Below the prompt, over the arena.
  static constexpr int kLeft = 327 - kWidth / 2;
  static constexpr int kTop = 330;

  explicit RoomBoard(toolkit::Screen& screen);

  // The room as this machine was told it.
  void Show(const net::RoomState& state);
  void Hide() { window.Hide(); }
  // The line of player 1 to 4; the code's line.
  const std::string& SeatText(int player) const { return rows_[player - 1]->Text(); }
  const std::string& CodeText() const { return code_.Text(); }

  toolkit::Window& window;

 private:
  toolkit::Label& code_;
  std::array<toolkit::Label*, 4> rows_{};
};

// A seat's line as the board shows it, e.g. "Player 2: here, ready".
std::string SeatLine(const net::RoomState& state, int player);
