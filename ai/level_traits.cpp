/*
 * Gives each level its fixed traits; levels outside 1 to 5 are clamped first. Down the levels the
 * room budget shrinks, planning stops from level 3, late reaction starts at level 4, and slips
 * grow.
 */
#include "ai/level_traits.h"

#include <algorithm>

namespace ai {

LevelTraits TraitsOf(int level) {
  switch (std::clamp(level, kSmartest, kDumbest)) {
    case 1:
      return {.room_cap = 100000,
              .sight = 0,
              .plan_every = 8,
              .plan_reach = 160,
              .slip_per_mille = 0,
              .hugs_walls = true,
              .minds_heads = true,
              .weighs_regions = true};
    // Like level 1, but it slips 20 times in a thousand where the moves differ, and it does not
    // weigh regions.
    case 2:
      return {.room_cap = 100000,
              .sight = 0,
              .plan_every = 8,
              .plan_reach = 160,
              .slip_per_mille = 20,
              .hugs_walls = true,
              .minds_heads = true};
    case 3:
      return {.room_cap = 5000,
              .sight = 0,
              .plan_every = 0,
              .plan_reach = 0,
              .slip_per_mille = 150,
              .hugs_walls = true,
              .minds_heads = false};
    case 4:
      return {.room_cap = 5000,
              .sight = 8,
              .plan_every = 0,
              .plan_reach = 0,
              .slip_per_mille = 200,
              .wander_per_mille = 5,
              .hugs_walls = true,
              .minds_heads = false};
    // Level 5 and any level clamped to it: only 500 px of room counted, and no wall hugging.
    default:
      return {.room_cap = 500,
              .sight = 3,
              .plan_every = 0,
              .plan_reach = 0,
              .slip_per_mille = 350,
              .wander_per_mille = 20,
              .hugs_walls = false,
              .minds_heads = false};
  }
}

}  // namespace ai
