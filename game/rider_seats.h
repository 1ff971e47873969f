#pragma once
#include "model/settings.h"
#include "game/computer_riders.h"
#include "game/form1.h"
#include "model/player.h"

// Who rides in a game chosen from the menus. With N computer riders set, the players at the
// keyboard come first and the computer riders take the next numbers, as many as there are
// players left: players 2 to 1 + N join a single-player game, players k + 1 to min(4, k + N) a
// k-player game. Any computer rider makes it a game of last one standing.
void SeatGame(RoundModel& round, int keyboard_riders, int computer_riders);

// The side panel names each computer rider for what it is: "CPU 2:" instead of "Player 2:".
void ShowRiderNames(Form1& form1, const RoundModel& round);

// What choosing a game from the menus does: the seats from the settings, a brain of the set A.I.
// level for every computer rider, and the names on the side panel.
class GameChooser {
 public:
  GameChooser(const GameSettings& settings, RoundModel& round, ComputerRiders& riders,
              Form1& form1)
      : settings_(settings), round_(round), riders_(riders), form1_(form1) {}

  // A game for keyboard_riders players at the keyboard (1 to 4).
  void Choose(int keyboard_riders);
  // The players at the keyboard of the game chosen last (1 before any): the riders this machine
  // brings to a room it goes into.
  int Chosen() const { return chosen_; }

 private:
  const GameSettings& settings_;
  RoundModel& round_;
  ComputerRiders& riders_;
  Form1& form1_;
  int chosen_ = 1;
};
