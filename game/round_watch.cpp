#include "game/round_watch.h"

#include <algorithm>

#include "game/round_interval.h"
#include "toolkit/backend.h"

namespace {

bool AnyRingGrowing(Form1& form1) {
  for (bool growing : RingsGrowing(form1))
    if (growing) return true;
  return false;
}

// While watching, the round is stepped by the watch timer alone, at the speed chosen; Runner,
// the rings' timers and Warten keep their state (the round reads it) but do not tick.
void HoldWhileWatching(toolkit::Timer& timer, const bool& watching) {
  timer.idle = [&watching, before = timer.idle] { return watching || (before && before()); };
}

}  // namespace

RoundWatch::RoundWatch(RoundParts parts, Form3& form3, ReplayMark& mark)
    : parts_(parts),
      form3_(form3),
      mark_(mark),
      timer_(mark.window.AddTimer(parts.form1.Runner.Interval())),
      playback_(parts) {
  Form1& form1 = parts_.form1;
  HoldWhileWatching(form1.Runner, watching_);
  HoldWhileWatching(form1.Warten, watching_);
  for (int p = 1; p <= 4; ++p) HoldWhileWatching(form1.CrashTimer(p), watching_);
  timer_.on_tick = [this] { Advance(); };
  form3_.on_watch_again = [this] { WatchAgain(); };
  mark_.window.on_key_press = [this](int key) { KeyPress(key); };
  mark_.window.on_navigate = [this](toolkit::Nav nav) { Navigate(nav); };
  mark_.window.on_pad_button = [this](toolkit::PadButton button) { PadButtonPress(button); };
}

bool RoundWatch::WatchAgain() {
  if (!last_round_ || watching_ || form3_.GS_Timer.Enabled()) return false;
  return Watch(*last_round_, form3_.window).empty();
}

std::string RoundWatch::Watch(const RoundLog& log, toolkit::Window& back_to) {
  if (watching_) return "a round is being watched already";
  std::string problem = CheckLog(log);
  if (!problem.empty()) return problem;
  standing_.Keep(parts_);
  watched_ = log;
  back_to_ = &back_to;
  watching_ = true;
  paused_ = false;
  speed_ = kNormalSpeed;
  problem = StartOver();
  if (!problem.empty()) {
    Finish();
    return problem;
  }
  // The mark first, then the panel hides, so the keys never go to the round's own window.
  Refresh();
  if (back_to.Visible()) back_to.Hide();
  return "";
}

std::string RoundWatch::StartOver() {
  // A sound of the stretch left behind is not heard on.
  StopLoop();
  std::string problem = playback_.Start(watched_);
  if (!problem.empty()) return problem;
  // The past from the round's start on: going back never reaches further.
  history_.reset();
  history_.emplace(parts_, RoundHistory::Spacing{});
  history_->Begin();
  ended_ = false;
  return "";
}

void RoundWatch::Finish() {
  if (!watching_) return;
  timer_.SetEnabled(false);
  StopLoop();
  history_.reset();
  standing_.PutBack(parts_);
  watching_ = false;
  paused_ = false;
  if (back_to_ != nullptr) back_to_->Show();
  mark_.Hide();
}

void RoundWatch::StopLoop() {
  // Only a loop that runs: a stop of nothing would be a sound the round never made.
  if (parts_.round.LoopStarted) parts_.cycle.step.StopLoop();
}

bool RoundWatch::Over() const {
  return !parts_.form1.Runner.Enabled() && !AnyRingGrowing(parts_.form1);
}

bool RoundWatch::Interval() {
  if (playback_.StepsLeft()) {
    playback_.Tick();
  } else if (AnyRingGrowing(parts_.form1)) {
    RunInterval(parts_.form1, parts_.cycle.step_round);
  } else {
    return false;
  }
  history_->Note();
  return true;
}

void RoundWatch::Advance() {
  if (ended_) {
    Finish();
    return;
  }
  const Speed& speed = kSpeeds[speed_];
  for (int i = 0; i < speed.intervals; ++i)
    if (!Interval()) break;
  if (Over()) {
    ended_ = true;
    Refresh();
  }
}

void RoundWatch::SetPaused(bool paused) {
  paused_ = paused;
  if (paused_) {
    // Paused, the round is silent; the loop starts again with the next step.
    StopLoop();
  }
  Refresh();
}

void RoundWatch::StepOnce() {
  // The loop stays silent for a step taken by hand; the step's own sounds are heard.
  parts_.round.LoopStarted = true;
  Interval();
  parts_.round.LoopStarted = false;
  ended_ = Over();
  Refresh();
}

void RoundWatch::GoBack() {
  const uint32_t steps = parts_.round.Steps;
  const uint32_t back = static_cast<uint32_t>((kGoBackMs + watched_.speed_interval_ms - 1) /
                                              watched_.speed_interval_ms);
  const uint32_t target = std::max(history_->FirstStep(), steps > back ? steps - back : 0);
  // The steps between the checkpoint and the target are ridden again silently.
  if (!history_->RewindTo(target)) return;
  parts_.round.LoopStarted = false;
  ended_ = Over();
  Refresh();
}

void RoundWatch::ChangeSpeed(int by) {
  speed_ = std::clamp(speed_ + by, 0, static_cast<int>(kSpeeds.size()) - 1);
  Refresh();
}

void RoundWatch::Refresh() {
  if (!watching_) return;
  const Speed& speed = kSpeeds[speed_];
  const int interval_ms = ended_ ? kEndHoldMs : watched_.speed_interval_ms * speed.per;
  if (timer_.Interval() != interval_ms) timer_.SetInterval(interval_ms);
  timer_.SetEnabled(!paused_);
  mark_.Show(speed.name, paused_);
}

void RoundWatch::KeyPress(int key) {
  if (!watching_) return;
  if (key == Form3::kEsc) {
    Finish();
  } else if (key == Form3::kSpace) {
    SetPaused(!paused_);
  } else if (key == kKeyStep) {
    if (paused_) StepOnce();
  } else if (key == toolkit::kKeyHome) {
    if (StartOver().empty()) Refresh();
  }
}

void RoundWatch::Navigate(toolkit::Nav nav) {
  if (!watching_) return;
  if (nav == toolkit::Nav::Right) {
    ChangeSpeed(+1);
  } else if (nav == toolkit::Nav::Left) {
    if (paused_) {
      GoBack();
    } else {
      ChangeSpeed(-1);
    }
  }
}

void RoundWatch::PadButtonPress(toolkit::PadButton button) {
  switch (button) {
    case toolkit::PadButton::A:
    case toolkit::PadButton::Start:
      KeyPress(Form3::kSpace);
      break;
    case toolkit::PadButton::B:
    case toolkit::PadButton::Back:
      KeyPress(Form3::kEsc);
      break;
    case toolkit::PadButton::X:
      KeyPress(toolkit::kKeyHome);
      break;
  }
}
