#pragma once
#include <cstdint>
#include <functional>

#include "toolkit/backend.h"
#include "toolkit/canvas.h"
#include "toolkit/screen.h"
#include "toolkit/timer.h"

namespace toolkit {

// The one loop of the program: it waits for the next input event or the next due timer,
// whichever comes first, dispatches it, and presents the screen when something changed, at most
// once per display refresh. It never spins.
class EventLoop {
 public:
  EventLoop(Backend& backend, Screen& screen, TimerQueue& timers);

  // Runs until Quit.
  void Run() { RunUntil(Backend::kNoDeadline); }
  // Runs until Quit or until the clock reaches end_ms (the headless backend's clock jumps there).
  void RunUntil(uint64_t end_ms);
  void Quit() { quit_ = true; }
  bool Quitting() const { return quit_; }
  // Composes what changed and presents it now.
  void PresentNow();
  const Framebuffer& framebuffer() const { return fb_; }

  // Run when a network link has events to poll (the game's connection polls them all).
  std::function<void()> on_link_activity;

 private:
  void Dispatch(const InputEvent& ev);
  void RunDueTimers();

  Backend& backend_;
  Screen& screen_;
  TimerQueue& timers_;
  Framebuffer fb_;
  bool quit_ = false;
  uint64_t last_present_ms_ = 0;
  bool presented_once_ = false;
};

}  // namespace toolkit
