/*
 * Tests toolkit::Picture on a 645x560 field inside a Screen that runs on a manual clock with text
 * that draws nothing. Painted collects every non-zero pixel so that whole drawings can be
 * compared. The tests cover reads and writes outside the field, circles that are reproducible and
 * erasable with black, clipping of circles whose centre lies off the field, and the undo journal
 * restoring earlier marks.
 */
#include "toolkit/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "backends/headless/manual_clock.h"
#include "toolkit/screen.h"
#include "support/no_text.h"

namespace {

using vandrel_test::NoText;

class PictureTest : public ::testing::Test {
 protected:
  toolkit::headless::ManualClock clock;
  toolkit::TimerQueue timers{clock};
  NoText text;
  toolkit::Screen screen{timers, text};
  toolkit::Window& window = screen.CreateWindow("w", 800, 600);
  toolkit::Picture& pic = window.Add<toolkit::Picture>(toolkit::Rect{5, 35, 645, 560});

  // Black reads as 0 and so counts as unpainted, which the erase checks rely on.
  std::set<std::pair<int, int>> Painted() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < pic.FieldHeight(); ++y)
      for (int x = 0; x < pic.FieldWidth(); ++x)
        if (pic.ReadPixel(x, y) != 0) s.insert({x, y});
    return s;
  }
};

TEST_F(PictureTest, ReadPixelIsMinusOneOutsideTheField) {
  // The box spans the whole field, 0..644 by 0..559, so each inside corner reads the colour.
  // Colours here use only the low 24 bits, so -1 cannot be mistaken for one.
  pic.DrawBox(0, 0, 644, 559, 0x00123456);
  struct Case {
    int x, y;
    int32_t want;
  } cases[] = {{0, 0, 0x123456}, {644, 559, 0x123456}, {-1, 0, -1},     {0, -1, -1},
               {645, 0, -1},     {0, 560, -1},         {-100, 9999, -1}};
  for (const Case& c : cases) EXPECT_EQ(pic.ReadPixel(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(PictureTest, SetPixelOutsideTheFieldChangesNothing) {
  pic.SetPixel(-1, 10, toolkit::kWhite);
  pic.SetPixel(645, 10, toolkit::kWhite);
  pic.SetPixel(10, 560, toolkit::kWhite);
  EXPECT_TRUE(Painted().empty());
}

TEST_F(PictureTest, ACircleGivesTheSamePixelsEveryTimeAndBlackRemovesItExactly) {
  // Radius 0 must still paint at least one pixel.
  for (int r : {0, 1, 2, 3, 7, 12, 20}) {
    pic.Clear();
    pic.DrawCircle(300, 200, r, toolkit::kWhite);
    auto first = Painted();
    ASSERT_FALSE(first.empty());
    // Every pixel lies about r from the centre, and the outline is closed and symmetric.
    for (auto [x, y] : first) {
      double d = std::hypot(x - 300, y - 200);
      EXPECT_NEAR(d, r, 0.75) << "r=" << r << " at " << x << "," << y;
      // Mirroring across the centre (300, 200) maps x to 600 - x and y to 400 - y.
      EXPECT_TRUE(first.count({600 - x, y}) && first.count({x, 400 - y}));
    }
    // Black must remove exactly the pixels that were drawn, and redrawing in another colour must
    // hit the same set.
    pic.DrawCircle(300, 200, r, toolkit::kBlack);
    EXPECT_TRUE(Painted().empty()) << "r=" << r;
    pic.DrawCircle(300, 200, r, 0x00FF0000);
    EXPECT_EQ(Painted(), first) << "r=" << r;
  }
}

TEST_F(PictureTest, ACircleAroundAPointOutsideDrawsOnlyWhatFallsInside) {
  // The centre lies at x = -3, so with radius 10 nothing may be painted right of x = 7.
  pic.DrawCircle(-3, 100, 10, toolkit::kWhite);
  auto painted = Painted();
  ASSERT_FALSE(painted.empty());
  for (auto [x, y] : painted) EXPECT_LE(x, 7);
}

// The undo journal takes a picture back to any earlier mark exactly, whatever drew over it: pixels,
// circles that overlap, boxes, a clear.
TEST_F(PictureTest, TheUndoJournalTakesEveryChangeBackToAMark) {
  // The box is drawn before the journal is attached, so it belongs to start and is never undone.
  pic.DrawBox(10, 10, 30, 20, 0x00FF8080);
  std::vector<toolkit::Picture::PixelUndo> journal;
  pic.SetUndoJournal(&journal);
  const std::vector<toolkit::Color> start = pic.pixels();
  pic.SetPixel(100, 100, 0x0000FF00);
  pic.SetPixel(100, 100, 0x0000FF00);  // no change, nothing noted
  EXPECT_EQ(journal.size(), 1u);
  // A mark is just the journal length, and UndoTo rolls the journal back to that length.
  const size_t mark = journal.size();
  const std::vector<toolkit::Color> at_mark = pic.pixels();
  for (int r = 2; r <= 20; r += 2) {
    pic.DrawCircle(20, 15, r, toolkit::kWhite);
    pic.DrawCircle(25, 15, r - 1, toolkit::kBlack);
  }
  pic.DrawBox(0, 0, 12, 12, 0x0080FFFF);
  pic.SetPixel(644, 559, 0x00000001);
  pic.UndoTo(journal, mark);
  EXPECT_EQ(pic.pixels(), at_mark);
  EXPECT_EQ(journal.size(), mark);
  pic.Clear();
  // Undoing to 0 must also revert the Clear and everything before it back to start.
  pic.UndoTo(journal, 0);
  EXPECT_EQ(pic.pixels(), start);
  EXPECT_TRUE(journal.empty());
  pic.SetUndoJournal(nullptr);
  pic.SetPixel(1, 1, toolkit::kWhite);
  EXPECT_TRUE(journal.empty()) << "a picture without a journal notes nothing";
}

}  // namespace
