/*
 * Seats a menu-chosen game in the round model and names each side-panel rider; GameChooser runs
 * both, setting the brains' level between.
 */
#include "game/rider_seats.h"

#include <algorithm>
#include <string>

void SeatGame(RoundModel& round, int keyboard_riders, int computer_riders) {
  // Capped at four seats: 3 keyboard riders and 2 computer riders make 4 players.
  const int riders = std::min(4, keyboard_riders + computer_riders);
  round.PlayerCount = static_cast<uint8_t>(riders);
  round.KeyboardRiders = static_cast<uint8_t>(keyboard_riders);
  round.GameMode = riders == 1 ? SinglePlayer : MultiPlayer;
}

void ShowRiderNames(Form1& form1, const RoundModel& round) {
  for (int p = 1; p <= 4; ++p) {
    form1.NameLabel(p).SetText((round.ByComputer(p) ? "CPU " : "Player ") + std::to_string(p) +
                               ":");
  }
}

void GameChooser::Choose(int keyboard_riders) {
  chosen_ = keyboard_riders;
  SeatGame(round_, keyboard_riders, settings_.ComputerRiders);
  riders_.SeatLevel(settings_.AiLevel);
  ShowRiderNames(form1_, round_);
}
