/*
 * Runs the program around one wait per round: first every timer due now runs, then the screen is
 * presented if it needs composing and a frame period has passed since the last present (or nothing
 * has been presented yet), then the backend sleeps until the earliest of the end time, the next
 * timer and the next frame slot. Each input event is dispatched to the screen and starts a new
 * round. The loop itself ends only when quit_ is set or the clock has reached end_ms. The
 * constructor points the screen's repaint_now at PresentNow.
 */
#include "toolkit/event_loop.h"

#include <algorithm>

namespace toolkit {

EventLoop::EventLoop(Backend& backend, Screen& screen, TimerQueue& timers)
    : backend_(backend), screen_(screen), timers_(timers) {
  screen_.repaint_now = [this] { PresentNow(); };
}

void EventLoop::PresentNow() {
  std::vector<Rect> changed = screen_.Compose(fb_);
  // The first present goes out even with nothing changed, so the backend shows the initial frame.
  if (changed.empty() && presented_once_) return;
  backend_.Present(fb_, changed);
  presented_once_ = true;
  // RunUntil's frame limit counts from this moment.
  last_present_ms_ = backend_.NowMs();
}

void EventLoop::RunDueTimers() {
  // Ticks due by now, in due order; input waiting meanwhile is handled next round.
  const uint64_t now = backend_.NowMs();
  // now is read once, so a timer that a tick schedules for later than this moment waits for the
  // next round, and a tick that quits stops the rest.
  while (!quit_ && timers_.RunOneDue(now)) {
  }
}

void EventLoop::Dispatch(const InputEvent& ev) {
  switch (ev.type) {
    case InputEvent::Type::MouseMove: screen_.MouseMove(ev.x, ev.y); break;
    case InputEvent::Type::MouseDown: screen_.MouseDown(ev.x, ev.y); break;
    case InputEvent::Type::MouseUp: screen_.MouseUp(ev.x, ev.y); break;
    case InputEvent::Type::KeyPress: screen_.KeyPress(ev.char_code); break;
    case InputEvent::Type::Expose: screen_.InvalidateAll(); break;
    case InputEvent::Type::Navigate: screen_.Navigate(ev.nav); break;
    case InputEvent::Type::PadButton: screen_.PadButtonPress(ev.button); break;
    case InputEvent::Type::PadsChanged: screen_.PadsChanged(); break;
    case InputEvent::Type::LinkActivity:
      if (on_link_activity) on_link_activity();
      break;
    case InputEvent::Type::Quit: {
      Window* game = screen_.GameWindow();
      // A Quit event only unloads the game window; it does not set quit_.
      if (game != nullptr) game->Unload();
      break;
    }
  }
}

void EventLoop::RunUntil(uint64_t end_ms) {
  while (!quit_) {
    RunDueTimers();
    // A timer may have called Quit.
    if (quit_) break;
    uint64_t now = backend_.NowMs();
    uint64_t next_frame = last_present_ms_ + backend_.FramePeriodMs();
    if (screen_.NeedsCompose() && (!presented_once_ || now >= next_frame)) PresentNow();
    uint64_t deadline = end_ms;
    if (auto due = timers_.NextDueMs()) deadline = std::min(deadline, *due);
    if (screen_.NeedsCompose()) deadline = std::min(deadline, next_frame);
    // At the end only input already waiting is handled.
    deadline = std::max(deadline, now);
    if (auto ev = backend_.WaitEvent(deadline)) {
      Dispatch(*ev);
      // After an event the round starts over, so timers and presenting are checked again before
      // the next wait.
      continue;
    }
    // Only once the clock stood at the end before waiting: timers due at the end still run.
    if (now >= end_ms) break;
  }
}

}  // namespace toolkit
