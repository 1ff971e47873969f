// Room to ride: where a move could wall space off, and how much each move leaves.
#include "ai/local_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/field_sketch.h"

namespace {

using ai::LocalSpace;
using ai::Point;

using Sketch = FieldSketch;

TEST(LocalSpaceTest, AMoveMaySplitOnlyWhereTheFreePixelsAroundItFallApart) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    Point move;
    bool may_split;
    bool all_moves_meet;
  };
  const Case cases[] = {
      {"open", {".....", "..H..", "....."}, {3, 1}, false, true},
      {"along a wall", {"#####", "#.H..", "....."}, {3, 1}, false, true},
      // Into a one-pixel gap: only the pixel beyond is free there, nothing to split.
      {"into a gap", {"...#.", "#.H..", "...#."}, {3, 1}, false, false},
      // Across a thin wall: above and below the move are two ways that part there.
      {"across a wall", {"##.#", "#H.#", "##.#"}, {2, 1}, true, true},
      // A corner pixel alone leads nowhere from the move.
      {"a free corner", {"...#", "#H.#", "####"}, {2, 1}, false, true},
      {"at a fork", {"#.#", "#H#", "#.#"}, {1, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sketch s(c.rows);
    EXPECT_EQ(LocalSpace::MaySplit(s.View(), c.move, s.head), c.may_split);
    EXPECT_EQ(LocalSpace::AllMovesMeet(s.View(), s.head), c.all_moves_meet);
  }
}

// Heading right at H: straight on leads into the large room, a left turn into a sealed pocket
// of six pixels, a right turn into the wall.
TEST(LocalSpaceTest, RoomsFloodTheRegionsSideBySideUntilOnlyTheLargestGrows) {
  const Sketch s({
      "################",
      "#...#...........",
      "#...#...........",
      "##.##...........",
      "##H.............",
      "################",
  });
  const std::array<Point, 3> to = {Point{3, 4}, Point{2, 3}, Point{2, 5}};
  const std::array<bool, 3> open = {true, true, false};
  LocalSpace space;
  for (int budget : {4, 1000}) {
    SCOPED_TRACE(budget);
    const std::array<int, 3> rooms = space.Rooms(s.View(), s.head, to, open, budget);
    EXPECT_EQ(rooms[1], 6);
    EXPECT_EQ(rooms[0], LocalSpace::kOpen) << "still growing when the pocket ran out";
    EXPECT_EQ(rooms[2], 0);
  }

  // Open the pocket to the room: both moves lead into one region, which counts the same.
  Sketch joined = s;
  joined.pixels[1 * joined.w + 4] = 0;
  const std::array<int, 3> rooms = space.Rooms(joined.View(), joined.head, to, open, 1000);
  EXPECT_EQ(rooms[0], rooms[1]);
  EXPECT_GE(rooms[0], 45 + 6 + 1) << "the room, the pocket and the pixel between";
  // Two small dead ends: both run out, with their own sizes.
  const Sketch ends({
      "#######",
      "#..####",
      "##.####",
      "##H...#",
      "#######",
  });
  const std::array<int, 3> small =
      space.Rooms(ends.View(), ends.head, {Point{3, 3}, Point{2, 2}, Point{2, 4}}, open, 1000);
  EXPECT_EQ(small[0], 2);
  EXPECT_EQ(small[1], 2);
}

}  // namespace
