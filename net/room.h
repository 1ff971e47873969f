#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "net/protocol.h"

// One room's rules as the relay keeps them, with no socket and no clock: up to four seats given
// to machines in the order they join, the host's settings, who is ready, and the check of every
// input a machine sends. Each refusal comes back in words, for the close reason and the log.
namespace net {

// How far from the room's current step an input may be: behind, a machine's late input still
// counts (a machine silent for longer is dropped anyway); ahead, as far as a machine may run
// before the slowest, with room for the clocks' error.
struct InputWindow {
  uint32_t behind = 600;
  uint32_t ahead = 120;
};

class Room {
 public:
  static constexpr uint8_t kMachines = kSeatCount;

  Room(RoomCode code, InputWindow window = {});

  const RoomCode& code() const { return code_; }

  struct Joined {
    std::optional<uint8_t> machine;  // 0 to 3
    uint8_t riders = 0;              // the seats it was given
    std::string error;
  };
  // A machine bringing `riders` riders (1 to 4) takes the lowest free machine number and the
  // lowest free players, as many as are free if fewer. During a round its seats wait for the
  // next one.
  Joined Join(uint8_t riders);
  // The machine's seats are freed, its readiness forgotten. During a round they stay taken
  // until its end, and their riders are lost at the step this returns (0 between rounds).
  // Between rounds the seats left move down to the lowest players, in their order, so that the
  // computer riders always ride the players after the machines'.
  uint32_t Leave(uint8_t machine);

  // The first machine still here hosts: its settings rule the room.
  std::optional<uint8_t> Host() const;
  std::string ApplySettings(uint8_t machine, const RoomSettings& settings);
  std::string SetReady(uint8_t machine, bool ready);
  // Every machine here with riders is ready, and there is one.
  bool AllReady() const;

  // A round begins at `start_step` (its steps already played, 0 for a new round): every seat
  // taken rides in it, and readiness is asked for again at its end.
  void StartRound(uint32_t start_step);
  // The round is over, with these scores: the room's from now on.
  void EndRound(const Scores& scores);
  bool InRound() const { return in_round_; }
  // The scores as of the last round's end.
  const Scores& scores() const { return scores_; }
  // The step the room's clock has reached.
  void SetCurrentStep(uint32_t step) { current_step_ = step; }
  uint32_t current_step() const { return current_step_; }

  // Why `machine` may not send this input, or empty: the round on, the seat its own and riding,
  // the step after the seat's last one and within the window around the current step. An input
  // let through moves the seat's last step on.
  std::string CheckInput(uint8_t machine, const Input& input);

  // The room as `machine` (or kSpectator) is told it: the seats in player order, computer
  // riders filling the players left, as many as the host's settings name, and the scores.
  RoomState StateFor(uint8_t machine) const;

 private:
  struct SeatState {
    std::optional<uint8_t> machine;
    bool riding = false;       // in the round under way
    bool gone = false;         // its machine left during the round
    uint32_t last_step = 0;    // of its last input this round
  };
  struct MachineState {
    bool here = false;
    bool ready = false;
    uint8_t riders = 0;
  };

  // The machines' seats to the lowest players, in their order (between rounds).
  void Pack();

  RoomCode code_;
  InputWindow window_;
  RoomSettings settings_;
  std::array<SeatState, kSeatCount> seats_{};
  std::array<MachineState, kMachines> machines_{};
  bool in_round_ = false;
  uint32_t current_step_ = 0;
  Scores scores_{};
};

}  // namespace net
