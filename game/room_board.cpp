/*
 * Builds a framed board with the room code on top and one row per player beneath, filled from a
 * room state. Show rewrites all five lines on every call through SeatLine, and reveals the window
 * only when it is hidden.
 */
#include "game/room_board.h"

#include "model/player.h"
#include "toolkit/shape.h"

namespace {

constexpr toolkit::Color kFrame = 0x00808000;
constexpr toolkit::Color kCodeColor = 0x00FFFF00;

toolkit::Label::Style RowStyle(toolkit::Color color) {
  return {color, toolkit::kBlack, toolkit::Align::Left, toolkit::Font::Menu, std::nullopt};
}

}  // namespace

RoomBoard::RoomBoard(toolkit::Screen& screen)
    : window(screen.CreateWindow("RoomBoard", kWidth, kHeight)),
      code_(window.Add<toolkit::Label>(toolkit::Rect{10, 6, kWidth - 20, kRowHeight}, "",
                                       RowStyle(kCodeColor))) {
  // Row p sits at y 6 + 20p, under the code's row at 6; row 4 ends at 106, leaving 6 pixels of the
  // 112-high board.
  for (int p = 1; p <= 4; ++p) {
    rows_[p - 1] = &window.Add<toolkit::Label>(
        toolkit::Rect{10, 6 + kRowHeight * p, kWidth - 20, kRowHeight}, "",
        RowStyle(LookOf(p).color));
  }
  // The prompt's teal frame, so the two read as one.
  window.Add<toolkit::Shape>(toolkit::Rect{0, 0, kWidth, 3}, kFrame);
  window.Add<toolkit::Shape>(toolkit::Rect{0, kHeight - 3, kWidth, 3}, kFrame);
  window.Add<toolkit::Shape>(toolkit::Rect{0, 0, 3, kHeight}, kFrame);
  window.Add<toolkit::Shape>(toolkit::Rect{kWidth - 3, 0, 3, kHeight}, kFrame);
  // kLeft is 327 − 154 = 173, which centres the board on x 327.
  window.Move(kLeft, kTop);
}

// The first seat listed for the player decides the line. A computer seat stops at "computer", a
// disconnected one ends with ", gone" and no ready state, and no seat gives "free". For example,
// this machine's connected, ready seat gives "Player 2: here, ready".
std::string SeatLine(const net::RoomState& state, int player) {
  std::string line = "Player " + std::to_string(player) + ": ";
  for (const net::Seat& seat : state.seats) {
    if (seat.player != player) continue;
    if (seat.machine == net::kComputerSeat) return line + "computer";
    line += seat.machine == state.you ? "here" : "remote";
    if (!seat.connected) return line + ", gone";
    return line + (seat.ready ? ", ready" : ", not ready");
  }
  return line + "free";
}

void RoomBoard::Show(const net::RoomState& state) {
  std::string code(state.code.begin(), state.code.end());
  // A spectator's board reads "Room <code>, watching".
  code_.SetText("Room " + code + (state.you == net::kSpectator ? ", watching" : ""));
  for (int p = 1; p <= 4; ++p) rows_[p - 1]->SetText(SeatLine(state, p));
  if (!window.Visible()) window.Show();
}
