/*
 * Keeps one room on the relay: the machines in it, who owns each of the four seats, the host's
 * settings, the scores and whether a round is under way. Join gives a machine the lowest free
 * number and the lowest free seats. Leave frees them, or during a round marks riding seats gone
 * until EndRound clears them. StartRound and EndRound bracket a round; inside it, CheckInput
 * accepts an input only from the seat's machine, and only within the window around current_step_.
 * Between rounds, Pack moves the occupied seats to the front, and StateFor builds each receiver's
 * RoomState.
 */
#include "net/room.h"

#include <algorithm>

namespace net {

namespace {

std::string Number(uint32_t n) { return std::to_string(n); }

}  // namespace

Room::Room(RoomCode code, InputWindow window) : code_(code), window_(window) {}

// Asking for more riders than there are free seats is not an error. With two seats taken, asking
// for 4 gets 2 in `joined.riders`.
Room::Joined Room::Join(uint8_t riders) {
  Joined joined;
  if (riders < 1 || riders > kSeatCount) {
    joined.error = "a machine brings 1 to 4 riders, not " + Number(riders);
    return joined;
  }
  // A number whose machine left during the round stays with its seats until the round ends, so
  // that nobody else's input can pass for that rider's.
  auto owns_seats = [this](size_t machine) {
    return std::any_of(seats_.begin(), seats_.end(),
                       [machine](const SeatState& s) { return s.machine == machine; });
  };
  // Finds the lowest machine number that is neither present nor still holding a left machine's
  // seats.
  auto free_machine = machines_.begin();
  while (free_machine != machines_.end() &&
         (free_machine->here || owns_seats(free_machine - machines_.begin())))
    ++free_machine;
  const auto free_seats = std::count_if(seats_.begin(), seats_.end(),
                                        [](const SeatState& s) { return !s.machine; });
  if (free_machine == machines_.end() || free_seats == 0) {
    joined.error = "the room is full";
    return joined;
  }
  // A machine asking for more seats than are free gets what is free; it tells its players so.
  riders = static_cast<uint8_t>(std::min<long>(riders, free_seats));
  joined.riders = riders;
  const auto machine = static_cast<uint8_t>(free_machine - machines_.begin());
  *free_machine = MachineState{.here = true, .ready = false, .riders = riders};
  // Seats are taken in player order, lowest free first.
  for (SeatState& seat : seats_) {
    if (riders == 0) break;
    if (seat.machine) continue;
    seat = SeatState{.machine = machine};
    --riders;
  }
  joined.machine = machine;
  return joined;
}

// Returns the step at which the machine's riders are lost, or 0 when none were riding in a round
// or the machine was not there.
uint32_t Room::Leave(uint8_t machine) {
  if (machine >= kMachines || !machines_[machine].here) return 0;
  machines_[machine] = MachineState{};
  uint32_t lost_at = 0;
  for (SeatState& seat : seats_) {
    if (seat.machine != machine) continue;
    if (in_round_ && seat.riding) {
      // After every step the others may already have had from it, so that no machine has to
      // undo an input it was sent.
      seat.gone = true;
      // The loss comes one step after both the room's step and the seat's last input, capped at
      // kMaxStep. With room step 100 and a last input at 104, it is 105; the largest value over
      // the machine's seats is returned.
      lost_at = std::max(lost_at, std::min(kMaxStep, std::max(current_step_, seat.last_step) + 1));
    } else {
      seat = SeatState{};
    }
  }
  if (!in_round_) Pack();
  return lost_at;
}

// Keeps the seats' order but removes gaps, so seats at players 2 and 4 become players 1 and 2.
void Room::Pack() {
  std::array<SeatState, kSeatCount> packed{};
  size_t next = 0;
  for (const SeatState& seat : seats_)
    if (seat.machine) packed[next++] = seat;
  seats_ = packed;
}

// The lowest machine number present is the host, so hosting passes on when the host leaves.
std::optional<uint8_t> Room::Host() const {
  for (uint8_t m = 0; m < kMachines; ++m)
    if (machines_[m].here) return m;
  return std::nullopt;
}

std::string Room::ApplySettings(uint8_t machine, const RoomSettings& settings) {
  // With no machine present, the empty optional never equals `machine`, so the change is refused.
  if (Host() != machine) return "only the host sets the room's settings";
  if (in_round_) return "the settings are kept while a round is under way";
  if (settings.speed_interval_ms < kMinSpeedIntervalMs ||
      settings.speed_interval_ms > kMaxSpeedIntervalMs || settings.ai_level < kMinAiLevel ||
      settings.ai_level > kMaxAiLevel || settings.computer_riders > kMaxComputerRiders)
    return "a setting out of its range";
  settings_ = settings;
  // An empty string means the change was accepted; SetReady and CheckInput follow the same rule.
  return "";
}

std::string Room::SetReady(uint8_t machine, bool ready) {
  if (machine >= kMachines || !machines_[machine].here)
    return "machine " + Number(machine) + " is not in the room";
  if (in_round_) return "a round is under way";
  machines_[machine].ready = ready;
  return "";
}

// Only present machines with riders count. With none, this returns false, so an empty room never
// starts.
bool Room::AllReady() const {
  bool any = false;
  for (const MachineState& m : machines_) {
    if (!m.here || m.riders == 0) continue;
    if (!m.ready) return false;
    any = true;
  }
  return any;
}

void Room::StartRound(uint32_t start_step) {
  in_round_ = true;
  current_step_ = start_step;
  for (SeatState& seat : seats_) {
    // Only seats taken by then ride. A seat joined mid-round stays out until the next round, which
    // CheckInput enforces.
    seat.riding = seat.machine.has_value();
    // Inputs must come after the start step, since CheckInput requires a step above last_step.
    seat.last_step = start_step;
  }
}

void Room::EndRound(const Scores& scores) {
  in_round_ = false;
  scores_ = scores;
  for (SeatState& seat : seats_) {
    // Seats of machines that left during the round are freed now, then packed, and every machine
    // must say it is ready again.
    if (seat.gone) seat = SeatState{};
    seat.riding = false;
  }
  Pack();
  for (MachineState& m : machines_) m.ready = false;
}

std::string Room::CheckInput(uint8_t machine, const Input& input) {
  if (!in_round_) return "an input with no round under way";
  if (input.seat < 1 || input.seat > kSeatCount) return "seat " + Number(input.seat) + " is no seat";
  SeatState& seat = seats_[input.seat - 1];
  if (seat.machine != machine)
    return "an input for seat " + Number(input.seat) + ", which is not this machine's";
  if (seat.gone) return "an input for seat " + Number(input.seat) + ", whose machine has left";
  if (!seat.riding) return "an input for seat " + Number(input.seat) + ", which rides from the next round";
  // Steps must rise strictly per seat, so an input repeated or sent out of order is refused.
  if (input.step <= seat.last_step)
    return "an input for step " + Number(input.step) + ", not after the seat's last, step " +
           Number(seat.last_step);
  // Computed in 64 bits so that adding the window cannot wrap. With room step 500, behind 50 and
  // ahead 20, steps 450 to 520 pass, and 449 and 521 fail.
  if (uint64_t{input.step} + window_.behind < current_step_)
    return "an input for step " + Number(input.step) + ", over " + Number(window_.behind) +
           " steps behind the room's step " + Number(current_step_);
  if (input.step > uint64_t{current_step_} + window_.ahead)
    return "an input for step " + Number(input.step) + ", over " + Number(window_.ahead) +
           " steps ahead of the room's step " + Number(current_step_);
  seat.last_step = input.step;
  return "";
}

// A number that is not present reads as a spectator.
RoomState Room::StateFor(uint8_t machine) const {
  RoomState state;
  state.code = code_;
  state.you = machine < kMachines && machines_[machine].here ? machine : kSpectator;
  state.settings = settings_;
  state.scores = scores_;
  uint8_t computers = settings_.computer_riders;
  for (uint8_t player = 1; player <= kSeatCount; ++player) {
    const SeatState& seat = seats_[player - 1];
    if (seat.machine) {
      state.seats.push_back(Seat{.player = player,
                                 .machine = *seat.machine,
                                 .connected = !seat.gone,
                                 .ready = machines_[*seat.machine].ready});
    } else if (computers > 0) {
      --computers;
      state.seats.push_back(
          Seat{.player = player, .machine = kComputerSeat, .connected = true, .ready = true});
    }
  }
  return state;
}

}  // namespace net
