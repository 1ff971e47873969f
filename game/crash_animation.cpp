#include "game/crash_animation.h"

namespace {
constexpr int16_t kRingStep = 2;     // px per frame
constexpr int16_t kLastRadius = 20;  // px
// Below this radius a frame also paints the black circle one pixel inside the old ring, so the
// pattern left behind is denser near the crash point (kept on purpose: docs/quirks.md).
constexpr int16_t kDoubleWipeBelow = 12;
}  // namespace

void AnimateCrash(Player& player, ArenaField& arena, toolkit::Timer& crash_timer) {
  player.CrashRadius = static_cast<int16_t>(player.CrashRadius + kRingStep);
  const int r = player.CrashRadius;
  if (r > kRingStep) arena.DrawCircle(player.x, player.y, r - 2, toolkit::kBlack);
  if (r > kRingStep && r < kDoubleWipeBelow) {
    arena.DrawCircle(player.x, player.y, r - 1, toolkit::kBlack);
  }
  arena.DrawCircle(player.x, player.y, r, toolkit::kWhite);
  if (r == kLastRadius) {
    arena.DrawCircle(player.x, player.y, kLastRadius, toolkit::kBlack);
    crash_timer.SetEnabled(false);
    player.CrashRadius = 0;
  }
}
