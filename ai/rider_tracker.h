#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "ai/heading.h"
#include "ai/pixel_view.h"

namespace ai {

// Where every rider's head is, worked out from the pixels alone, the way a player watches the
// screen: each living rider paints exactly one new pixel of its colour per step, so a head is
// found again as the pixels of its colour that appeared near where it was last seen.
class RiderTracker {
 public:
  static constexpr int kRiders = 4;
  // How far (px) from its last sighting a rider is looked for; a rider not seen again within
  // that many steps has crashed (or is out of sight) and counts as gone.
  static constexpr int kReach = 6;

  struct Sighting {
    bool seen = false;  // a head is known and not lost for long
    Point head;
    uint8_t heading = 0;   // its last move, 0 while unknown
    int unseen_steps = 0;  // steps since it was last seen moving
  };

  // colors: the trail colour of rider 1 to 4.
  explicit RiderTracker(const std::array<uint32_t, kRiders>& colors);

  // Forget the last round: the next two observations find the riders anew.
  void NewRound();
  // Once per step, before anyone moves. The first observation of a round keeps a copy of the
  // arena; the second finds every rider's first pixel as a difference from it; later ones
  // follow each rider near its last sighting.
  void Observe(const PixelView& view);

  const Sighting& Rider(int rider) const { return sightings_[rider - 1]; }
  // Pixels that turned to a rider's colour at this observation (trails grown since the last).
  const std::vector<Point>& NewPixels() const { return new_pixels_; }
  int Observations() const { return observations_; }

 private:
  static constexpr int kSide = 2 * kReach + 1;

  struct Track {
    Sighting sighting;
    bool lost_for_good = false;
    Point centre;                                  // where the colours below were read
    std::array<uint32_t, kSide * kSide> before{};  // the pixels around it at that moment
  };

  void FindFirstPixels(const PixelView& view);
  void Follow(const PixelView& view, int rider);
  void Remember(const PixelView& view, Track& track, Point centre);

  std::array<uint32_t, kRiders> colors_;
  std::array<Track, kRiders> tracks_;
  std::array<Sighting, kRiders> sightings_;
  std::vector<uint32_t> first_frame_;
  std::vector<Point> new_pixels_;
  int observations_ = 0;
};

}  // namespace ai
