#pragma once
#include <array>
#include <memory>
#include <optional>

#include "ai/brain.h"
#include "ai/perception.h"
#include "game/form1.h"
#include "model/player.h"

// The players who ride by computer: a brain on each of their seats, and the one view of the
// arena they all share. A computer rider steers at its SteerPlayer moment, in player order with
// everyone else, and ends in the same state a key would leave: a Direction (the round step plays
// "TURN.WAV" when that changed). It sees the arena's pixels and nothing else; it never reads the
// keyboard.
class ComputerRiders {
 public:
  // What the riders know of a round so far: what they have seen, and what each brain has
  // learnt. Kept so that the round can step back in time and ride on the same.
  struct Memory {
    std::optional<ai::Perception> perception;
    std::array<std::unique_ptr<ai::Brain>, 4> brains;
  };

  ComputerRiders(Form1& form1, RoundModel& round);

  // A brain of the given level (1 smart to 5 dump) for every player of the game who rides by
  // computer; the other seats are emptied.
  void SeatLevel(int level);
  // Puts a brain on player p's seat (nullptr empties it).
  void Seat(int player, std::unique_ptr<ai::Brain> brain);
  // Player p takes part by computer and has a brain.
  bool Rides(int player) const;
  // The level a replay rebuilds player p's brain from (1 to 5); 0 when p does not ride by
  // computer or its brain is of a kind no level makes.
  int LevelOf(int player) const;

  // Once per round step, before anyone steers: the riders look at the arena. first_step: the
  // round's first step, where they forget the last round.
  void SeeArena(bool first_step);
  // The steering of player p by its brain; like key steering, only while Runner is on. True
  // when its Direction changed.
  bool SteerPlayer(int player);

  // Copies what the riders know into memory, and gives it back.
  void Remember(Memory& memory) const;
  void Recall(const Memory& memory);

 private:
  bool AnyoneRiding() const;

  Form1& form1_;
  RoundModel& round_;
  std::array<std::unique_ptr<ai::Brain>, 4> brains_;
  ai::Perception perception_;
};
