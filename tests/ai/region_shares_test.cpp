// What the moves at a fork are worth: all of a region of one's own, one's share of a shared one.
#include "ai/region_shares.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/field_sketch.h"

namespace {

using ai::Point;
using ai::RegionShares;

// A sketched field and the moves of a rider heading right on it.
struct Field : FieldSketch {
  using FieldSketch::FieldSketch;
  // The three moves of a rider heading right: right, up, down.
  RegionShares::Result Measure(RegionShares& shares) const {
    const std::array<Point, 3> to = {Point{head.x + 1, head.y}, Point{head.x, head.y - 1},
                                     Point{head.x, head.y + 1}};
    std::array<bool, 3> open{};
    for (int i = 0; i < 3; ++i) open[i] = View().Free(to[i].x, to[i].y);
    return shares.Measure(View(), head, to, open, others);
  }
};

TEST(RegionSharesTest, AClosedRegionIsAllOwnAndASharedOneOnlyThePartReachedFirst) {
  // Up: a pocket of 3 x 2 pixels nobody else reaches, plus the move's own pixel. Down: a corridor
  // of 10 pixels with another rider at its far end; of the 9 free pixels between them the
  // rider gets the 4 nearer to it, a tie goes to the other.
  const Field f({
      "#####",
      "#...#",
      "#...#",
      "##.##",
      "##H##",
      "##.##",
      "##.##",
      "##.##",
      "##.##",
      "##.##",
      "##.##",
      "##.##",
      "##.##",
      "##.##",
      "##O##",
  });
  RegionShares shares;
  const RegionShares::Result r = f.Measure(shares);
  EXPECT_EQ(r.share[0], 0);  // right: a wall
  EXPECT_EQ(r.share[1], 7);
  EXPECT_FALSE(r.shared[1]);
  EXPECT_EQ(r.share[2], 4);
  EXPECT_TRUE(r.shared[2]);
}

TEST(RegionSharesTest, MovesIntoOneRegionShareItsWorth) {
  // Up and right lead into one region: each is worth all of it.
  const Field f({
      "......",
      "......",
      "#.H...",
      "..##..",
      "......",
  });
  RegionShares shares;
  const RegionShares::Result r = f.Measure(shares);
  const int free_pixels = 30 - 4;
  EXPECT_EQ(r.share[0], free_pixels);
  EXPECT_EQ(r.share[1], free_pixels);
  EXPECT_EQ(r.share[2], 0);  // down: taken
  EXPECT_FALSE(r.shared[0]);
}

TEST(RegionSharesTest, AloneUntilAnotherHeadBordersTheRegion) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    bool alone;
  };
  const Case cases[] = {
      {"nobody else", {"....", ".H..", "...."}, true},
      {"another in the region", {"....", ".H..", "...O"}, false},
      // A wall between: the other rider is next to a wall pixel of the region, not in it.
      {"another behind a wall", {"...#.", ".H.#O", "...#."}, true},
      {"a way round the wall", {".....", ".H.#O", "...#."}, false},
  };
  RegionShares shares;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Field f(c.rows);
    EXPECT_EQ(shares.Alone(f.View(), f.head, f.others), c.alone);
  }
}

}  // namespace
