/*
 * Seats a brain for each computer player and turns each brain's choice into that player's
 * Direction. All brains share one Perception of the arena pixels. SeeArena must come before
 * SteerPlayer in a step, and both do nothing while Runner is off. Remember and Recall copy the
 * perception and the brains into a Memory and back.
 */
#include "game/computer_riders.h"

#include <typeinfo>

#include "ai/level_rider.h"
#include "model/sounds.h"

namespace {

std::array<uint32_t, 4> TrailColors() {
  std::array<uint32_t, 4> colors{};
  // Index p-1 holds player p's trail colour from LookOf.
  for (int p = 1; p <= 4; ++p) colors[p - 1] = LookOf(p).color;
  return colors;
}

// The brains speak the game's Direction codes.
constexpr bool SameCode(ai::Heading heading, Direction direction) {
  return static_cast<int>(heading) == static_cast<int>(direction);
}
// Checked at compile time, so SteerPlayer can store a brain's heading as a Direction with no
// conversion.
static_assert(SameCode(ai::kRight, kRight) && SameCode(ai::kDown, kDown) &&
              SameCode(ai::kLeft, kLeft) && SameCode(ai::kUp, kUp));

}  // namespace

ComputerRiders::ComputerRiders(Form1& form1, RoundModel& round)
    : form1_(form1), round_(round), perception_(TrailColors()) {}

void ComputerRiders::SeatLevel(int level) {
  for (int p = 1; p <= 4; ++p)
    Seat(p, round_.ByComputer(p) ? std::make_unique<ai::LevelRider>(level) : nullptr);
}

void ComputerRiders::Seat(int player, std::unique_ptr<ai::Brain> brain) {
  brains_[player - 1] = std::move(brain);
}

bool ComputerRiders::Rides(int player) const {
  return round_.ByComputer(player) && brains_[player - 1] != nullptr;
}

int ComputerRiders::LevelOf(int player) const {
  return Rides(player) ? brains_[player - 1]->Level() : 0;
}

bool ComputerRiders::AnyoneRiding() const {
  for (int p = 1; p <= 4; ++p)
    if (Rides(p) && round_.PlayerOf(p).Alive) return true;
  return false;
}

void ComputerRiders::SeeArena(bool first_step) {
  // Nothing is observed while the round is stopped or no computer rider is alive.
  if (!form1_.Runner.Enabled() || !AnyoneRiding()) return;
  if (first_step) {
    // On the first step the shared perception and every seated brain reset before they observe.
    perception_.NewRound();
    for (auto& brain : brains_)
      if (brain) brain->NewRound();
  }
  const toolkit::Picture& picture = form1_.Picture1;
  perception_.Observe(
      ai::PixelView(picture.pixels().data(), picture.FieldWidth(), picture.FieldHeight()));
}

bool ComputerRiders::SteerPlayer(int player) {
  if (!form1_.Runner.Enabled() || !Rides(player)) return false;
  Player& rider = round_.PlayerOf(player);
  const uint8_t heading = brains_[player - 1]->Decide(
      perception_, ai::Self{player, {rider.x, rider.y}, rider.Direction});
  // An unchanged heading returns false, so the caller sees no turn.
  if (heading == rider.Direction) return false;
  rider.Direction = heading;
  return true;
}

void ComputerRiders::Remember(Memory& memory) const {
  if (memory.perception) {
    *memory.perception = perception_;
  } else {
    memory.perception.emplace(perception_);
  }
  for (size_t i = 0; i < brains_.size(); ++i) {
    const ai::Brain* brain = brains_[i].get();
    ai::Brain* kept = memory.brains[i].get();
    // An empty seat empties its kept slot; a kept brain of the same dynamic type is updated
    // through Recall instead of cloned.
    if (brain == nullptr) {
      memory.brains[i].reset();
    } else if (kept == nullptr || typeid(*kept) != typeid(*brain)) {
      // A seat taken by another kind of brain since: a copy of the new one.
      memory.brains[i] = brain->Clone();
    } else {
      kept->Recall(*brain);
    }
  }
}

void ComputerRiders::Recall(const Memory& memory) {
  if (memory.perception) perception_ = *memory.perception;
  // Only seats that hold a brain both now and in memory are restored; the others keep their
  // current state.
  for (size_t i = 0; i < brains_.size(); ++i)
    if (brains_[i] != nullptr && memory.brains[i] != nullptr) brains_[i]->Recall(*memory.brains[i]);
}
