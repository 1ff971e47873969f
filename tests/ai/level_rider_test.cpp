// The computer riders' levels: what each one does at a choice, and that a ride is replayed the
// same from the same pixels.
#include "ai/level_rider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ai::Point;

constexpr std::array<uint32_t, 4> kColors = {0x0000FF00, 0x008080FF, 0x00FF8080, 0x0080FFFF};
constexpr int kW = 645, kH = 560;

// A small game of its own: riders that paint a pixel a step in their colour and crash on any
// pixel that is not free, each steered by a brain.
class MiniRound {
 public:
  explicit MiniRound(std::vector<std::unique_ptr<ai::Brain>> brains, int first_player = 1)
      : brains_(std::move(brains)), first_player_(first_player), perception_(kColors) {}

  std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0);
  struct Rider {
    Point at;
    uint8_t heading;
    bool alive = true;
  };
  std::vector<Rider> riders;
  std::vector<uint8_t> decisions;

  void Start() {
    perception_.NewRound();
    for (auto& b : brains_) b->NewRound();
  }
  // One step; false once nobody is left.
  bool Step() {
    perception_.Observe(ai::PixelView(pixels.data(), kW, kH));
    for (size_t i = 0; i < riders.size(); ++i) {
      if (!riders[i].alive) continue;
      riders[i].heading = brains_[i]->Decide(
          perception_,
          ai::Self{first_player_ + static_cast<int>(i), riders[i].at, riders[i].heading});
      decisions.push_back(riders[i].heading);
    }
    bool anyone = false;
    for (size_t i = 0; i < riders.size(); ++i) {
      Rider& r = riders[i];
      if (!r.alive) continue;
      r.at = ai::Step(r.at, r.heading);
      const bool inside = r.at.x >= 0 && r.at.y >= 0 && r.at.x < kW && r.at.y < kH;
      if (!inside || pixels[r.at.y * kW + r.at.x] != 0) r.alive = false;
      if (inside) pixels[r.at.y * kW + r.at.x] = kColors[first_player_ - 1 + i];
      anyone = anyone || r.alive;
    }
    return anyone;
  }

 private:
  std::vector<std::unique_ptr<ai::Brain>> brains_;
  int first_player_;
  ai::Perception perception_;
};

void Wall(std::vector<uint32_t>& pixels, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels[y * kW + x] = 0x00FFFFFF;
}

// Heading right along a corridor that ends in a fork: up through a door into a closed pocket,
// down into the open arena. Level 1 always takes the open side; the weaker the level, the more
// often it slips into the pocket. Slips differ with the step and the player, so the ride is tried
// from every start in the corridor as each player.
TEST(LevelRiderTest, AtAForkTheSmartOnesTakeTheLargerSide) {
  std::vector<int> pocketed;
  for (int level = 1; level <= 5; ++level) {
    int into_pocket = 0;
    for (int trial = 0; trial < 4 * 90; ++trial) {
      const int start_x = 105 + trial % 90, player = 1 + trial / 90;
      std::vector<std::unique_ptr<ai::Brain>> brains;
      brains.push_back(std::make_unique<ai::LevelRider>(level));
      MiniRound round(std::move(brains), player);
      Wall(round.pixels, 100, 99, 300, 99);    // the corridor's roof
      Wall(round.pixels, 100, 101, 199, 101);  // its floor, open below the fork at x 200
      Wall(round.pixels, 201, 100, 201, 101);  // its end
      Wall(round.pixels, 160, 60, 201, 60);    // the pocket above the roof, 40 x 38 pixels
      Wall(round.pixels, 160, 60, 160, 98);
      Wall(round.pixels, 201, 60, 201, 98);
      round.pixels[99 * kW + 200] = 0;  // its door, above the fork
      round.riders.push_back({{start_x, 100}, ai::kRight});
      round.Start();
      bool entered = false;
      for (int i = 0; i < 120 && round.Step(); ++i) {
        const Point at = round.riders[0].at;
        entered = entered || (at.x > 160 && at.x < 201 && at.y > 60 && at.y < 99);
      }
      into_pocket += entered;
    }
    pocketed.push_back(into_pocket);
  }
  EXPECT_EQ(pocketed[0], 0);
  for (int level = 2; level <= 5; ++level)
    EXPECT_GE(pocketed[level - 1], pocketed[level - 2]) << "level " << level;
  EXPECT_GT(pocketed[4], pocketed[0]);
}

// Rides straight on, whatever it sees.
class Straight : public ai::Brain {
 public:
  uint8_t Decide(const ai::Perception&, const ai::Self& self) override { return self.heading; }
  std::unique_ptr<ai::Brain> Clone() const override { return std::make_unique<Straight>(); }
  void Recall(const ai::Brain&) override {}  // it knows nothing
};

// Heading left towards a door in a wall: behind the door a region of 30 x 560 pixels that
// nobody else can reach; along the wall the rest of the arena, far larger, but another rider
// comes up close behind. Level 1 takes the region of its own, where the room count alone takes
// the larger side (level 2 does), and fills it: it never comes out again and lives on for long.
TEST(LevelRiderTest, Level1TakesARegionOfItsOwnOverASmallShareOfALargerOneAndFillsIt) {
  std::vector<std::unique_ptr<ai::Brain>> brains;
  brains.push_back(std::make_unique<ai::LevelRider>(1));
  brains.push_back(std::make_unique<Straight>());
  MiniRound round(std::move(brains));
  Wall(round.pixels, 30, 0, 30, kH - 1);
  round.pixels[280 * kW + 30] = 0;  // the door
  round.riders.push_back({{60, 280}, ai::kLeft});
  round.riders.push_back({{90, 280}, ai::kLeft});
  round.Start();
  int steps = 0, inside = 0;
  bool left_again = false;
  while (round.Step() && round.riders[0].alive) {
    ++steps;
    const bool in = round.riders[0].at.x < 30;
    if (inside > 0 && !in) left_again = true;
    inside += in;
  }
  EXPECT_GT(inside, 0) << "never went through the door";
  EXPECT_FALSE(left_again);
  EXPECT_GT(steps, 30 * kH * 9 / 10) << "filled less than nine tenths of its region";
}

// A ride is the same whenever it is ridden: brains keep nothing from one round to the next and
// their slips come from a generator seeded by the step and the player.
TEST(LevelRiderTest, TheSameRoundIsRiddenTheSameAtEveryLevel) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE(level);
    const auto ride = [level](bool reuse) {
      std::vector<std::unique_ptr<ai::Brain>> brains;
      for (int i = 0; i < 3; ++i) brains.push_back(std::make_unique<ai::LevelRider>(level));
      MiniRound round(std::move(brains));
      const auto play = [&] {
        round.pixels.assign(kW * kH, 0);
        round.riders = {{{100, 100}, ai::kRight}, {{500, 400}, ai::kLeft}, {{300, 50}, ai::kDown}};
        round.decisions.clear();
        round.Start();
        for (int i = 0; i < 3000 && round.Step(); ++i) {
        }
      };
      play();
      if (reuse) play();  // a second round on the same brains
      return round.decisions;
    };
    const std::vector<uint8_t> first = ride(false);
    EXPECT_GT(first.size(), 300u);
    EXPECT_EQ(ride(false), first);
    EXPECT_EQ(ride(true), first);
  }
}

}  // namespace
