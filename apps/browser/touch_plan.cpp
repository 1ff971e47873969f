/*
 * Builds the touch plan from the program's state. A running round gives steer zones, each filled
 * with a keyboard rider's four direction keys and colour. The countdown window gives taps, and
 * anything else leaves the plan at its defaults.
 */
#include "apps/browser/touch_plan.h"

#include <algorithm>

#include "model/key_map.h"
#include "model/player.h"
#include "shell/program.h"

namespace web {

using toolkit::web::TouchPlan;

namespace {

// The quarter each player starts in (top-left 0, top-right 1, bottom-left 2, bottom-right 3).
constexpr int kQuarterOf[4] = {2, 1, 0, 3};

}  // namespace

TouchPlan PlanTouch(const Program& program) {
  TouchPlan plan;
  if (program.form1.Runner.Enabled()) {
    // Riders beyond the player count get no zone; e.g. 3 keyboard riders in a 2-player round give
    // 2 zones.
    const int riders = std::min<int>(program.round.KeyboardRiders, program.round.PlayerCount);
    plan.mode = TouchPlan::Mode::kSteer;
    plan.zones = riders <= 1 ? 1 : riders == 2 ? 2 : 4;
    for (int p = 1; p <= riders; ++p) {
      // With four zones each player goes to its starting quarter, so player 1 gets zone 2,
      // bottom-left; with one or two zones players fill them in order.
      const int zone = plan.zones == 4 ? kQuarterOf[p - 1] : p - 1;
      const KeyMod::KeyMap& keys = program.settings.KeysOf(p);
      plan.keys[zone] = {keys[KeyMod::kSlotUp], keys[KeyMod::kSlotDown], keys[KeyMod::kSlotLeft],
                         keys[KeyMod::kSlotRight]};
      plan.colours[zone] = static_cast<int32_t>(LookOf(p).color);
    }
    return plan;
  }
  if (program.screen.Focus() == &program.form3.window) plan.mode = TouchPlan::Mode::kTap;
  return plan;
}

}  // namespace web
