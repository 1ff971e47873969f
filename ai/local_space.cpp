#include "ai/local_space.h"

#include <algorithm>

namespace ai {
namespace {

// The eight pixels around a point, in order round it: each is next to the one before.
constexpr int kRingX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kRingY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// How many separate runs of free pixels the ring around c holds that touch c's sides (a run of
// corners alone leads nowhere from c). taken is a pixel counted as not free.
int SideRuns(const PixelView& view, Point c, Point taken) {
  bool free[8];
  for (int i = 0; i < 8; ++i) {
    const Point p{c.x + kRingX[i], c.y + kRingY[i]};
    free[i] = !(p == taken) && view.Free(p.x, p.y);
  }
  // Start the walk at a taken pixel, so no run is cut in two by the wrap-around.
  int start = -1;
  for (int i = 0; i < 8; ++i)
    if (!free[i]) start = i;
  if (start < 0) return 1;
  int runs = 0;
  bool in_run = false, run_has_side = false;
  for (int k = 1; k <= 8; ++k) {
    const int i = (start + k) % 8;
    if (free[i]) {
      in_run = true;
      run_has_side = run_has_side || i % 2 == 0;  // even positions are the four sides
    } else if (in_run) {
      runs += run_has_side;
      in_run = run_has_side = false;
    }
  }
  return runs;
}

}  // namespace

bool LocalSpace::MaySplit(const PixelView& view, Point q, Point h) {
  return SideRuns(view, q, h) > 1;
}

bool LocalSpace::AllMovesMeet(const PixelView& view, Point h) {
  return SideRuns(view, h, Point{-2, -2}) <= 1;
}

void LocalSpace::NewSearch(const PixelView& view) {
  const size_t cells = static_cast<size_t>(view.Width()) * view.Height();
  if (stamp_.size() != cells || base_ >= 0xFFFFFFFFu - 2 * kLabels) {
    stamp_.assign(cells, 0);
    base_ = 0;
  }
  base_ += kLabels;
}

int LocalSpace::Group(int seed) {
  while (parent_[seed] != seed) seed = parent_[seed] = parent_[parent_[seed]];
  return seed;
}

std::array<int, LocalSpace::kMoves> LocalSpace::Rooms(const PixelView& view, Point h,
                                                      const std::array<Point, kMoves>& to,
                                                      const std::array<bool, kMoves>& open,
                                                      int budget) {
  NewSearch(view);
  const int w = view.Width();
  const int height = view.Height();
  const uint32_t taken = base_ + kLabels - 1;  // marks h and the moves' pixels
  const auto at = [w](Point p) { return p.y * w + p.x; };
  if (view.Inside(h.x, h.y)) stamp_[at(h)] = taken;
  for (int i = 0; i < kMoves; ++i)
    if (open[i]) stamp_[at(to[i])] = taken;

  // Seeds: the free neighbours of each move's pixel; a pixel next to two moves seeds once.
  std::array<std::array<int, 4>, kMoves> move_seeds{};
  std::array<int, kMoves> move_seed_count{};
  int seeds = 0;
  for (int i = 0; i < kMoves; ++i) {
    if (!open[i]) continue;
    for (uint8_t d = kRight; d <= kUp; ++d) {
      const Point n = Step(to[i], d);
      if (!view.Free(n.x, n.y)) continue;
      const int index = at(n);
      const uint32_t s = stamp_[index];
      if (s >= base_ && s < taken) {  // seeded by an earlier move already
        move_seeds[i][move_seed_count[i]++] = static_cast<int>(s - base_);
        continue;
      }
      if (s == taken) continue;
      stamp_[index] = base_ + static_cast<uint32_t>(seeds);
      queues_[seeds].assign(1, static_cast<uint32_t>(n.x) | static_cast<uint32_t>(n.y) << 16);
      heads_[seeds] = 0;
      parent_[seeds] = seeds;
      size_[seeds] = 1;
      move_seeds[i][move_seed_count[i]++] = seeds;
      ++seeds;
    }
  }

  // Flood all seeds in turn, a few pixels each; meeting seeds join into one group. Queues hold
  // x | y << 16, so no pixel index is ever divided. The flood ends once one move is in every
  // group still growing: that move has the most room, and every other move's room is counted.
  std::array<unsigned, kMaxSeeds> serves{};  // the moves each seed is next to, as bits
  for (int i = 0; i < kMoves; ++i)
    for (int k = 0; k < move_seed_count[i]; ++k) serves[move_seeds[i][k]] |= 1u << i;
  std::array<bool, kMaxSeeds> done{};
  const auto undecided = [&] {
    std::array<unsigned, kMaxSeeds> group_serves{};
    std::array<bool, kMaxSeeds> live{};
    for (int s = 0; s < seeds; ++s) {
      done[s] = heads_[s] >= queues_[s].size();
      group_serves[Group(s)] |= serves[s];
      if (!done[s]) live[Group(s)] = true;
    }
    unsigned in_every = (1u << kMoves) - 1;
    int growing = 0;
    for (int g = 0; g < seeds; ++g) {
      if (!live[g]) continue;
      ++growing;
      in_every &= group_serves[g];
    }
    return growing > 1 && in_every == 0;
  };
  const uint32_t* pixels = view.Row(0);
  int looked = seeds;
  while (undecided() && looked < budget) {
    for (int s = 0; s < seeds; ++s) {
      std::vector<uint32_t>& queue = queues_[s];
      size_t& head = heads_[s];
      const uint32_t mine = base_ + static_cast<uint32_t>(s);
      for (int n = 0; n < 32 && head < queue.size(); ++n) {
        const uint32_t packed = queue[head++];
        const int x = static_cast<int>(packed & 0xFFFF), y = static_cast<int>(packed >> 16);
        const auto visit = [&](int nx, int ny) {
          const int i = ny * w + nx;
          const uint32_t stamp = stamp_[i];
          if (stamp == mine || stamp == taken) return;
          if (stamp >= base_ && stamp < taken) {
            const int a = Group(s), b = Group(static_cast<int>(stamp - base_));
            if (a != b) {
              parent_[b] = a;
              size_[a] += size_[b];
            }
            return;
          }
          if (pixels[i] != 0) return;
          stamp_[i] = mine;
          queue.push_back(static_cast<uint32_t>(nx) | static_cast<uint32_t>(ny) << 16);
          ++size_[Group(s)];
          ++looked;
        };
        if (x + 1 < w) visit(x + 1, y);
        if (x > 0) visit(x - 1, y);
        if (y + 1 < height) visit(x, y + 1);
        if (y > 0) visit(x, y - 1);
      }
    }
  }
  undecided();  // marks the seeds that ran out

  std::array<int, kMoves> rooms{};
  for (int i = 0; i < kMoves; ++i) {
    joined_[i] = 0;
    if (!open[i]) continue;
    for (int k = 0; k < move_seed_count[i]; ++k) {
      const int g = Group(move_seeds[i][k]);
      bool growing = false;
      for (int t = 0; t < seeds; ++t) growing = growing || (Group(t) == g && !done[t]);
      rooms[i] = std::max(rooms[i], growing ? kOpen : size_[g]);
      for (int j = 0; j < kMoves; ++j)
        for (int m = 0; m < move_seed_count[j]; ++m)
          if (Group(move_seeds[j][m]) == g) joined_[i] |= 1u << j;
    }
  }
  return rooms;
}

}  // namespace ai
