#include "ai/rider_tracker.h"

#include <cstdlib>
#include <cstring>

namespace ai {

RiderTracker::RiderTracker(const std::array<uint32_t, kRiders>& colors) : colors_(colors) {}

void RiderTracker::NewRound() {
  for (Track& track : tracks_) track = Track{};
  sightings_ = {};
  new_pixels_.clear();
  observations_ = 0;
}

void RiderTracker::Observe(const PixelView& view) {
  ++observations_;
  new_pixels_.clear();
  if (observations_ == 1) {
    // Nobody has moved yet, and a start pixel is never painted: keep the arena to compare.
    first_frame_.resize(static_cast<size_t>(view.Width()) * view.Height());
    std::memcpy(first_frame_.data(), view.Row(0), first_frame_.size() * sizeof(uint32_t));
    return;
  }
  if (observations_ == 2) {
    FindFirstPixels(view);
    return;
  }
  for (int rider = 1; rider <= kRiders; ++rider) Follow(view, rider);
}

void RiderTracker::FindFirstPixels(const PixelView& view) {
  const int w = view.Width();
  for (int y = 0; y < view.Height(); ++y) {
    const uint32_t* now = view.Row(y);
    const uint32_t* then = first_frame_.data() + static_cast<size_t>(y) * w;
    if (std::memcmp(now, then, w * sizeof(uint32_t)) == 0) continue;
    for (int x = 0; x < w; ++x) {
      if (now[x] == then[x]) continue;
      for (int rider = 1; rider <= kRiders; ++rider) {
        Track& track = tracks_[rider - 1];
        if (now[x] != colors_[rider - 1] || track.sighting.seen) continue;
        track.sighting.seen = true;
        track.sighting.head = {x, y};
        new_pixels_.push_back({x, y});
      }
    }
  }
  for (int rider = 1; rider <= kRiders; ++rider) {
    Track& track = tracks_[rider - 1];
    if (track.sighting.seen) {
      Remember(view, track, track.sighting.head);
    } else {
      track.lost_for_good = true;  // not in this round, or crashed on its first step
    }
    sightings_[rider - 1] = track.sighting;
  }
  first_frame_.clear();
  first_frame_.shrink_to_fit();
}

void RiderTracker::Remember(const PixelView& view, Track& track, Point centre) {
  track.centre = centre;
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dx = -kReach; dx <= kReach; ++dx)
      track.before[(dy + kReach) * kSide + dx + kReach] =
          static_cast<uint32_t>(view.ReadPixel(centre.x + dx, centre.y + dy));
}

void RiderTracker::Follow(const PixelView& view, int rider) {
  Track& track = tracks_[rider - 1];
  if (track.lost_for_good) return;
  const uint32_t color = colors_[rider - 1];
  // The pixels that took the rider's colour since it was last seen: its newest trail, a chain
  // from the old head. A crash ring may have wiped a link of it; the chain then ends early and
  // the rest is found on a later step.
  std::array<bool, kSide * kSide> fresh{};
  bool any = false;
  for (int dy = -kReach; dy <= kReach; ++dy) {
    for (int dx = -kReach; dx <= kReach; ++dx) {
      const int i = (dy + kReach) * kSide + dx + kReach;
      const auto now =
          static_cast<uint32_t>(view.ReadPixel(track.centre.x + dx, track.centre.y + dy));
      fresh[i] = now == color && track.before[i] != color;
      any = any || fresh[i];
    }
  }
  Sighting& s = track.sighting;
  if (!any) {
    ++s.unseen_steps;
    if (s.unseen_steps >= kReach) {
      track.lost_for_good = true;
      s.seen = false;
    }
    sightings_[rider - 1] = s;
    return;
  }
  // Walk the chain from the old head, straight on where it forks. When a crash ring has wiped
  // its first link, the walk starts at the new pixel nearest to the old head instead.
  int cx = 0, cy = 0;
  uint8_t last = s.heading;
  const auto walk = [&] {
    for (;;) {
      uint8_t next = 0;
      for (uint8_t d : {last, uint8_t{kRight}, uint8_t{kDown}, uint8_t{kLeft}, uint8_t{kUp}}) {
        if (!IsHeading(d)) continue;
        const int nx = cx + kDx[d], ny = cy + kDy[d];
        if (std::abs(nx) > kReach || std::abs(ny) > kReach) continue;
        const int i = (ny + kReach) * kSide + nx + kReach;
        if (!fresh[i]) continue;
        fresh[i] = false;
        next = d;
        break;
      }
      if (next == 0) return;
      cx += kDx[next];
      cy += kDy[next];
      last = next;
      new_pixels_.push_back({track.centre.x + cx, track.centre.y + cy});
    }
  };
  walk();
  if (cx == 0 && cy == 0) {
    int best = 1 << 30;
    for (int dy = -kReach; dy <= kReach; ++dy) {
      for (int dx = -kReach; dx <= kReach; ++dx) {
        const int i = (dy + kReach) * kSide + dx + kReach;
        if (fresh[i] && std::abs(dx) + std::abs(dy) < best) {
          best = std::abs(dx) + std::abs(dy);
          cx = dx;
          cy = dy;
        }
      }
    }
    fresh[(cy + kReach) * kSide + cx + kReach] = false;
    new_pixels_.push_back({track.centre.x + cx, track.centre.y + cy});
    last = 0;
    walk();
  }
  s.head = {track.centre.x + cx, track.centre.y + cy};
  s.heading = last;
  s.unseen_steps = 0;
  s.seen = true;
  Remember(view, track, s.head);
  sightings_[rider - 1] = s;
}

}  // namespace ai
