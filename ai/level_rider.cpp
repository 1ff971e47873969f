#include "ai/level_rider.h"

#include <algorithm>

#include "ai/seeded_random.h"

namespace ai {
namespace {

// Plans of several riders fall on different steps, so no step carries two of them.
int PlanPhase(int player) { return 3 * player; }

// Once alone, a rider looks again now and then whether a crash ring has opened a way out.
constexpr int kAloneCheckEvery = 64;

// A heading must promise this many more free pixels than going straight on before the rider
// turns for it: small differences are noise of the coarse map.
constexpr int kTurnMargin = 48;

// A rider sealed in its own region looks this often whether it still is.
constexpr int kSealedCheckEvery = 256;

// A region smaller than this is a pocket, not worth weighing whose it is.
constexpr int kLargeRegion = 512;
// Steps a weighing of regions holds while the regions it left aside grow no larger.
constexpr int kReweighEvery = 64;

uint64_t SlipSeed(int step, int player, int level) {
  // Spread each part over all the bits, so neighbouring steps draw unrelated numbers.
  return static_cast<uint64_t>(step) * 0x9E3779B97F4A7C15ull ^
         static_cast<uint64_t>(player) * 0xC2B2AE3D27D4EB4Full ^
         static_cast<uint64_t>(level) * 0x165667B19E3779F9ull;
}

}  // namespace

LevelRider::LevelRider(int level) : level_(level), traits_(TraitsOf(level)) {}

std::unique_ptr<Brain> LevelRider::Clone() const { return std::make_unique<LevelRider>(*this); }

void LevelRider::Recall(const Brain& from) {
  // Every member but the scratch space is what the rider knows: copied whole, so nothing it
  // learns is ever left behind.
  *this = dynamic_cast<const LevelRider&>(from);
}

void LevelRider::NewRound() {
  scores_.fill(kNoScore);
  planned_ = false;
  alone_ = false;
  sealed_ = false;
  weighed_step_ = -kReweighEvery;
  weighed_left_ = 0;
  weighed_far_ = false;
}

int LevelRider::OtherHeads(const Perception& seen, const Self& self,
                           std::array<Point, RiderTracker::kRiders>& heads) {
  int count = 0;
  for (int other = 1; other <= RiderTracker::kRiders; ++other) {
    const RiderTracker::Sighting& s = seen.Riders().Rider(other);
    if (other != self.player && s.seen) heads[count++] = s.head;
  }
  return count;
}

void LevelRider::WeighRegions(const Perception& seen, const Self& self, std::array<Move, 3>& moves) {
  // Only where a region worth having is cut off: the largest room a move leads into apart from
  // the largest region, if it is large (two regions still growing at the room count's budget are
  // both large).
  int best = -1;
  for (int i = 0; i < 3; ++i)
    if (moves[i].open && (best < 0 || moves[i].room > moves[best].room)) best = i;
  int second = 0;
  for (int i = 0; i < 3; ++i)
    if (i != best && moves[i].open && !space_.Joined(i, best))
      second = std::max(second, moves[i].room);
  if (second < kLargeRegion) return;
  // Along the border of a region it has weighed and left, once is enough for a while.
  const int step = seen.Step();
  if (step - weighed_step_ < kReweighEvery &&
      (second == LocalSpace::kOpen ? weighed_far_ : second <= weighed_left_))
    return;
  std::array<Point, RiderTracker::kRiders> heads;
  const int count = OtherHeads(seen, self, heads);
  if (count == 0) return;
  std::array<Point, 3> to;
  std::array<bool, 3> free;
  for (int i = 0; i < 3; ++i) {
    to[i] = moves[i].to;
    free[i] = moves[i].open;
  }
  const RegionShares::Result r =
      shares_.Measure(seen.View(), self.head, to, free, std::span<const Point>(heads.data(), count));
  bool overturned = false;
  for (int i = 0; i < 3; ++i) {
    if (!moves[i].open) continue;
    // Pixels of its own are sure; a share is what it would get if nobody else were quicker.
    moves[i].room = r.shared[i] ? r.share[i] * 3 / 4 : r.share[i];
    moves[i].own = !r.shared[i];
  }
  for (int i = 0; i < 3; ++i)
    overturned = overturned || (moves[i].open && moves[i].room > moves[best].room);
  weighed_step_ = step;
  weighed_left_ = overturned || second == LocalSpace::kOpen ? 0 : second;
  weighed_far_ = !overturned && second == LocalSpace::kOpen;
}

void LevelRider::CheckSealed(const Perception& seen, const Self& self) {
  std::array<Point, RiderTracker::kRiders> heads;
  const int count = OtherHeads(seen, self, heads);
  if (count > 0 &&
      !shares_.Alone(seen.View(), self.head, std::span<const Point>(heads.data(), count)))
    sealed_ = false;
}

bool LevelRider::ClearAhead(const PixelView& view, const Self& self) const {
  for (int k = 1; k <= traits_.sight; ++k) {
    if (!view.Free(self.head.x + k * kDx[self.heading], self.head.y + k * kDy[self.heading]))
      return false;
  }
  return true;
}

uint8_t LevelRider::Decide(const Perception& seen, const Self& self) {
  const PixelView& view = seen.View();
  const uint8_t ahead = self.heading;
  if (!IsHeading(ahead)) return ahead;
  const int step = seen.Step();

  std::array<Move, 3> moves;
  const uint8_t headings[3] = {ahead, TurnLeft(ahead), TurnRight(ahead)};
  int open = 0;
  for (int i = 0; i < 3; ++i) {
    moves[i].heading = headings[i];
    moves[i].to = Step(self.head, headings[i]);
    moves[i].open = view.Free(moves[i].to.x, moves[i].to.y);
    open += moves[i].open;
  }
  if (open == 0) return ahead;  // nowhere to go: this is where it ends

  // A rider that reacts late rides on until something is close in front of it, now and then
  // turning on a whim.
  if (traits_.sight > 0 && ClearAhead(view, self)) {
    SeededRandom random(SlipSeed(step, self.player, level_) ^ 0x5DEECE66Dull);
    if (random.Below(1000) < traits_.wander_per_mille) {
      const Move& side = moves[1 + random.Below(2)];
      if (side.open) return side.heading;
    }
    return ahead;
  }

  if (sealed_) {
    // Its own region: nobody else plans here. Now and then it looks whether a crash ring has
    // opened a way in.
    if ((step + PlanPhase(self.player)) % kSealedCheckEvery == 0) CheckSealed(seen, self);
  } else if (traits_.plan_every > 0) {
    const int every = alone_ ? kAloneCheckEvery : traits_.plan_every;
    if (!planned_ || (step + PlanPhase(self.player)) % every == 0) Plan(seen, self);
  }

  // Room: only where a move could cut space apart does counting it tell the moves apart.
  bool counted = false;
  if (!LocalSpace::AllMovesMeet(view, self.head)) {
    counted = true;
  } else {
    for (const Move& m : moves)
      counted = counted || (m.open && LocalSpace::MaySplit(view, m.to, self.head));
  }
  int best_room = 0;
  if (counted) {
    std::array<Point, 3> to;
    std::array<bool, 3> free;
    for (int i = 0; i < 3; ++i) {
      to[i] = moves[i].to;
      free[i] = moves[i].open;
    }
    const std::array<int, 3> rooms = space_.Rooms(view, self.head, to, free, traits_.room_cap);
    for (int i = 0; i < 3; ++i) moves[i].room = rooms[i];
  } else {
    for (Move& m : moves) m.room = LocalSpace::kOpen;
  }
  if (counted && traits_.weighs_regions) WeighRegions(seen, self, moves);
  for (const Move& m : moves)
    if (m.open) best_room = std::max(best_room, m.room);
  // Near enough to the best counts as the best: a few pixels either way are not worth a turn.
  const auto roomy = [&](const Move& m) {
    return m.open && (m.room >= best_room ||
                      (best_room >= 256 && best_room < LocalSpace::kOpen &&
                       static_cast<int64_t>(m.room) * 16 >= static_cast<int64_t>(best_room) * 15));
  };

  if (traits_.minds_heads) {
    int calm = 0;
    for (Move& m : moves) {
      if (!roomy(m)) continue;
      for (int other = 1; other <= RiderTracker::kRiders; ++other) {
        const RiderTracker::Sighting& s = seen.Riders().Rider(other);
        // Of two riders entering one pixel the lower number lives.
        if (other < self.player && s.seen && s.unseen_steps == 0 && Manhattan(s.head, m.to) == 1)
          m.risky = true;
      }
      calm += !m.risky;
    }
    if (calm == 0)
      for (Move& m : moves) m.risky = false;
  }
  const auto choosable = [&](const Move& m) { return roomy(m) && !m.risky; };

  // A slip happens where it matters: where the moves leave different room.
  bool choice_matters = false;
  for (const Move& m : moves) choice_matters = choice_matters || (m.open && m.room < best_room);
  if (traits_.slip_per_mille > 0 && choice_matters) {
    SeededRandom random(SlipSeed(step, self.player, level_));
    if (random.Below(1000) < traits_.slip_per_mille) {
      int pick = random.Below(open);
      for (const Move& m : moves) {
        if (m.open && pick-- == 0) return m.heading;
      }
    }
  }

  // The choice among the moves that keep the most room: the plan's heading while others are
  // near, else the wall side, else straight on. Going straight on wins every tie.
  const Move* chosen = nullptr;
  int chosen_value = kNoScore;
  for (const Move& m : moves) {
    if (!choosable(m)) continue;
    int value = 0;
    if (planned_ && !alone_ && !sealed_) {
      value = scores_[m.heading];
      if (m.heading != ahead && value != kNoScore) value -= kTurnMargin;
    } else if (traits_.hugs_walls) {
      // Taken pixels next to where it goes, the one it comes from aside.
      for (uint8_t d = kRight; d <= kUp; ++d) {
        const Point n = Step(m.to, d);
        if (!(n == self.head) && !view.Free(n.x, n.y)) ++value;
      }
    }
    if (chosen == nullptr || value > chosen_value) {
      chosen = &m;
      chosen_value = value;
    }
  }
  if (chosen == nullptr) return ahead;
  if (chosen->own) {
    // It has made this region its own: it fills it from now on.
    sealed_ = true;
    alone_ = true;
  }
  return chosen->heading;
}

void LevelRider::Plan(const Perception& seen, const Self& self) {
  planned_ = true;
  const CoarseMap& map = seen.Map();
  std::array<int, RiderTracker::kRiders> heads{};
  int count = 0;
  for (int other = 1; other <= RiderTracker::kRiders; ++other) {
    const RiderTracker::Sighting& s = seen.Riders().Rider(other);
    if (other != self.player && s.seen) heads[count++] = map.IndexOf(s.head);
  }
  alone_ = true;
  scores_.fill(kNoScore);
  if (count == 0) return;
  territory_.MeasureOthers(map, std::span<const int>(heads.data(), count));
  // Alone: no other rider reaches the blocks around this one.
  const int at = map.IndexOf(self.head);
  for (int n : {at, at + 1, at - 1, at + map.Stride(), at - map.Stride()}) {
    if (territory_.OthersDistance(n) != Territory::kFar) alone_ = false;
  }
  if (alone_) return;
  for (uint8_t heading : {self.heading, TurnLeft(self.heading), TurnRight(self.heading)}) {
    closed_count_ = 0;
    scores_[heading] = ScoreHeading(seen, self.head, heading, traits_.plan_reach);
  }
}

int LevelRider::ScoreHeading(const Perception& seen, Point from, uint8_t heading, int reach) {
  const PixelView& view = seen.View();
  const CoarseMap& map = seen.Map();
  // Ride the heading on pixels as far as it is free; the blocks passed on the way become walls.
  // The share is weighed at a few distances along it: a short turn, a longer leg, a long cut.
  const int checkpoints[3] = {reach * 3 / 20, reach * 2 / 5, reach};
  int next_checkpoint = 0;
  Point at = from;
  int length = 0;
  closed_count_ = 0;
  int score = kNoScore;
  for (;;) {
    const Point next = Step(at, heading);
    const bool blocked = !view.Free(next.x, next.y);
    if (length > 0 && (blocked || length == checkpoints[next_checkpoint])) {
      const int start = map.IndexOf(at);
      int walls = closed_count_;
      while (walls > 0 && closed_[walls - 1] == start) --walls;
      const int blocks = (length + CoarseMap::kBlock / 2) / CoarseMap::kBlock;
      score = std::max(
          score, territory_.Share(map, start, blocks, std::span<const int>(closed_.data(), walls)));
      ++next_checkpoint;
    }
    if (blocked || next_checkpoint >= 3) break;
    const int block = map.IndexOf(at);
    if ((closed_count_ == 0 || closed_[closed_count_ - 1] != block) &&
        closed_count_ < static_cast<int>(closed_.size()))
      closed_[closed_count_++] = block;
    at = next;
    ++length;
  }
  return score;
}

}  // namespace ai
