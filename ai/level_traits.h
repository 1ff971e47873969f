#pragma once

namespace ai {

// What a level of computer rider can do. Level 1 ("smart") sees far, plans for territory and
// never slips; each level after it sees less, thinks less and slips more, down to level 5
// ("dump"), which reacts late and often gets it wrong.
struct LevelTraits {
  int room_cap = 0;          // px looked at, at most, where a move could wall space off
  int sight = 0;             // px ahead it watches; it thinks only when something is that near (0:
                             // it always thinks)
  int plan_every = 0;        // steps between territory plans; 0: it never plans
  int plan_reach = 0;        // px each heading is followed in a plan
  int slip_per_mille = 0;    // chance of a careless move where the moves leave different room
  int wander_per_mille = 0;  // chance per step of a turn on a whim while the way is clear
  bool hugs_walls = false;   // rides along walls to leave no gaps, when not planning
  bool minds_heads = false;  // keeps off pixels another rider may enter first
  bool weighs_regions = false;  // where a region is closed off, weighs whose it is
};

inline constexpr int kSmartest = 1;
inline constexpr int kDumbest = 5;

// The traits of level 1 to 5; a level outside those rides as the nearest one.
LevelTraits TraitsOf(int level);

}  // namespace ai
