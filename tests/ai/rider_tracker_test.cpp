// Following the riders' heads on the pixels alone.
#include "ai/rider_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ai::Point;
using ai::RiderTracker;

constexpr uint32_t kColors[4] = {0x0000FF00, 0x008080FF, 0x00FF8080, 0x0080FFFF};

class Field {
 public:
  static constexpr int kW = 120, kH = 90;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0);
  ai::PixelView View() const { return {pixels.data(), kW, kH}; }
  void Paint(Point p, uint32_t c) { pixels[p.y * kW + p.x] = c; }
};

class RiderTrackerTest : public ::testing::Test {
 protected:
  RiderTrackerTest() : tracker({kColors[0], kColors[1], kColors[2], kColors[3]}) {}
  // One step of the game: each rider paints its next pixel; then the tracker looks.
  void Ride(const std::vector<std::pair<int, Point>>& moves) {
    for (const auto& [rider, p] : moves) field.Paint(p, kColors[rider - 1]);
    tracker.Observe(field.View());
  }
  Field field;
  RiderTracker tracker;
};

TEST_F(RiderTrackerTest, FindsEachRiderByItsFirstPixelAndFollowsItThroughTurns) {
  // A pad of rider 1's colour and a trail of another colour lie about; neither is a head.
  for (int x = 10; x < 20; ++x) field.Paint({x, 40}, kColors[0]);
  for (int x = 50; x < 60; ++x) field.Paint({x, 11}, kColors[1]);
  tracker.Observe(field.View());  // step 1: nobody has moved
  EXPECT_FALSE(tracker.Rider(1).seen);
  Ride({{1, {21, 40}}, {3, {50, 60}}});
  EXPECT_TRUE(tracker.Rider(1).seen);
  EXPECT_EQ(tracker.Rider(1).head, (Point{21, 40}));
  EXPECT_EQ(tracker.Rider(3).head, (Point{50, 60}));
  EXPECT_FALSE(tracker.Rider(2).seen) << "a trail standing still is nobody";
  EXPECT_FALSE(tracker.Rider(4).seen);

  // Rider 1 goes right, then turns up and rides along beside its own trail back to the left.
  Point p{21, 40};
  std::vector<uint8_t> path;
  for (int i = 0; i < 5; ++i) path.push_back(ai::kRight);
  path.push_back(ai::kUp);
  for (int i = 0; i < 8; ++i) path.push_back(ai::kLeft);
  Point q{50, 60};
  for (uint8_t d : path) {
    p = ai::Step(p, d);
    q = ai::Step(q, ai::kDown);
    Ride({{1, p}, {3, q}});
    EXPECT_EQ(tracker.Rider(1).head, p);
    EXPECT_EQ(tracker.Rider(1).heading, d);
    EXPECT_EQ(tracker.Rider(3).head, q);
    EXPECT_EQ(tracker.Rider(3).heading, ai::kDown);
  }
  EXPECT_EQ(tracker.NewPixels().size(), 2u);
}

TEST_F(RiderTrackerTest, FindsARiderAgainWhenARingWipedItsNewestPixels) {
  tracker.Observe(field.View());
  Ride({{2, {60, 45}}});
  Ride({{2, {61, 45}}});
  // A black ring takes the next pixel away before the tracker looks, and again one later.
  field.Paint({62, 45}, kColors[1]);
  field.Paint({62, 45}, 0);
  tracker.Observe(field.View());
  EXPECT_EQ(tracker.Rider(2).head, (Point{61, 45}));
  EXPECT_EQ(tracker.Rider(2).unseen_steps, 1);
  Ride({{2, {63, 45}}});
  EXPECT_TRUE(tracker.Rider(2).seen);
  EXPECT_EQ(tracker.Rider(2).head, (Point{63, 45}));
  EXPECT_EQ(tracker.Rider(2).unseen_steps, 0);
}

TEST_F(RiderTrackerTest, ARiderThatStopsIsGoneAfterAFewSteps) {
  tracker.Observe(field.View());
  Ride({{4, {30, 30}}, {1, {80, 80}}});
  Point p{80, 80};
  for (int step = 1; step < RiderTracker::kReach; ++step) {
    p = ai::Step(p, ai::kLeft);
    Ride({{1, p}});
    EXPECT_TRUE(tracker.Rider(4).seen) << step;
  }
  p = ai::Step(p, ai::kLeft);
  Ride({{1, p}});
  EXPECT_FALSE(tracker.Rider(4).seen);
  EXPECT_TRUE(tracker.Rider(1).seen);
  // A new round starts from nothing.
  tracker.NewRound();
  tracker.Observe(field.View());
  EXPECT_FALSE(tracker.Rider(1).seen);
  EXPECT_EQ(tracker.Observations(), 1);
}

}  // namespace
