#include "backends/web/web_clock.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <limits>

// clang-format off
// The manual clock lives on the page (Module.vandrelClock: now, target) so that its test hook can
// move it while the game waits.
EM_JS(double, vandrel_manual_now, (), { return Module.vandrelClock.now; });
EM_JS(double, vandrel_manual_target, (), { return Module.vandrelClock.target; });
EM_JS(void, vandrel_manual_set_now, (double now), {
  Module.vandrelClock.now = now;
});
EM_JS(void, vandrel_wake, (), {
  if (Module.vandrelWake) Module.vandrelWake();
});
// Waits ms milliseconds (forever below 0) or until vandrel_wake. A timer set from a timer's own
// callback is clamped to 4 ms once nested deep enough; a shorter wait starts its timer from a
// message, which is never clamped, so no step is held up by it.
EM_ASYNC_JS(void, vandrel_sleep, (double ms), {
  Module.vandrelWaiting = true;
  await new Promise((resolve) => {
    let timer = 0;
    const done = () => {
      clearTimeout(timer);
      Module.vandrelWake = null;
      Module.vandrelArm = null;
      resolve();
    };
    Module.vandrelWake = done;
    if (ms < 0) return;
    if (ms >= 4) {
      timer = setTimeout(done, ms);
      return;
    }
    if (!Module.vandrelTimerChannel) {
      Module.vandrelTimerChannel = new MessageChannel();
      Module.vandrelTimerChannel.port1.onmessage = () => {
        if (Module.vandrelArm) Module.vandrelArm();
      };
    }
    Module.vandrelArm = () => {
      Module.vandrelArm = null;
      timer = setTimeout(done, ms);
    };
    Module.vandrelTimerChannel.port2.postMessage(0);
  });
  Module.vandrelWaiting = false;
});
// clang-format on

namespace toolkit::web {

WebClock::WebClock(Mode mode) : mode_(mode), origin_ms_(emscripten_get_now()) {}

uint64_t WebClock::NowMs() const {
  if (mode_ == Mode::kManual) return static_cast<uint64_t>(vandrel_manual_now());
  return static_cast<uint64_t>(emscripten_get_now() - origin_ms_);
}

void WebClock::WaitUntil(uint64_t deadline_ms) {
  const bool forever = deadline_ms == std::numeric_limits<uint64_t>::max();
  if (mode_ == Mode::kManual) {
    const double now = vandrel_manual_now();
    const double target = vandrel_manual_target();
    if (target > now) {
      vandrel_manual_set_now(forever ? target
                                     : std::fmin(target, static_cast<double>(deadline_ms)));
      return;
    }
    vandrel_sleep(-1);
    return;
  }
  if (forever) {
    vandrel_sleep(-1);
    return;
  }
  const double wait_ms = static_cast<double>(deadline_ms) - (emscripten_get_now() - origin_ms_);
  if (wait_ms > 0) vandrel_sleep(wait_ms);
}

void WebClock::PassMs(int ms) {
  if (mode_ == Mode::kManual) {
    vandrel_manual_set_now(vandrel_manual_now() + ms);
    return;
  }
  emscripten_sleep(static_cast<unsigned>(ms));
}

void Wake() { vandrel_wake(); }

}  // namespace toolkit::web
