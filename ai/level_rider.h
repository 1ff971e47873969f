#pragma once
#include <array>
#include <cstdint>
#include <limits>

#include "ai/brain.h"
#include "ai/level_traits.h"
#include "ai/local_space.h"
#include "ai/region_shares.h"
#include "ai/territory.h"

namespace ai {

// A computer rider of level 1 ("smart") to 5 ("dump"). At every step it keeps out of pockets:
// where a move could wall space off, it counts the room each move leaves and takes the largest.
// The stronger levels also plan for territory every few steps: for each heading, which part of
// the arena they would reach before any other rider; once nobody else can reach them, they fill
// their own region along its walls. Level 1 also weighs, where a large region is closed off,
// whose each region is: it takes a region of its own over a smaller share of a shared one, and
// fills it. The weaker ones react late and slip, by a generator seeded from the step and the
// player, so every ride can be replayed.
class LevelRider : public Brain {
 public:
  explicit LevelRider(int level);

  void NewRound() override;
  uint8_t Decide(const Perception& seen, const Self& self) override;
  std::unique_ptr<Brain> Clone() const override;
  void Recall(const Brain& from) override;
  int Level() const override { return level_; }

 private:
  static constexpr int kNoScore = std::numeric_limits<int>::min() / 2;

  struct Move {
    uint8_t heading = 0;
    Point to;
    bool open = false;  // the pixel is free
    int room = 0;
    bool risky = false;  // another rider may take the pixel first
    bool own = false;    // it leads into a region nobody else can reach
  };

  // The heads of the other riders in sight; returns how many.
  static int OtherHeads(const Perception& seen, const Self& self,
                        std::array<Point, RiderTracker::kRiders>& heads);
  // Where the moves lead into different regions: their room becomes what the rider can count on
  // in each, all of a region of its own, part of a shared one.
  void WeighRegions(const Perception& seen, const Self& self, std::array<Move, 3>& moves);
  // Whether a region it sealed itself into is still its own.
  void CheckSealed(const Perception& seen, const Self& self);

  void Plan(const Perception& seen, const Self& self);
  int ScoreHeading(const Perception& seen, Point from, uint8_t heading, int reach);
  bool ClearAhead(const PixelView& view, const Self& self) const;

  int level_;
  LevelTraits traits_;
  // Searches start afresh at every use: not part of what the rider knows.
  Scratch<LocalSpace> space_;
  Scratch<Territory> territory_;
  Scratch<RegionShares> shares_;
  // The last plan: its score for each heading (kNoScore where none), or alone when nobody else
  // can reach this rider.
  std::array<int, 5> scores_{};
  bool planned_ = false;
  bool alone_ = false;
  // It chose a region nobody else could reach, and fills it.
  bool sealed_ = false;
  // The last weighing of regions: its step, the room of the region it left aside (0 if none,
  // or if too large to count), and whether that region was too large to count.
  int weighed_step_ = 0;
  int weighed_left_ = 0;
  bool weighed_far_ = false;
  // The blocks a heading under study passes through: walls for the search of its share.
  std::array<int, 64> closed_{};
  int closed_count_ = 0;
};

}  // namespace ai
