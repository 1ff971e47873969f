/*
 * Real mode measures from the page's clock at construction. Manual mode keeps a current time and a
 * target, and only AdvanceTo raises the target. Waits yield to the browser through vandrel_sleep
 * and are ended early by Wake.
 */
#include "backends/web/web_clock.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <limits>

#include "backends/web/web_glue.h"

namespace toolkit::web {

WebClock::WebClock(Mode mode) : mode_(mode), origin_ms_(emscripten_get_now()) {}

uint64_t WebClock::NowMs() const {
  if (mode_ == Mode::kManual) return manual_now_ms_;
  return static_cast<uint64_t>(emscripten_get_now() - origin_ms_);
}

void WebClock::WaitUntil(uint64_t deadline_ms) {
  const bool forever = deadline_ms == std::numeric_limits<uint64_t>::max();
  if (mode_ == Mode::kManual) {
    // Example: with now 100, target 500 and deadline 250, the clock jumps to 250 without yielding.
    if (manual_target_ms_ > manual_now_ms_) {
      manual_now_ms_ = std::min(manual_target_ms_, deadline_ms);
      return;
    }
    // At the target, the clock waits with no limit until AdvanceTo wakes it.
    waiting_ = true;
    vandrel_sleep(-1);
    waiting_ = false;
    return;
  }
  if (forever) {
    vandrel_sleep(-1);
    return;
  }
  const double wait_ms = static_cast<double>(deadline_ms) - (emscripten_get_now() - origin_ms_);
  // A deadline already passed returns at once.
  if (wait_ms > 0) vandrel_sleep(wait_ms);
}

void WebClock::PassMs(int ms) {
  if (mode_ == Mode::kManual) {
    manual_now_ms_ += static_cast<uint64_t>(ms);
    return;
  }
  emscripten_sleep(static_cast<unsigned>(ms));
}

void WebClock::AdvanceTo(uint64_t ms) {
  // The target never moves back.
  manual_target_ms_ = std::max(manual_target_ms_, ms);
  Wake();
}

void Wake() { vandrel_wake(); }

}  // namespace toolkit::web
