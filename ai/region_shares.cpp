/*
 * Runs breadth-first floods over the arena's pixels, either to split the free area among the
 * rider's moves and the other riders, or to check whether the rider's region reaches anyone. Both
 * searches share one stamp array, where a pixel's label is base_ plus an owner, so a new search
 * raises base_ instead of clearing the array. The queue holds packed coordinates. Measure merges
 * moves whose waves meet through a small union-find over parent_.
 */
#include "ai/region_shares.h"

namespace ai {

void RegionShares::NewSearch(const PixelView& view) {
  const size_t cells = static_cast<size_t>(view.Width()) * view.Height();
  // A stamp below base_ counts as unclaimed, so adding kLabels forgets the last search; the array
  // is cleared only when the arena size changes or base_ comes near wrapping around.
  if (stamp_.size() != cells || base_ >= 0xFFFFFFFFu - 2 * kLabels) {
    stamp_.assign(cells, 0);
    base_ = 0;
  }
  base_ += kLabels;
  if (queue_.size() < cells) queue_.resize(cells);
}

int RegionShares::Root(int move) {
  while (parent_[move] != move) move = parent_[move];
  return move;
}

RegionShares::Result RegionShares::Measure(const PixelView& view, Point h,
                                           const std::array<Point, kMoves>& to,
                                           const std::array<bool, kMoves>& open,
                                           std::span<const Point> others) {
  NewSearch(view);
  const int w = view.Width(), height = view.Height();
  const uint32_t own = base_ + kLabels - 1;  // the head: taken, but no wall between the moves
  const auto pack = [](int x, int y) { return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16; };
  // Stamping the head keeps the waves from crossing it, and visit treats it neither as new ground
  // nor as a meeting point.
  if (view.Inside(h.x, h.y)) stamp_[h.y * w + h.x] = own;

  // The first layer: the other riders' next pixels first, so a tie goes to them, then the moves.
  size_t tail = 0;
  for (Point o : others) {
    for (uint8_t d = kRight; d <= kUp; ++d) {
      const Point n = Step(o, d);
      // Skips blocked pixels and ones another head's ring already claimed, so each pixel enters
      // the queue once.
      if (!view.Free(n.x, n.y) || stamp_[n.y * w + n.x] >= base_) continue;
      stamp_[n.y * w + n.x] = base_ + kOthers;
      queue_[tail++] = pack(n.x, n.y);
    }
  }
  std::array<int, kMoves> claimed{};
  for (int i = 0; i < kMoves; ++i) {
    parent_[i] = i;
    // A closed move, or one whose pixel the others already took, starts no wave and keeps its own
    // root.
    if (!open[i] || stamp_[to[i].y * w + to[i].x] >= base_) continue;
    stamp_[to[i].y * w + to[i].x] = base_ + static_cast<uint32_t>(i);
    queue_[tail++] = pack(to[i].x, to[i].y);
    ++claimed[i];
  }

  // Layer by layer: every pixel goes to the wave that reaches it first. Where two waves touch,
  // they are in one region: the rider's own waves join, and one touching the others' is shared.
  std::array<bool, kMoves> touches_others{};
  const uint32_t* pixels = view.Row(0);
  // The queue is first in, first out, so all waves grow one layer at a time together: a pixel 3
  // steps from move 0's pixel and 5 from move 1's goes to move 0.
  for (size_t head = 0; head < tail; ++head) {
    const uint32_t packed = queue_[head];
    const int x = static_cast<int>(packed & 0xFFFF), y = static_cast<int>(packed >> 16);
    const uint32_t owner = stamp_[y * w + x] - base_;
    const auto visit = [&](int nx, int ny) {
      const int i = ny * w + nx;
      const uint32_t stamp = stamp_[i];
      // A neighbour already claimed in this search, other than the head, is a contact between two
      // waves rather than new ground.
      if (stamp >= base_ && stamp < own) {
        const uint32_t other = stamp - base_;
        if (other == owner) return;
        if (other == kOthers) {
          touches_others[owner] = true;
        } else if (owner == kOthers) {
          touches_others[other] = true;
        } else {
          // Both waves are the rider's own, so their moves lead into one region; their roots are
          // linked.
          const int a = Root(static_cast<int>(owner)), b = Root(static_cast<int>(other));
          if (a != b) parent_[b] = a;
        }
        return;
      }
      // pixels is the view read as one flat array from row 0, so pixels[i] is the pixel at index
      // i; walls and the head stop the wave.
      if (stamp == own || pixels[i] != 0) return;
      stamp_[i] = base_ + owner;
      queue_[tail++] = pack(nx, ny);
      // Pixels the others reach first count for no move.
      if (owner != kOthers) ++claimed[owner];
    };
    if (x + 1 < w) visit(x + 1, y);
    if (x > 0) visit(x - 1, y);
    if (y + 1 < height) visit(x, y + 1);
    if (y > 0) visit(x, y - 1);
  }

  Result result;
  // Each open move's share is the sum over the open moves in its region: if moves 0 and 2 are
  // joined with 40 and 25 claimed pixels, both get 65, and both are shared if either wave touched
  // the others'.
  for (int i = 0; i < kMoves; ++i) {
    if (!open[i]) continue;
    for (int j = 0; j < kMoves; ++j) {
      if (!open[j] || Root(j) != Root(i)) continue;
      result.share[i] += claimed[j];
      result.shared[i] = result.shared[i] || touches_others[j];
    }
  }
  return result;
}

bool RegionShares::Alone(const PixelView& view, Point h, std::span<const Point> others) {
  NewSearch(view);
  const int w = view.Width(), height = view.Height();
  // Both labels, base_ and base_ + 1, lie above every stamp left by earlier searches.
  const uint32_t seen = base_;
  const auto pack = [](int x, int y) { return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16; };
  // The pixels next to another head: reaching one is reaching that rider.
  const uint32_t near_other = base_ + 1;
  for (Point o : others) {
    for (uint8_t d = kRight; d <= kUp; ++d) {
      const Point n = Step(o, d);
      if (view.Free(n.x, n.y)) stamp_[n.y * w + n.x] = near_other;
    }
  }
  if (view.Inside(h.x, h.y)) stamp_[h.y * w + h.x] = seen;
  size_t tail = 0;
  // The head is queued even though its pixel is taken, so the flood starts from its free
  // neighbours.
  queue_[tail++] = pack(h.x, h.y);
  const uint32_t* pixels = view.Row(0);
  for (size_t head = 0; head < tail; ++head) {
    const int x = static_cast<int>(queue_[head] & 0xFFFF), y = static_cast<int>(queue_[head] >> 16);
    bool met = false;
    const auto visit = [&](int nx, int ny) {
      const int i = ny * w + nx;
      if (stamp_[i] == seen) return;
      met = met || stamp_[i] == near_other;
      if (pixels[i] != 0) return;
      stamp_[i] = seen;
      queue_[tail++] = pack(nx, ny);
    };
    if (x + 1 < w) visit(x + 1, y);
    if (x > 0) visit(x - 1, y);
    if (y + 1 < height) visit(x, y + 1);
    if (y > 0) visit(x, y - 1);
    // Meeting a pixel next to another head ends the search, but only after this pixel's four
    // neighbours have been visited.
    if (met) return false;
  }
  return true;
}

}  // namespace ai
